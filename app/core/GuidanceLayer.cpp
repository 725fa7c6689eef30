// The guidance layer's states, and how it follows the engine.

#include "app/core/GuidanceLayer.h"

#include "KTCore/Errors.h"
#include "KTCore/event/EventManager.h"
#include "KTNav/NavEvents.h"
#include "KTNav/guidance/RouteEnd.h"
#include "KTNav/guidance/RouteSimulator.h"
#include "KTNav/location/LocationManager.h"
#include "KTUI/Alert.h"
#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/core/UnitFormatter.h"
#include "app/core/UsageEvents.h"
#include "app/core/guidance/DrivingSpeedCheck.h"
#include "app/core/guidance/ManeuverProgress.h"
#include "app/core/guidance/RouteFiles.h"
#include "app/core/guidance/SensorPolicy.h"
#include "app/core/guidance/TrafficReporting.h"
#include "app/stores/AppEvents.h"
#include "app/stores/DestinationManager.h"
#include "app/stores/PrefsManager.h"

#include <map>
#include <optional>
#include <utility>

namespace {

using KTCore::EventManager;
using KTCore::fromParam;
using KTNav::GuidanceManager;
using KTNav::RouteSimulator;
using EngineState = GuidanceManager::State;

enum StopAlertButton { kStopButton = 1, kEditRouteButton = 2 };

TitleViewControllerInterface& titleBar() {
    return flow().titleViewController();
}

std::string failureMessage(int error) {
    static const std::map<int, const char*> kMessages = {
        {KTCore::ERROR_TIMEOUT, "Error_Timeout"},
        {KTCore::ERROR_NO_NETWORK, "Error_NoConnection"},
        {KTCore::ERROR_HTTP_FAILURE, "Error_BadServer"},
        {KTCore::ERROR_NO_ROUTE, "Error_NoRoute"},
        {KTCore::ERROR_ORIGIN_OFF_ROAD, "Error_OriginOffRoad"},
        {KTCore::ERROR_STOP_OFF_ROAD, "Error_StopOffRoad"},
        {KTCore::ERROR_DESTINATION_OFF_ROAD, "Error_DestinationOffRoad"},
    };
    const auto message = kMessages.find(error);
    return message == kMessages.end() ? std::string() : getString(message->second);
}

void applySimulationSpeed() {
    RouteSimulator::setTimeScale(PrefsManager::get(PrefFloatName::PreflightSpeed));
}

void applyLostSignalPreference() {
    GuidanceManager::setSupressLostSignalVoiceNotification(
        PrefsManager::get(PrefBooleanName::SupressLostSignalVoiceNotification));
}

/// The segment of the current route that the user is on, while the receiver or the simulator tells.
std::optional<int> drivenSegment(const GuidanceLayer& layer) {
    const KTNav::GuidanceInfo* info = GuidanceManager::getGuidanceInfo();
    if (!info || !layer.currentRoute() || !GuidanceManager::isGuidanceActive() || layer.isGuidanceManual()) {
        return std::nullopt;
    }
    return info->getRoutePosition().segment;
}

} // namespace

GuidanceLayer::GuidanceLayer()
    : m_drivingSpeedCheck(std::make_unique<DrivingSpeedCheck>(*this)),
      m_progress(std::make_unique<ManeuverProgress>(*this)), m_sensor(std::make_unique<SensorPolicy>(*this)),
      m_traffic(std::make_unique<TrafficReporting>(*this)) {
    subscribe();
}

GuidanceLayer::~GuidanceLayer() {
    if (m_stopAlert) {
        m_stopAlert->onDismiss = {};
    }
}

void GuidanceLayer::subscribe() {
    m_events.on(KTNav::EVENT_SIGNAL_STRENGTH_CHANGED, [this] {
        if (m_waitingForGoodSignalToStartAutoRoute && KTNav::LocationManager::hasUsableSignal()) {
            retryGuidance();
        }
    });
    m_events.on(KTNav::EVENT_WAYPOINT_CHANGED, [this] { onWaypointChanged(); });
    m_events.on(KTNav::EVENT_GUIDANCE_END, [this](long reason, long error) {
        onGuidanceEnd(static_cast<EndReason>(reason), static_cast<int>(error));
    });
    m_events.on(KTNav::EVENT_GUIDANCE_STATE_CHANGED, [this] {
        onEngineStateChanged();
        saveAutoRouteAfterPassedStops();
    });
    m_events.on(KTNav::EVENT_GUIDANCE_INFO_UPDATED, [this] { saveAutoRouteAfterPassedStops(); });
    m_events.on(KTNav::EVENT_MANEUVER_CHANGED, [this](long maneuver, long) {
        m_currentManeuver = fromParam<KTNav::Maneuver>(maneuver);
        m_progress->reset();
    });
    m_events.on(KTNav::EVENT_ROUTE_CHANGED,
                [this](long route, long isReroute) { onRouteChanged(fromParam<KTNav::Route>(route), isReroute != 0); });
    m_events.on(EVENT_DESTINATION_CHANGED, [this](long destination, long formerName) {
        if (formerName) {
            renameStops(*fromParam<Destination>(destination), fromParam<const char>(formerName));
        }
    });
    m_events.on(EVENT_SIMULATION_SPEED_CHANGED, applySimulationSpeed);
    m_events.on(EVENT_PREFS_LOADED, applyLostSignalPreference);
    m_events.on(EVENT_PREF_CHANGED, [](long type, long index) {
        if (isPref(type, index, PrefBooleanName::SupressLostSignalVoiceNotification)) {
            applyLostSignalPreference();
        }
    });
}

