#include "bench/drive/Trips.h"

#include "KTCore/event/EventManager.h"
#include "KTCore/math/Math.h"
#include "KTCore/stream/MemoryStream.h"
#include "KTNav/KTNav.h"
#include "KTNav/NavEvents.h"
#include "KTNav/guidance/RouteCalculator.h"
#include "KTNav/guidance/RouteTracker.h"
#include "server/map/Map.h"

using namespace KTNav;

namespace {

constexpr int kFixIntervalMs = 1000;
constexpr double kMillisecondsPerSecond = 1000;
constexpr double kMetresPerDegree = 111'320;
/// The share of the receiver's error that is still there a second later.
constexpr double kErrorPersistence = 0.95;
constexpr double kHeadingErrorDegrees = 3;
constexpr double kFullCircle = 360;
constexpr double kShortestTripMetres = 500;
constexpr double kSlowestMetresPerSecond = 4;
constexpr double kFastestMetresPerSecond = 35;
/// Metres a second, each second: an ordinary car in town.
constexpr double kAcceleration = 2;
constexpr int kTripsPerDetour = 4;
/// A detour goes at least this far from the route.
constexpr double kDetourMetres = 150;
constexpr int kDetourAttempts = 30;
constexpr double kSameRoadMetres = 5;
/// Of the route that is still to go when the car looks for a way off.
constexpr double kDetourShare = 0.7;
constexpr int kMostReroutes = 10;
/// How far into a new route the car may be when it gets it: the receiver's error, and a second's drive.
constexpr double kJoiningMetres = 2 * kFastestMetresPerSecond;
constexpr int kSecondsAtTheEnd = 10;
constexpr int kSecondsAtAStop = 20;
constexpr double kAtTheEndMetres = 0.1;
/// An arrival that is announced farther from the destination is none.
constexpr double kArrivedMetres = 100;
/// Gaps in the signal come once a minute of driving, each beginning this many seconds into its minute.
constexpr int kSecondsBetweenGaps = 60;
constexpr int kSecondsBeforeAGap = 30;

bool isToBeSpoken(const Maneuver& maneuver) {
    return !maneuver.isDepart() && !maneuver.isStop() && !maneuver.isContinue() && !maneuver.isNoGuidance();
}

bool isFarFrom(const Route& route, const GeoPoint& point) {
    return route.snapTo(point, nullptr, kNoHeading, Route::kWholeRoute, nullptr) >= kDetourMetres;
}

/// How far a road runs together with a route from the position at which it starts.
double sharedMetres(const Route& road, const Route& route, const Route::Position& start) {
    Route::Position onRoad = kRouteStart;
    Route::Position onRoute = start;
    double metres = 0;
    while (route.distanceFromPositionToDestination(onRoute) > kSameRoadMetres &&
           road.getPoint(onRoad).calcDistance(route.getPoint(onRoute)) < kSameRoadMetres) {
        onRoad = road.getRelativePosition(onRoad, kSameRoadMetres);
        onRoute = route.getRelativePosition(onRoute, kSameRoadMetres);
        metres += kSameRoadMetres;
    }
    return metres;
}

/// Whether a road comes as near to a point as an arrival there, on its way from the route to far from it. A way past
/// the destination or a stop is no detour: the car arrives on it.
bool passesBy(const Route& road, double sharedMetres, const GeoPoint& point) {
    for (double metres = sharedMetres; metres <= sharedMetres + 2 * kDetourMetres; metres += kSameRoadMetres) {
        if (road.getPoint(road.getRelativePosition(kRouteStart, metres)).calcDistance(point) < kArrivedMetres) {
            return true;
        }
    }
    return false;
}

KTCore::ObjectRef<Route> calculate(RouteCalculator& request) {
    Route* route = nullptr;
    request.calculateRoute(&route);
    return KTCore::adoptRef(route);
}

} // namespace

