// How the guidance layer starts, restarts and resumes guidance.

#include "app/core/GuidanceLayer.h"

#include "KTCore/Errors.h"
#include "KTNav/guidance/RouteCalculator.h"
#include "KTNav/guidance/RouteSimulator.h"
#include "KTNav/location/LocationManager.h"
#include "KTNav/location/SnapManager.h"
#include "app/core/AppDelegate.h"
#include "app/core/UsageEvents.h"
#include "app/core/guidance/Connection.h"
#include "app/core/guidance/RouteFiles.h"
#include "app/stores/DestinationManager.h"
#include "app/stores/PrefsManager.h"

namespace {

using KTNav::GuidanceManager;
using KTNav::LocationManager;
using KTNav::Route;
using LocationType = KTNav::Location::Type;
using Provider = KTNav::Context::Type;

/// From further away, a stored route is not resumed but calculated anew.
constexpr double kStoredRouteReachMetres = 50;

/// Only a simulated drive can start from the origin that the user chose.
void takeOrigin(const GuidanceAttempt& attempt) {
    DestinationManager& destinations = *DestinationManager::get();
    const Destination* origin = destinations.getOrigin();
    if (!origin) {
        return;
    }
    if (!attempt.preflight) {
        destinations.setOrigin(nullptr);
        return;
    }
    KTNav::Location start;
    start.setPoint(origin->getPoint());
    LocationManager::setLocation(LocationType::Simulated, start);
    LocationManager::enableType(LocationType::Simulated, true);
}

void replaceByStored(DestinationList& stops) {
    bool replaced = false;
    for (Destination::Ref& stop : stops) {
        if (!stop->isManaged()) {
            stop = DestinationManager::get()->findOrAddDestination(stop);
            replaced = true;
        }
    }
    if (replaced) {
        DestinationManager::get()->saveState();
    }
}

/// A route calculated anew on the way goes on from where the car is, the way that it heads, as a reroute would. Only
/// a moving car's heading is trusted where the configuration says so: one that stood may have turned round.
void aimFrom(const KTNav::Location& here, const GuidanceAttempt& attempt, KTNav::RouteCalculator& calculator) {
    calculator.setOrigin(here.getPoint());
    const bool trustsHeading =
        here.getSpeed() > 0 || (GuidanceManager::getFlags() & GuidanceManager::FlagRerouteHeadingRequiresSpeed) == 0;
    if (!attempt.pedestrian && trustsHeading) {
        calculator.setHeading(here.getHeading());
    }
}

bool canResumeStoredRoute(const GuidanceAttempt& attempt) {
    if (!attempt.route) {
        return false;
    }
    return !attempt.startPoint.isValid() ||
           attempt.route->snapTo(attempt.startPoint, nullptr, KTNav::kNoHeading, Route::kWholeRoute, nullptr) <=
               kStoredRouteReachMetres;
}

} // namespace

bool GuidanceLayer::isGuidanceBing() const {
    const GuidanceAttempt& attempt = m_lastGuidanceAttempt;
    return attempt.route ? attempt.route->getContextType() == Provider::Bing : attempt.manual;
}

Route::Options GuidanceLayer::routeOptionsForGuidanceAttept(const GuidanceAttempt& attempt) const {
    Route::Options options;
    if (attempt.pedestrian) {
        options.m_type = Route::Type::Pedestrian;
    } else if (PrefsManager::get(PrefBooleanName::RouteAvoidFreeways) && !isGuidanceBing()) {
        options.m_type = Route::Type::AvoidFreeways;
    } else {
        options.m_type = static_cast<Route::Type>(PrefsManager::get(PrefIntegerName::RouteType));
    }
    options.m_waypointOptimization = PrefsManager::get(PrefBooleanName::OptimizeWaypointOrder) ? 1 : 0;
    options.m_traffic = PrefsManager::get(PrefBooleanName::RouteUseTraffic) && !attempt.pedestrian &&
                        options.m_type != Route::Type::AvoidFreeways && options.m_type != Route::Type::Shortest;
    options.m_avoidTollRoads = PrefsManager::get(PrefBooleanName::RouteAvoidTollRoads) && !isGuidanceBing();
    return options;
}

