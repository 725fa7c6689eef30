#include "bench/drive/Trips.h"

#include "KTCore/math/Math.h"
#include "KTCore/stream/MemoryStream.h"
#include "KTNav/KTNav.h"
#include "KTNav/NavEvents.h"
#include "KTNav/guidance/RouteCalculator.h"
#include "server/map/Map.h"

using namespace KTNav;

namespace {

constexpr int kFixIntervalMs = 1000;
constexpr double kMetresPerDegree = 111'320;
/// The share of the receiver's error that is still there a second later.
constexpr double kErrorPersistence = 0.95;
constexpr double kHeadingErrorDegrees = 3;
constexpr double kFullCircle = 360;
constexpr double kShortestTripMetres = 500;
constexpr double kSlowestMetresPerSecond = 4;
constexpr double kFastestMetresPerSecond = 35;
/// A detour goes at least this far from the route.
constexpr double kDetourMetres = 150;
constexpr int kDetourAttempts = 10;
/// Of the route that is still to go when the car first looks for a way off.
constexpr double kFirstDetourShare = 0.7;
constexpr int kMostReroutes = 10;
constexpr int kSecondsAtTheEnd = 10;
constexpr double kAtTheEndMetres = 0.1;
const Route::Position kStart(1);

bool isToBeSpoken(const Maneuver& maneuver) {
    return !maneuver.isDepart() && !maneuver.isStop() && !maneuver.isContinue() && !maneuver.isNoGuidance();
}

/// To the end of the last leg, beyond which a route's line may go on for a few metres.
double metresLeft(const Route& route, const Route::Position& position) {
    return route.distanceFromPositionToDestination(position) -
           route.distanceFromPositionToDestination({route.getSegmentCount() - 1, 1});
}

bool leaves(const Route& road, const Route& guided) {
    const auto isFarFromRoute = [&](const GeoPoint& point) {
        for (Route::Position here = kStart; metresLeft(guided, here) > 1;
             here = guided.getRelativePosition(here, kDetourMetres / 2)) {
            if (guided.getPoint(here).calcDistance(point) < kDetourMetres) {
                return false;
            }
        }
        return true;
    };
    // Early enough that the car is still far from its destination.
    return isFarFromRoute(road.getPoint(road.getRelativePosition(kStart, 2 * kDetourMetres)));
}

} // namespace

Trips::Trips(const std::filesystem::path& map, unsigned seed, double noiseMetres)
    : m_server(map), m_random(seed), m_noiseMetres(noiseMetres) {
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
    m_events.on(EVENT_GUIDANCE_END,
                [this](long reason, long) { m_hasArrived = reason == long(Manager::EndReason::Arrived); });
    m_events.on(EVENT_ROUTE_CHANGED, [this](long, long isReroute) {
        m_wasRerouted = isReroute;
        m_announced.clear();
    });
}