bool GuidanceLayer::isGuidanceMultiWaypoint() const {
    return isGuidanceActive() && m_currentRoute && m_currentRoute->getWaypointCount() > 1;
}

float GuidanceLayer::progressToManeuver() const {
    return m_progress->value();
}

int GuidanceLayer::speedLimit() const {
    const std::optional<int> segment = drivenSegment(*this);
    return segment ? m_currentRoute->segment_speed_limit(*segment) : 0;
}

int GuidanceLayer::speedLimitKPH() const {
    const std::optional<int> segment = drivenSegment(*this);
    return segment ? m_currentRoute->segment_speed_limit_kph(*segment) : 0;
}

void GuidanceLayer::setState(GuidanceLayerState state) {
    if (state == m_state) {
        return;
    }
    const GuidanceLayerState oldState = std::exchange(m_state, state);
    leaveState(oldState);
    enterState(state, oldState);
    m_sensor->updateDesiredAccuracy();
}

void GuidanceLayer::leaveState(GuidanceLayerState state) {
    switch (state) {
    case GUIDANCE_LAYER_IDLE:
        m_drivingSpeedCheck->rearm();
        break;
    case GUIDANCE_LAYER_WAITING_FOR_SIGNAL:
    case GUIDANCE_LAYER_CALCULATING:
        titleBar().hideActivityView();
        m_activityViewTimer.stop();
        break;
    case GUIDANCE_LAYER_LOW_SIGNAL_OPTIONS:
        break;
    case GUIDANCE_LAYER_ERROR:
        titleBar().hideErrorView();
        break;
    case GUIDANCE_LAYER_GUIDING:
        m_progress->reset();
        m_traffic->updateProbeDataEnabled();
        break;
    case GUIDANCE_LAYER_PAUSED_AT_WAYPOINT:
    case GUIDANCE_LAYER_ARRIVED:
        m_sensor->stopInactiveTimer();
        break;
    }
}

void GuidanceLayer::enterState(GuidanceLayerState state, GuidanceLayerState oldState) {
    switch (state) {
    case GUIDANCE_LAYER_IDLE:
        enterIdle(oldState);
        break;
    case GUIDANCE_LAYER_WAITING_FOR_SIGNAL:
        dropTripBefore();
        titleBar().showActivityView(
            getString("TitleWaitingForSignal"),
            getString(flow().isTablet() ? "StateWaitingForSignal_ipad" : "StateWaitingForSignal"), true);
        break;
    case GUIDANCE_LAYER_CALCULATING:
        enterCalculating();
        break;
    case GUIDANCE_LAYER_LOW_SIGNAL_OPTIONS:
    case GUIDANCE_LAYER_ERROR:
        break;
    case GUIDANCE_LAYER_GUIDING:
        enterGuiding(oldState);
        break;
    case GUIDANCE_LAYER_PAUSED_AT_WAYPOINT:
        EventManager::broadcastEvent(EVENT_NAVIGATION_PAUSED_AT_WAYPOINT);
        m_sensor->restartInactiveTimer();
        break;
    case GUIDANCE_LAYER_ARRIVED:
        app().logEvent(USAGE_EVENT_ARRIVAL);
        if (m_currentRoute) {
            RouteFiles::retireCurrent();
        } else {
            // A trip that arrived where it started had no route to take up again. The stored route is that of the
            // trip before, which was given up for this one, or of one older still.
            RouteFiles::discardCurrent();
            RouteFiles::discardLast();
        }
        EventManager::broadcastEvent(EVENT_NAVIGATION_ARRIVED);
        m_sensor->restartInactiveTimer();
        break;
    }
}