Trips::Trips(const std::filesystem::path& map, unsigned seed, double noiseMetres, int stops)
    : m_server(map), m_seed(seed), m_noiseMetres(noiseMetres), m_stops(stops) {
    for (const Services::Road& road : Services::Map::load(map).roads) {
        for (const Services::LatLon& point : road.points) {
            m_roadPoints.emplace_back(point.lat, point.lon);
        }
    }
    KTCore::MemoryStream text(m_server.configText());
    config.consume(KTCore::Config::create(&text));
    KTNav::setConfig(config);
    Manager::setConfig(config);
    Manager::setContext(Context::Type::None);
    Manager::setContext(Context::Type::DDS);

    audio.setListener([this](const std::string& words) { hear(words); });
    m_events.on(EVENT_GUIDANCE_END, [this](long reason, long) {
        if (reason != long(Manager::EndReason::Arrived)) {
            m_arrival = Arrival::None;
        } else if (m_position.calcDistance(m_destination) < kArrivedMetres) {
            m_arrival = Arrival::AtDestination;
        } else if (m_position.calcDistance(m_routeEnd) < kArrivedMetres &&
                   m_routeEnd.calcDistance(m_destination) >= kArrivedMetres) {
            m_arrival = Arrival::WhereTheRouteEnds;
        } else {
            m_arrival = Arrival::None;
        }
    });
    m_events.on(EVENT_ROUTE_CHANGED, [this](long route, long isReroute) {
        m_routeEnd = KTCore::fromParam<Route>(route)->getLastPoint();
        m_wasRerouted = isReroute;
        m_announced.clear();
        m_promptsHeard.clear();
        m_offRouteFixes.reset();
        traceRoute();
    });
}

std::filesystem::path Trips::sampleTown() {
    return Testing::LocalServices::servedFiles() / "town.osm.pbf";
}

void Trips::drive(int count) {
    const Testing::LogCapture silence;
    for (int trip = 1; trip <= count; ++trip) {
        beginTrip(trip);
        driveOne(trip % kTripsPerDetour == 0);
    }
}

/// Each trip draws from a sequence of its own, and its receiver's error does not carry over from the trip before, so
/// that a change in how one trip goes leaves every other as it was, and two builds compare trip by trip.
void Trips::beginTrip(int trip) {
    std::seed_seq seeds{m_seed, static_cast<unsigned>(trip)};
    m_random.seed(seeds);
    std::normal_distribution<double> normal;
    // The spread on each axis that the drifting error settles to.
    const double spread = m_noiseMetres / std::sqrt(2.0);
    m_errorNorthMetres = spread * normal(m_random);
    m_errorEastMetres = spread * normal(m_random);
    m_secondsDriven = 0;
}

void Trips::driveOne(bool withDetour) {
    ++m_tally.trips;
    depart();
    const Detour::Outcome detour = withDetour && Manager::isGuidanceActive() ? takeDetour() : Detour::Outcome::NotTaken;
    // A car that guidance thinks is still on its route is at the end of the detour, far from the route: it stays.
    for (int reroutes = 0;
         reroutes < kMostReroutes && Manager::isGuidanceActive() && detour != Detour::Outcome::NotRerouted;
         ++reroutes) {
        if (followRoute(kAtTheEndMetres)) {
            break;
        }
    }
    for (int second = 0; second < kSecondsAtTheEnd && Manager::isGuidanceActive(); ++second) {
        advance(kFixIntervalMs);
        reportFix(m_position, 0, m_headingDegrees);
    }
    m_tally.arrived += m_arrival == Arrival::AtDestination;
    m_tally.movedArrivals += m_arrival == Arrival::WhereTheRouteEnds;
    m_tally.detoursRecovered += detour == Detour::Outcome::Rerouted && m_arrival != Arrival::None;
    if (m_arrival == Arrival::WhereTheRouteEnds) {
        describeMiss(KTCore::String::formatted("arrived where the route ends, %.0f m from the destination",
                                               m_routeEnd.calcDistance(m_destination))
                         .str());
    } else if (m_arrival == Arrival::None) {
        describeMiss("did not arrive");
    }
    Manager::stopGuidance();
    finishSpeaking();
    takeEvents({});
    audio.clear();
}

GeoPoint Trips::randomRoadPoint() {
    return m_roadPoints[m_random() % m_roadPoints.size()];
}

void Trips::depart() {
    const RouteRef planned = planTrip();
    m_position = planned->getFirstPoint();
    m_destination = planned->getLastPoint();
    m_stopPoints.clear();
    for (int stop = 0; stop + 1 < planned->getWaypointCount(); ++stop) {
        m_stopPoints.push_back(planned->getWaypointManeuver(stop)->getPoint());
    }
    // It was parked along the road, and a receiver that measures its course gives it there. Without this fix, the
    // heading at the end of the last trip would still count.
    m_headingDegrees = planned->getHeading(kRouteStart);
    receiver.report(m_position, 0, m_measuresSpeed ? m_headingDegrees : KTPlatform::PositionFix::kUnknown);
    receiver.standAt(m_position);
    Manager::startGuidance(m_stops > 0 ? Manager::FlagStopAtWaypoints : 0);
    settle();
    // The driver listens to the opening words before moving off.
    while (Manager::isVoicePlaying()) {
        advance(kFixIntervalMs);
        reportFix(m_position, 0, -1);
    }
    m_metresPerSecond = 0;
    m_arrival = Arrival::None;
}