void GuidanceLayer::startGuidance(const GuidanceAttempt& requested) {
    if (!requested.autoRoute && !verifyConnectionForRoute()) {
        return;
    }
    // The request may belong to a screen that closes when the running guidance stops.
    GuidanceAttempt attempt = requested;
    // Stopping ends a simulated drive, and with it the simulated car's position.
    const KTNav::Location here = *LocationManager::getActiveLocation();
    stopForNewAttempt();
    // The trip before may have ended on its arrival and still show its route, which a new trip that arrives with no
    // route of its own would otherwise go on showing.
    if (!attempt.isRegenerateRoute) {
        m_currentRoute.null();
        m_currentManeuver.null();
    }
    takeOrigin(attempt);
    replaceByStored(attempt.destinations);
    m_lastGuidanceAttempt = attempt;
    // A regeneration recalculates the trip that is being guided: it starts no new one.
    m_hasGuided = m_hasGuided && attempt.isRegenerateRoute;

    if (!attempt.preflight && !attempt.autoRoute) {
        LocationManager::enableType(LocationType::Sensor, true);
        if (!attempt.waitForSignal && !attempt.startPoint.isValid() && !LocationManager::hasUsableSignal()) {
            showMoreOptions();
            return;
        }
    }
    if (attempt.isRealtime() && !attempt.pedestrian) {
        m_startingGuidance = true;
        flow().showProbeOptIn();
        m_startingGuidance = false;
    }
    chooseProvider();
    if (!attempt.autoRoute && !attempt.preflight && !attempt.isRegenerateRoute) {
        app().services().recordActivity(!attempt.manual);
    }
    app().logEvent(USAGE_EVENT_NAVIGATION);
    // The engine sends no event for a request that it refuses.
    if (const int error = startEngine(here)) {
        onGuidanceEnd(EndReason::Error, error);
    }
}

void GuidanceLayer::stopForNewAttempt() {
    m_stoppingGuidanceForNewAttempt = true;
    stopGuidance();
    KTNav::RouteSimulator::shutdown();
    m_stoppingGuidanceForNewAttempt = false;
}

void GuidanceLayer::chooseProvider() const {
    GuidanceManager::setContext(isGuidanceBing() ? Provider::Bing : Provider::DDS);
    KTNav::SnapManager::setContext(GuidanceManager::getContext());
}

unsigned int GuidanceLayer::engineFlags() const {
    const GuidanceAttempt& attempt = m_lastGuidanceAttempt;
    unsigned int flags = GuidanceManager::FlagLog;
    if (attempt.manual) {
        flags |= GuidanceManager::FlagManual;
    }
    if (attempt.waitForSignal) {
        flags |= GuidanceManager::FlagWaitForSignal;
    }
    if (attempt.preflight) {
        flags |= GuidanceManager::FlagPreflight;
    } else if (!isGuidanceBing()) {
        flags |= GuidanceManager::FlagStopAtWaypoints;
    }
    return flags;
}

int GuidanceLayer::startEngine(const KTNav::Location& here) {
    const GuidanceAttempt& attempt = m_lastGuidanceAttempt;
    if (!attempt.isRegenerateRoute && canResumeStoredRoute(attempt)) {
        return GuidanceManager::startGuidance(attempt.route, engineFlags(), m_guidanceSessionId.c_str());
    }
    KTNav::RouteCalculator& calculator = *GuidanceManager::getRouteCalculator();
    calculator.setOptions(routeOptionsForGuidanceAttept(attempt));
    if (attempt.isRegenerateRoute) {
        // Directions stepped through by hand keep the start that they were calculated from.
        if (!attempt.manual) {
            aimFrom(here, attempt, calculator);
        }
        return GuidanceManager::startGuidance(engineFlags(), attempt.sessionID.c_str());
    }
    calculator.setOrigin(attempt.startPoint.isValid() ? attempt.startPoint : LocationManager::getActivePoint());
    calculator.clearWaypoints();
    for (const Destination::Ref& stop : attempt.destinations) {
        calculator.addWaypoint(*stop->getAddress());
    }
    return GuidanceManager::startGuidance(engineFlags());
}

void GuidanceLayer::retryGuidance() {
    startGuidance(m_lastGuidanceAttempt);
}

void GuidanceLayer::reroute() {
    if (!isGuidanceActive()) {
        return;
    }
    if (!GuidanceManager::isGuidanceActive()) {
        restartFromHere();
        return;
    }
    const Route::Options options = routeOptionsForGuidanceAttept(m_lastGuidanceAttempt);
    GuidanceManager::reroute(&options);
}

void GuidanceLayer::rerouteInDrivingMode() {
    if (!isGuidanceActive()) {
        return;
    }
    m_lastGuidanceAttempt.pedestrian = false;
    const Route::Options options = routeOptionsForGuidanceAttept(m_lastGuidanceAttempt);
    GuidanceManager::reroute(&options);
    PrefsManager::set(PrefBooleanName::RoutePedestrian, false);
    PrefsManager::saveState();
}