void Trips::driveOne(bool withDetour) {
    ++m_tally.trips;
    depart();
    const bool hasDetoured = withDetour && takeDetour();
    for (int reroutes = 0; reroutes < kMostReroutes && Manager::isGuidanceActive() &&
                           follow(Manager::getRoute(), kAtTheEndMetres) == Outcome::Rerouted;
         ++reroutes) {
        ++m_tally.falseReroutes;
        describeMiss("rerouted on the route");
    }
    for (int second = 0; second < kSecondsAtTheEnd && Manager::isGuidanceActive(); ++second) {
        advance(kFixIntervalMs);
        reportFix(m_position, 0, m_headingDegrees);
    }
    m_tally.arrived += m_hasArrived;
    m_tally.detoursRecovered += hasDetoured && m_hasArrived;
    if (!m_hasArrived) {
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
    RouteCalculator& request = *Manager::getRouteCalculator();
    RouteRef planned;
    while (!planned || planned->getTotalDistance() < kShortestTripMetres) {
        request.setOptions({});
        request.setOrigin(randomRoadPoint());
        request.clearWaypoints();
        request.addWaypoint(randomRoadPoint());
        Route* route = nullptr;
        request.calculateRoute(&route);
        planned.consume(route);
    }
    // The points may lie on footpaths; the car starts and ends where the roads come nearest.
    m_position = planned->getFirstPoint();
    request.setOrigin(m_position);
    request.clearWaypoints();
    request.addWaypoint(planned->getLastPoint());
    receiver.standAt(m_position);
    Manager::startGuidance(0);
    settle();
    // The driver listens to the opening words before moving off.
    while (Manager::isVoicePlaying()) {
        advance(kFixIntervalMs);
        reportFix(m_position, 0, -1);
    }
    m_hasArrived = false;
}

Trips::Outcome Trips::follow(RouteRef road, double metresToStopShort) {
    if (road != m_road) {
        m_road = road;
        m_here = kStart;
        m_maneuversPassed = 0;
    }
    m_wasRerouted = false;
    while (metresLeft(*road, m_here) > metresToStopShort) {
        const double speed = std::clamp<double>(road->getSegmentManeuver(m_here.segment)->getAverageSpeed(),
                                                kSlowestMetresPerSecond, kFastestMetresPerSecond);
        m_here = road->getRelativePosition(m_here, speed);
        m_position = road->getPoint(m_here);
        m_headingDegrees = road->getHeading(m_here);
        advance(kFixIntervalMs);
        const int ahead = road->getManeuverIndex(road->getSegmentManeuver(m_here.segment));
        for (; road == Manager::getRoute() && m_maneuversPassed < ahead; ++m_maneuversPassed) {
            checkAnnounced(*road->getManeuver(m_maneuversPassed));
        }
        reportFix(m_position, speed, m_headingDegrees);
        if (m_wasRerouted || !Manager::isGuidanceActive()) {
            break;
        }
    }
    return m_wasRerouted ? Outcome::Rerouted : Outcome::Ended;
}

/// Whether the car left its route and was given a new one.
bool Trips::takeDetour() {
    const RouteRef planned = Manager::getRoute();
    // Looks for a way off at each of these points of the route in turn.
    for (double left = planned->getTotalDistance() * kFirstDetourShare; left > kDetourMetres; left -= kDetourMetres) {
        if (follow(planned, left) == Outcome::Rerouted) {
            ++m_tally.falseReroutes;
            describeMiss("rerouted on the route");
            return false;
        }
        if (const RouteRef detour = Manager::isGuidanceActive() ? roadAwayFromRoute() : nullptr) {
            ++m_tally.detours;
            const bool wasRerouted = follow(detour, kAtTheEndMetres) == Outcome::Rerouted;
            if (!wasRerouted) {
                describeMiss("was not rerouted on a detour");
            }
            return wasRerouted;
        }
    }
    return false;
}

Trips::RouteRef Trips::roadAwayFromRoute() {
    for (int attempt = 0; attempt < kDetourAttempts; ++attempt) {
        RouteCalculator request;
        request.setContext(Context::Type::DDS);
        request.setOrigin(m_position);
        request.setHeading(m_headingDegrees);
        request.addWaypoint(randomRoadPoint());
        Route* route = nullptr;
        request.calculateRoute(&route);
        if (const RouteRef road = KTCore::adoptRef(route); road && leaves(*road, *Manager::getRoute())) {
            return road;
        }
    }
    return nullptr;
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
                    metresPerSecond, metresPerSecond > 0 ? heading : -1);
    if (Manager::isRerouting()) {
        settle();
    }
}

void Trips::hear(const std::string& words) {
    m_lastWords = words;
    const Maneuver* current = Manager::getManeuver();
    const auto says = [&](const char* part) { return words.find(part) != std::string::npos; };
    if (!current || !(says("left") || says("right") || says("turn") || says("exit") || says("ramp") ||
                      says("roundabout") || says("straight"))) {
        return;
    }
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

void Trips::describeMiss(const std::string& what) const {
    std::fprintf(stderr, "trip %d at %.5f,%.5f: %s; last words: %s\n", m_tally.trips, m_position.getLatitude(),
                 m_position.getLongitude(), what.c_str(), m_lastWords.c_str());
}