/// A trip between random points through the stops, with the calculator left holding the request for the trip that the
/// car drives: the points may lie on footpaths, and the car starts, stops and ends where the roads come nearest.
Trips::RouteRef Trips::planTrip() {
    RouteCalculator& request = *Manager::getRouteCalculator();
    for (;;) {
        request.setOptions({});
        request.setOrigin(randomRoadPoint());
        request.clearWaypoints();
        for (int stop = 0; stop <= m_stops; ++stop) {
            request.addWaypoint(randomRoadPoint());
        }
        const RouteRef planned = calculate(request);
        if (!planned || planned->getTotalDistance() < kShortestTripMetres * (m_stops + 1)) {
            continue;
        }
        request.setOrigin(planned->getFirstPoint());
        request.clearWaypoints();
        for (int stop = 0; stop + 1 < planned->getWaypointCount(); ++stop) {
            request.addWaypoint(planned->getWaypointManeuver(stop)->getPoint());
        }
        request.addWaypoint(planned->getLastPoint());
        // The calculator takes a place once, however often the trip comes back to it: a trip that ends at one of its
        // stops, or comes back to one, would be guided to fewer places, and would end elsewhere.
        if (request.getWaypoints().getCount() == m_stops + 1) {
            return planned;
        }
    }
}

/// Stands where guidance said that the stop is reached, and goes on once it has been said.
void Trips::restAtStop() {
    ++m_tally.stops;
    const auto nearest = std::min_element(m_stopPoints.begin(), m_stopPoints.end(), [&](const auto& a, const auto& b) {
        return a.calcDistance(m_position) < b.calcDistance(m_position);
    });
    if (nearest != m_stopPoints.end() && nearest->calcDistance(m_position) < kArrivedMetres) {
        ++m_tally.stopsReached;
    } else {
        describeMiss("rested at a stop far from every stop");
    }
    m_metresPerSecond = 0;
    for (int second = 0; second < kSecondsAtAStop || Manager::isVoicePlaying(); ++second) {
        advance(kFixIntervalMs);
        reportFix(m_position, 0, -1);
    }
    Manager::nextManeuver();
}

/// Whether the car is still being guided along the same route afterwards.
bool Trips::followRoute(double metresToStopShort) {
    if (follow(Manager::getRoute(), metresToStopShort) == Outcome::Rerouted) {
        ++m_tally.falseReroutes;
        describeMiss("rerouted on the route");
        return false;
    }
    return Manager::isGuidanceActive();
}