void GuidanceLayer::enterIdle(GuidanceLayerState oldState) {
    if (oldState != GUIDANCE_LAYER_ARRIVED) {
        GuidanceManager::speak(
            m_lastGuidanceAttempt.preflight ? "prompt_simulation_cancelled" : "prompt_navigation_cancelled", false);
    }
    RouteFiles::retireCurrent();
    // Probes go on through a pause and an arrival, and must not outlast them.
    m_traffic->updateProbeDataEnabled();
    m_screensShowATrip = false;
    EventManager::broadcastEvent(EVENT_NAVIGATION_STOPPED);
    if (!isGuidanceActive()) {
        m_currentManeuver.null();
        m_currentRoute.null();
    }
}

void GuidanceLayer::enterCalculating() {
    dropTripBefore();
    titleBar().showActivityView(getString("TitleCalculatingRoute"), getString("StateCalculatingRoute"), false);
    if (!m_lastGuidanceAttempt.autoRoute) {
        m_activityViewTimer.startOnce(kActivityViewMs, [this] { onActivityViewTimer(); });
    }
}

void GuidanceLayer::enterGuiding(GuidanceLayerState oldState) {
    m_screensShowATrip = true;
    EventManager::broadcastEvent(EVENT_NAVIGATION_STARTED);
    // A reroute asked for while the calculating overlay still showed replaces a route that the user never saw: the
    // trip itself has yet to start.
    const bool startsTheTrip = !m_newRouteIsAReroute || !m_hasGuided;
    m_hasGuided = true;
    if (startsTheTrip && !m_lastGuidanceAttempt.autoRoute) {
        if (oldState != GUIDANCE_LAYER_PAUSED_AT_WAYPOINT && !m_lastGuidanceAttempt.isRegenerateRoute) {
            countJourney();
        }
        flow().startGuidance();
    }
    m_traffic->updateProbeDataEnabled();
}

void GuidanceLayer::countJourney() const {
    for (const Destination::Ref& destination : m_lastGuidanceAttempt.destinations) {
        destination->markChosenForJourney();
    }
    DestinationManager::get()->saveState();
}

void GuidanceLayer::onActivityViewTimer() {
    const EngineState engine = GuidanceManager::getState();
    if (engine != EngineState::WaitingForSignal && engine != EngineState::Calculating) {
        setState(GUIDANCE_LAYER_GUIDING);
    }
}

void GuidanceLayer::onEngineStateChanged() {
    switch (GuidanceManager::getState()) {
    case EngineState::WaitingForSignal:
        setState(GUIDANCE_LAYER_WAITING_FOR_SIGNAL);
        break;
    case EngineState::Calculating:
        setState(GUIDANCE_LAYER_CALCULATING);
        break;
    case EngineState::AtWaypoint:
        setState(GUIDANCE_LAYER_PAUSED_AT_WAYPOINT);
        break;
    default:
        break;
    }
}

void GuidanceLayer::onWaypointChanged() {
    if (const KTNav::Waypoint* waypoint = GuidanceManager::getGuidanceInfo()->getWaypoint()) {
        findDestinationForWaypoint(*waypoint);
    }
    if (!m_activityViewTimer.isRunning()) {
        setState(GUIDANCE_LAYER_GUIDING);
    }
}

void GuidanceLayer::onRouteChanged(KTNav::Route* route, bool isReroute) {
    m_currentRoute = route;
    m_newRouteIsAReroute = isReroute;
    applyRenamesDuringCalculation();
    saveAutoRoute();
    if (m_lastGuidanceAttempt.preflight) {
        RouteSimulator::shutdown();
        RouteSimulator::initialize(route);
        applySimulationSpeed();
        RouteSimulator::start();
    }
    m_progress->reset();
    if (!isReroute && route) {
        tellWhereTheRouteEnds(*route);
    }
}

/// A route that cannot reach its destination ends where it can, and the user is told before setting off.
void GuidanceLayer::tellWhereTheRouteEnds(const KTNav::Route& route) {
    const double shortMetres = KTNav::metresShortOfDestination(route);
    if (shortMetres <= 0) {
        return;
    }
    const auto alert = std::make_shared<KTUI::Alert>(
        getString("RouteEndsShortTitle"),
        getString("RouteEndsShortMessage", UnitFormatter::formatDistance(shortMetres, nullptr, true)),
        std::vector<std::string>{getString("OK")});
    // The traffic question of the trip's start may be up: this waits its turn rather than cover it.
    flow().addAlertView(alert);
}