void GuidanceLayer::regenerateRoute() {
    if (!isGuidanceActive()) {
        return;
    }
    if (!GuidanceManager::isGuidanceActive()) {
        restartFromHere();
        return;
    }
    GuidanceAttempt attempt = m_lastGuidanceAttempt;
    attempt.route.null();
    attempt.isRegenerateRoute = true;
    attempt.waitForSignal = false;
    attempt.autoRoute = false;
    attempt.pedestrian = PrefsManager::get(PrefBooleanName::RoutePedestrian);
    attempt.sessionID = GuidanceManager::getSessionId();
    startGuidance(attempt);
}

void GuidanceLayer::restartFromHere() {
    forgetStartChoice();
    retryGuidance();
}

void GuidanceLayer::forgetStartChoice() {
    m_lastGuidanceAttempt.waitForSignal = false;
    m_lastGuidanceAttempt.startPoint = {};
}

void GuidanceLayer::showMoreOptions() {
    dropTripBefore();
    setState(GUIDANCE_LAYER_LOW_SIGNAL_OPTIONS);
    GuidanceManager::stopGuidance();
    forgetStartChoice();
    flow().openLowSignalNavigationWarning(m_lastGuidanceAttempt);
}

bool GuidanceLayer::hasAutoRoute() const {
    return RouteFiles::exists(RouteFiles::kCurrent);
}

bool GuidanceLayer::keepsResumableAutoRoute() {
    if (hasAutoRoute() && !RouteFiles::load(RouteFiles::kCurrent)) {
        RouteFiles::discardCurrent();
    }
    return hasAutoRoute();
}

bool GuidanceLayer::hasLastRoute() const {
    return RouteFiles::exists(RouteFiles::kLast);
}

void GuidanceLayer::saveAutoRoute() {
    PrefsManager::set(PrefBooleanName::AutoRoutePreflight, m_lastGuidanceAttempt.preflight);
    PrefsManager::set(PrefBooleanName::AutoRouteManual, m_lastGuidanceAttempt.manual);
    PrefsManager::set(PrefBooleanName::AutoRoutePedestrian, m_lastGuidanceAttempt.pedestrian);
    PrefsManager::saveState();
    if (m_currentRoute) {
        // The engine counts the stops of its own route only.
        m_stopsLeftOutOfAutoRoute =
            m_currentRoute.get() == GuidanceManager::getRoute() ? GuidanceManager::getPassedStopCount() : 0;
        RouteFiles::saveCurrent(*m_currentRoute, GuidanceManager::getSessionId(), m_stopsLeftOutOfAutoRoute);
    }
}

/// A trip that drives through its stops keeps its route when it passes one, and one that rests at a stop keeps it until
/// it goes on; resumed after a restart, either would lead back to the stops that it made.
void GuidanceLayer::saveAutoRouteAfterPassedStops() {
    if (isGuidanceActive() && !haveArrived() && m_currentRoute && m_currentRoute.get() == GuidanceManager::getRoute() &&
        GuidanceManager::getPassedStopCount() != m_stopsLeftOutOfAutoRoute) {
        saveAutoRoute();
    }
}

bool GuidanceLayer::loadRoute(const char* fileName) {
    const std::optional<RouteFiles::Contents> stored = RouteFiles::load(fileName);
    if (!stored) {
        return false;
    }
    GuidanceAttempt attempt;
    for (int index = 0; index < stored->route->getWaypointCount(); ++index) {
        attempt.destinations.add(findDestinationForWaypoint(stored->route->getWaypoint(index)));
    }
    attempt.route = stored->route;
    attempt.preflight = PrefsManager::get(PrefBooleanName::AutoRoutePreflight);
    attempt.manual = PrefsManager::get(PrefBooleanName::AutoRouteManual);
    attempt.pedestrian = PrefsManager::get(PrefBooleanName::AutoRoutePedestrian);
    attempt.autoRoute = true;
    attempt.waitForSignal = !attempt.preflight;
    m_lastGuidanceAttempt = attempt;
    m_guidanceSessionId = stored->sessionId;
    return true;
}

void GuidanceLayer::startAutoGuidance() {
    if (loadRoute(RouteFiles::kCurrent)) {
        resumeLoadedRoute();
    } else {
        RouteFiles::discardCurrent();
    }
}

void GuidanceLayer::startLastGuidance() {
    if (loadRoute(RouteFiles::kLast)) {
        resumeLoadedRoute();
    }
}

void GuidanceLayer::resumeLoadedRoute() {
    if (m_lastGuidanceAttempt.preflight || LocationManager::hasUsableSignal()) {
        retryGuidance();
        return;
    }
    setState(GUIDANCE_LAYER_WAITING_FOR_SIGNAL);
    m_waitingForGoodSignalToStartAutoRoute = true;
}