Trips::Outcome Trips::follow(RouteRef road, double metresToStopShort) {
    if (road != m_road) {
        join(road, kJoiningMetres);
    }
    m_wasRerouted = false;
    std::optional<double> metresToStop;
    while (road->distanceFromPositionToDestination(m_here) > metresToStopShort) {
        if (!metresToStop && Manager::getState() == Manager::State::AtWaypoint) {
            // Told that it has reached the stop, the car parks there; one that has passed it parks where it is.
            const double metres = road->distanceFromPositionToWaypoint(m_here);
            metresToStop = metres < kArrivedMetres ? metres : 0;
        }
        if (metresToStop && *metresToStop <= 0) {
            restAtStop();
            metresToStop.reset();
            if (Manager::getRoute() != road && Manager::isGuidanceActive()) {
                // The way on may come back past the stop, after a U-turn at the end of its street: where it starts
                // by the car, the car is at its start.
                road = Manager::getRoute();
                const bool startsHere = road->getFirstPoint().calcDistance(m_position) <= kSameRoadMetres;
                join(road, startsHere ? 0 : kJoiningMetres, m_headingDegrees);
            }
            continue;
        }
        double cruisingSpeed = std::clamp<double>(road->getSegmentManeuver(m_here.segment)->getAverageSpeed(),
                                                  kSlowestMetresPerSecond, kFastestMetresPerSecond);
        if (m_crawlMetresPerSecond > 0) {
            cruisingSpeed = std::min(cruisingSpeed, m_crawlMetresPerSecond);
        }
        const double earlierMetresPerSecond = m_metresPerSecond;
        m_metresPerSecond = std::min(cruisingSpeed, m_metresPerSecond + kAcceleration);
        double metres = m_metresPerSecond;
        if (metresToStop) {
            metres = std::min(metres, *metresToStop);
            *metresToStop -= metres;
        }
        m_here = road->getRelativePosition(m_here, metres);
        moveTo(road->getPoint(m_here), std::max(earlierMetresPerSecond, m_metresPerSecond));
        m_headingDegrees = road->getHeading(m_here);
        advance(kFixIntervalMs);
        const int ahead = road->getManeuverIndex(road->getSegmentManeuver(m_here.segment));
        for (; road == Manager::getRoute() && m_maneuversPassed < ahead; ++m_maneuversPassed) {
            checkAnnounced(*road->getManeuver(m_maneuversPassed));
        }
        ++m_secondsDriven;
        if (isInGap()) {
            continue;
        }
        reportFix(m_position, m_metresPerSecond, m_headingDegrees);
        checkStaysOnRoute();
        if (m_wasRerouted || !Manager::isGuidanceActive()) {
            break;
        }
    }
    return m_wasRerouted ? Outcome::Rerouted : Outcome::Ended;
}

/// Puts the car on a new road where it comes nearest, within this reach from its start. A road that does not start
/// where the car is, as a route from a fix far from it can, leaves it a jump away.
void Trips::join(RouteRef road, double metresFromStart, float headingDegrees) {
    m_road = road;
    m_maneuversPassed = 0;
    m_here = kRouteStart;
    road->snapTo(m_position, &kRouteStart, headingDegrees, static_cast<float>(metresFromStart), &m_here);
}

/// Whether the car left its route, and whether it was given a new one.
Trips::Detour::Outcome Trips::takeDetour() {
    const RouteRef planned = Manager::getRoute();
    if (!followRoute(planned->getTotalDistance() * kDetourShare)) {
        return Detour::Outcome::NotTaken;
    }
    // Going on from a stop takes up a new route of the same way on.
    const double metresToGo = m_road->distanceFromPositionToDestination(m_here);
    const std::optional<Detour> detour = findDetour();
    // Stops a whole second short of the junction, which the car must not overshoot.
    if (!detour || !followRoute(metresToGo - detour->metresToJunction + kFastestMetresPerSecond)) {
        return Detour::Outcome::NotTaken;
    }
    ++m_tally.detours;
    join(detour->road, metresToGo - m_road->distanceFromPositionToDestination(m_here) + kSameRoadMetres);
    if (follow(detour->road, kAtTheEndMetres) == Outcome::Rerouted || isReroutedOnceTheSignalIsBack()) {
        return Detour::Outcome::Rerouted;
    }
    describeMiss("was not rerouted on a detour");
    return Detour::Outcome::NotRerouted;
}

/// A detour whose road ends in a gap in the signal ends before guidance has had the fixes to take the car off its
/// route and give it a new one. The car waits there, as at the junction at its end, for the signal to come back: the
/// gap runs on while it stands, with no fix.
bool Trips::isReroutedOnceTheSignalIsBack() {
    if (!isInGap()) {
        return false;
    }
    m_metresPerSecond = 0;
    for (; isInGap(); ++m_secondsDriven) {
        advance(kFixIntervalMs);
    }
    for (int second = 0; second < kSecondsAtTheEnd && !m_wasRerouted && Manager::isGuidanceActive(); ++second) {
        advance(kFixIntervalMs);
        reportFix(m_position, 0, m_headingDegrees);
    }
    return m_wasRerouted;
}