void GuidanceLayer::onGuidanceEnd(EndReason reason, int error) {
    m_drivingSpeedCheck->restartCount();
    DestinationManager& destinations = *DestinationManager::get();
    if (!m_stoppingGuidanceForNewAttempt && destinations.getOrigin()) {
        destinations.setOrigin(nullptr);
    }

    if (m_stoppingGuidanceForNewAttempt) {
        RouteSimulator::shutdown();
    } else if (reason == EndReason::Arrived) {
        // A trip that ends before the calculating overlay gives way is shown and counted as any other, then ends.
        if (!m_hasGuided) {
            setState(GUIDANCE_LAYER_GUIDING);
        }
        setState(GUIDANCE_LAYER_ARRIVED);
    } else if (reason == EndReason::Stopped) {
        RouteSimulator::shutdown();
        if (m_state != GUIDANCE_LAYER_LOW_SIGNAL_OPTIONS) {
            setState(GUIDANCE_LAYER_IDLE);
        }
    } else if (reason == EndReason::Error) {
        RouteSimulator::shutdown();
        dropTripBefore();
        showFailure(error);
    }
    KTNav::LocationManager::enableType(KTNav::Location::Type::Simulated, false);
    m_progress->reset();
}

void GuidanceLayer::showFailure(int error) {
    if (error == KTCore::ERROR_NO_GPS_SIGNAL) {
        showMoreOptions();
        return;
    }
    setState(GUIDANCE_LAYER_ERROR);
    titleBar().showErrorView(getString("CalculatingError"), failureMessage(error));
}

/// A new trip that has no route yet was never shown: the screens still show the trip before it, which it replaced,
/// and leave that trip as they do when it is stopped, so that the wait for a signal, the calculation, the failure or
/// the low-signal options are told over the plain map. A recalculation of the trip being guided keeps its route, and
/// its screens with it. The screens ask the layer as they leave it, and hear that guidance is idle, as after a stop;
/// the layer then goes on from the state that it was in.
void GuidanceLayer::dropTripBefore() {
    if (!m_screensShowATrip || m_currentRoute) {
        return;
    }
    m_screensShowATrip = false;
    const GuidanceLayerState state = std::exchange(m_state, GUIDANCE_LAYER_IDLE);
    EventManager::broadcastEvent(EVENT_NAVIGATION_STOPPED);
    if (m_state == GUIDANCE_LAYER_IDLE) {
        m_state = state;
    }
}

void GuidanceLayer::stopGuidance() {
    app().logEvent(USAGE_EVENT_STOP_NAV);
    if (GuidanceManager::isGuidanceActive()) {
        GuidanceManager::stopGuidance();
    } else if (!m_stoppingGuidanceForNewAttempt) {
        // A simulated drive outlives its arrival.
        RouteSimulator::shutdown();
        setState(GUIDANCE_LAYER_IDLE);
    }
    m_waitingForGoodSignalToStartAutoRoute = false;
    EventManager::broadcastEvent(KTNav::EVENT_STREET_CHANGED);
}

void GuidanceLayer::stopGuidanceWithPrompt() {
    const bool isUnderWay = isGuidanceRealtime() && !haveArrived();
    if (!isUnderWay && !isGuidanceManual()) {
        stopGuidance();
        return;
    }
    if (flow().isTablet()) {
        flow().dismissMenu();
    }
    if (routeHasRemainingStops()) {
        askToStop("EditRouteConfirmMessage", true);
    } else {
        askToStop(isUnderWay ? "StopNavConfirmMessage" : "StopNavConfirmMessageManual", false);
    }
}

void GuidanceLayer::askToStop(const char* messageKey, bool offersEditing) {
    // The question is asked once, and stays the layer's own until its answer has been heard.
    if (m_stopAlert && m_stopAlert->superview()) {
        return;
    }
    m_stopAlert = std::make_shared<KTUI::Alert>("", getString(messageKey),
                                                std::vector<std::string>{getString("Cancel"), "Stop Nav"});
    m_stopAlert->setStopButton(kStopButton);
    // Return answers the question that the driver asked for, as it does when there is nothing else to choose.
    m_stopAlert->setDefaultButton(kStopButton);
    if (offersEditing) {
        m_stopAlert->addButton(getString("EditRouteButton"));
    }
    m_stopAlert->onDismiss = [this](int button) {
        if (button == kStopButton) {
            stopGuidance();
        } else if (button == kEditRouteButton) {
            editRoute();
        }
    };
    m_stopAlert->show();
}

void GuidanceLayer::showNextManeuver() {
    GuidanceManager::nextManeuver();
}

void GuidanceLayer::showPrevManeuver() {
    GuidanceManager::prevManeuver();
}

void GuidanceLayer::setManeuver(int index) {
    GuidanceManager::setManeuver(index);
}

void GuidanceLayer::appResignedActive() {
    m_sensor->appResignedActive();
}

void GuidanceLayer::appResumedActive() {
    m_sensor->appResumedActive();
}

void GuidanceLayer::batteryStateDidChange(KTPlatform::BatteryState state) {
    m_sensor->batteryStateDidChange(state);
}

void GuidanceLayer::startTraffic() {
    m_traffic->start();
}