/// A way from here that parts from the route well before the destination, and soon gets far from it.
std::optional<Trips::Detour> Trips::findDetour() {
    for (int attempt = 0; attempt < kDetourAttempts; ++attempt) {
        RouteCalculator request;
        request.setContext(Context::Type::DDS);
        request.setOrigin(m_position);
        request.setHeading(m_headingDegrees);
        request.addWaypoint(randomRoadPoint());
        const RouteRef road = calculate(request);
        // The services may start a way elsewhere: on a road that runs the car's way, or on a part of the roads that
        // reaches the destination. The car cannot get there from here.
        if (!road || road->getFirstPoint().calcDistance(m_position) > kSameRoadMetres) {
            continue;
        }
        const double shared = sharedMetres(*road, *m_road, m_here);
        if (m_road->distanceFromPositionToDestination(m_here) - shared > kDetourMetres &&
            isFarFrom(*m_road, road->getPoint(road->getRelativePosition(kRouteStart, shared + 2 * kDetourMetres))) &&
            !passesBy(*road, shared, m_destination) &&
            std::none_of(m_stopPoints.begin(), m_stopPoints.end(),
                         [&](const GeoPoint& stop) { return passesBy(*road, shared, stop); }) &&
            leadsBack(*road)) {
            return Detour{road, shared};
        }
    }
    return std::nullopt;
}

/// Whether a way back to the destination starts where this road ends. A road may end on roads that lead nowhere else,
/// as a one-way road out of the map does; the services then start a new route on the nearest road that leads on,
/// which the car cannot reach.
bool Trips::leadsBack(const Route& road) {
    RouteCalculator request;
    request.setContext(Context::Type::DDS);
    request.setOrigin(road.getLastPoint());
    request.setHeading(road.getHeading(road.getRelativePosition(kRouteStart, road.getTotalDistance())));
    request.addWaypoint(m_destination);
    const RouteRef back = calculate(request);
    return back && back->getFirstPoint().calcDistance(road.getLastPoint()) <= kSameRoadMetres;
}

/// Counts a move farther than the car could drive in a second, at the faster of its speeds then. A new route starts
/// where a fix put the car, across the road from it.
void Trips::moveTo(const GeoPoint& point, double fastestMetresPerSecond) {
    const double metres = m_position.calcDistance(point);
    m_position = point;
    if (metres > getReachMetres(fastestMetresPerSecond)) {
        ++m_tally.jumps;
        describeMiss(KTCore::String::formatted("jumped %.0f m at %.0f m/s", metres, fastestMetresPerSecond).str());
    }
}

/// How far from the car a fix can put it: a second's drive at the speed, and twice the receiver's usual error.
double Trips::getReachMetres(double metresPerSecond) const {
    return metresPerSecond * kFixIntervalMs / kMillisecondsPerSecond + 2 * m_noiseMetres + kSameRoadMetres;
}

void Trips::reportFix(const GeoPoint& point, double metresPerSecond, double headingDegrees) {
    std::normal_distribution<double> normal;
    // Half of the error's variance lies on each axis.
    const double step = m_noiseMetres * std::sqrt((1 - kErrorPersistence * kErrorPersistence) / 2);
    for (double* error : {&m_errorNorthMetres, &m_errorEastMetres}) {
        *error = *error * kErrorPersistence + step * normal(m_random);
    }
    const double metresPerDegreeEast = kMetresPerDegree * std::cos(KTCore::Math::Double::deg2rad(point.getLatitude()));
    const double heading =
        std::fmod(headingDegrees + kFullCircle + kHeadingErrorDegrees * normal(m_random), kFullCircle);
    receiver.report({point.getLatitude() + m_errorNorthMetres / kMetresPerDegree,
                     point.getLongitude() + m_errorEastMetres / metresPerDegreeEast},
                    m_measuresSpeed ? metresPerSecond : KTPlatform::PositionFix::kUnknown,
                    m_measuresSpeed && metresPerSecond > 0 ? heading : KTPlatform::PositionFix::kUnknown);
    if (Manager::isRerouting()) {
        settle();
    }
    traceFix(point);
}

void Trips::traceFix(const GeoPoint& point) const {
    const GuidanceInfo& info = *Manager::getGuidanceInfo();
    if (m_tally.trips != m_tracedTrip || !info.getManeuver()) {
        return;
    }
    std::fprintf(stderr, "%.5f,%.5f off by %2.0f m, %2.0f m/s, heading %3.0f: %s route, heading %3.0f, lead %2.0f m, ",
                 point.getLatitude(), point.getLongitude(), point.calcDistance(info.m_location.getPoint()),
                 info.m_location.getSpeed(), info.m_location.getHeading(), info.isOnRoute() ? "on" : "off",
                 info.getRoute()->getHeading(info.m_snappedPosition), info.m_leadDistance);
    std::fprintf(stderr, "%.0f m to maneuver %d (%s), %.0f m to go, guided %.0f m and snapped %.0f m from the car\n",
                 info.getDistanceToManeuver(), info.getRoute()->getManeuverIndex(info.getManeuver()),
                 info.getManeuver()->getText(), info.getDistanceToDestination(), point.calcDistance(info.m_routePoint),
                 point.calcDistance(info.getRoute()->getPoint(info.m_snappedPosition)));
}

void Trips::traceRoute() const {
    const Route* route = Manager::getRoute();
    if (m_tally.trips != m_tracedTrip || !route) {
        return;
    }
    for (int index = 0; index < route->getManeuverCount(); ++index) {
        const Maneuver& maneuver = *route->getManeuver(index);
        std::fprintf(
            stderr,
            "  maneuver %d: type %d, flags 0x%02x, turn %4.0f, %6.0f m after the one before, at %.5f,%.5f, %s\n", index,
            int(maneuver.getType()), maneuver.getFlags(), maneuver.getTurnAngle(), maneuver.getTotalDistance(),
            maneuver.getPoint().getLatitude(), maneuver.getPoint().getLongitude(), maneuver.getText());
    }
}

void Trips::hear(const std::string& words) {
    m_lastWords = words;
    if (m_tally.trips == m_tracedTrip) {
        std::fprintf(stderr, "    \"%s\"\n", words.c_str());
    }
    const Maneuver* current = Manager::getManeuver();
    const auto says = [&](const char* part) { return words.find(part) != std::string::npos; };
    if (!current || !(says("left") || says("right") || says("turn") || says("exit") || says("ramp") ||
                      says("roundabout") || says("straight"))) {
        return;
    }
    checkPromptTimed(*current, words);
    m_announced.insert(current->getRoute()->getManeuverIndex(current));
    if (const Maneuver* next = current->getNext(); next && says("then")) {
        m_announced.insert(next->getRoute()->getManeuverIndex(next));
    }
}

void Trips::checkAnnounced(const Maneuver& maneuver) {
    if (!isToBeSpoken(maneuver)) {
        return;
    }
    ++m_tally.maneuvers;
    const int index = m_road->getManeuverIndex(&maneuver);
    if (!m_announced.contains(index)) {
        ++m_tally.unannounced;
        describeMiss(KTCore::String::formatted("maneuver %d onto %s, %.0f m after the one before, was not announced",
                                               index, maneuver.getText(), maneuver.getTotalDistance())
                         .str());
    }
}

/// A receiver without lag gives guidance no cause to put the car farther along than a fix can.
void Trips::checkPromptTimed(const Maneuver& maneuver, const std::string& words) {
    const Route& route = *maneuver.getRoute();
    if (!m_promptsHeard[route.getManeuverIndex(&maneuver)].insert(words).second) {
        ++m_tally.repeatedPrompts;
        describeMiss("said again: " + words);
    }
    const Route::Position& guided = Manager::getGuidanceInfo()->getRoutePosition();
    if (&route != m_road.get() || Route::comparePositions(guided, m_here) <= 0) {
        return;
    }
    const double aheadMetres = route.distanceFromPositionToPosition(m_here, guided);
    if (aheadMetres > getReachMetres(m_metresPerSecond)) {
        ++m_tally.earlyPrompts;
        describeMiss(KTCore::String::formatted("said %.0f m early: %s", aheadMetres, words.c_str()).str());
    }
}

bool Trips::isInGap() const {
    const int intoTheMinute = m_secondsDriven % kSecondsBetweenGaps;
    return intoTheMinute >= kSecondsBeforeAGap && intoTheMinute < kSecondsBeforeAGap + m_gapSeconds;
}

void Trips::checkStaysOnRoute() {
    if (m_road != Manager::getRoute()) {
        m_offRouteFixes.reset();
    } else if (Manager::getGuidanceInfo()->isOffRoute()) {
        if (m_offRouteFixes) {
            ++*m_offRouteFixes;
        }
    } else {
        if (m_offRouteFixes == 1) {
            ++m_tally.offRouteBlinks;
            describeMiss("was off the route for a fix");
        }
        m_offRouteFixes = 0;
    }
}

void Trips::describeMiss(const std::string& what) const {
    std::fprintf(stderr, "trip %d at %.5f,%.5f, %.0f m from the destination: %s; last words: %s\n", m_tally.trips,
                 m_position.getLatitude(), m_position.getLongitude(), m_position.calcDistance(m_destination),
                 what.c_str(), m_lastWords.c_str());
}
