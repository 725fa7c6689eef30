#pragma once

#include "KTCore/event/EventListener.h"
#include "KTCore/system/ScopedTimer.h"
#include "KTNav/address/Address.h"
#include "KTNav/guidance/GuidanceManager.h"
#include "KTPlatform/desktop/Desktop.h"
#include "app/core/GuidanceAttempt.h"

#include <memory>
#include <vector>

namespace KTUI {
class Alert;
}
class DrivingSpeedCheck;
class ManeuverProgress;
class SensorPolicy;
class TrafficReporting;

enum GuidanceLayerState : int {
    GUIDANCE_LAYER_IDLE = 0,
    GUIDANCE_LAYER_WAITING_FOR_SIGNAL = 1,
    GUIDANCE_LAYER_CALCULATING = 2,
    /// The engine is stopped, and the user is asked where to start from.
    GUIDANCE_LAYER_LOW_SIGNAL_OPTIONS = 3,
    GUIDANCE_LAYER_ERROR = 4,
    GUIDANCE_LAYER_GUIDING = 5,
    GUIDANCE_LAYER_PAUSED_AT_WAYPOINT = 6,
    GUIDANCE_LAYER_ARRIVED = 7,
};

/// Guidance as the screens know it. It starts, changes and stops the engine's guidance, follows it with a state of its
/// own, shows the title bar's overlays, sends the EVENT_NAVIGATION_ events, and keeps the route for the next launch.
///
/// Reached through app().guidanceLayer(), on the main thread. The destinations that it returns are in the store.
class GuidanceLayer {
public:
    /// How long the "calculating" overlay stays at least, so that it can be read.
    static constexpr int kActivityViewMs = 2000;

    GuidanceLayer();
    /// Leaves the engine and the stored route alone.
    ~GuidanceLayer();

    GuidanceLayerState state() const { return m_state; }
    /// True in every state but idle, so also before there is a route.
    bool isGuidanceActive() const { return m_state != GUIDANCE_LAYER_IDLE; }
    bool showCompactNav() const { return isGuidanceActive(); }
    bool isGuidancePreflight() const { return isGuidanceActive() && m_lastGuidanceAttempt.preflight; }
    bool isGuidanceManual() const { return isGuidanceActive() && m_lastGuidanceAttempt.manual; }
    bool isGuidancePedestrian() const { return isGuidanceActive() && m_lastGuidanceAttempt.pedestrian; }
    bool isGuidanceRealtime() const { return isGuidanceActive() && m_lastGuidanceAttempt.isRealtime(); }
    bool isGuidanceMultiWaypoint() const;
    bool isGuidancePausedAtWaypoint() const { return m_state == GUIDANCE_LAYER_PAUSED_AT_WAYPOINT; }
    bool haveArrived() const { return m_state == GUIDANCE_LAYER_ARRIVED; }
    /// Within startGuidance(), before the state follows the engine's answer.
    bool isStartingGuidance() const { return m_startingGuidance; }
    /// Of the guidance that runs, or ran last.
    bool isGuidanceBing() const;

    /// Both are null while idle and until the first route; they outlast the arrival.
    KTNav::Maneuver* currentManeuver() const { return m_currentManeuver; }
    KTNav::Route* currentRoute() const { return m_currentRoute; }
    /// From 0 to 1 over the last minute before the maneuver; see EVENT_MANEUVER_PROGRESS_CHANGED.
    float progressToManeuver() const;
    /// Miles per hour; 0 when unknown.
    int speedLimit() const;
    int speedLimitKPH() const;

    /// Replaces the running guidance. Without a network it only says so, and with a weak signal it opens the
    /// low-signal options. Any other failure leads to the error state.
    void startGuidance(const GuidanceAttempt& attempt);
    void retryGuidance();
    void stopGuidance();
    /// Asks first, except in a simulated drive and after the arrival.
    void stopGuidanceWithPrompt();
    /// A new route from where the user is. These three do nothing while idle.
    void reroute();
    void rerouteInDrivingMode();
    /// After the route preferences or the stops have changed.
    void regenerateRoute();
    /// Stops the engine and opens the low-signal options. The trip that a new one replaced leaves the screens first.
    void showMoreOptions();
    /// What the preferences ask of a route for that attempt.
    KTNav::Route::Options routeOptionsForGuidanceAttept(const GuidanceAttempt& attempt) const;

    // Stepping through manual guidance.
    void showNextManeuver();
    void showPrevManeuver();
    void setManeuver(int index);

    // The stops. Each of these lookups gives null without a route.

    /// Puts the stop into the store when it is not there.
    Destination* findDestinationForWaypoint(const KTNav::Waypoint& waypoint) const;
    /// The stop being headed for; null also after the arrival.
    Destination* currentDestination() const;
    /// The stop after that, or the final destination.
    Destination* nextDestination() const;
    Destination* finalDestination() const;
    /// The stop that the maneuver leads to.
    Destination* destinationForManeuver(const KTNav::Maneuver* maneuver) const;
    /// Whether a stop lies before the final destination.
    bool routeHasRemainingStops() const;
    /// Those stops, without the final destination.
    DestinationList copyRemainingDestinationsList() const;
    /// Inserts a stop before the final destination, or tells the user why not. After true, call regenerateRoute().
    bool addStopOver(Destination* destination);
    /// Drops every stop that is not listed, but never the final destination.
    void rerouteWithReducedDestList(const DestinationList& stopsToKeep);
    void resumeGuidancePausedForWaypoint();
    void editRoute();

    // Resuming. Each start does nothing without a readable route, and waits for a usable signal.

    /// Whether the application last ended while it was guiding.
    bool hasAutoRoute() const;
    /// Whether that route can be taken up: one that cannot is dropped here, as startAutoGuidance() would drop it.
    bool keepsResumableAutoRoute();
    void startAutoGuidance();
    /// Whether there is the route of a guidance that was stopped or has arrived.
    bool hasLastRoute() const;
    void startLastGuidance();

    // For the application delegate.
    void appResignedActive();
    void appResumedActive();
    void batteryStateDidChange(KTPlatform::BatteryState state);
    /// Starts the traffic manager, once; the caller shuts it down.
    void startTraffic();

private:
    using EndReason = KTNav::GuidanceManager::EndReason;

    /// A place renamed after its stop joined the trip.
    struct StopRename {
        KTNav::Address former;
        KTCore::String name;
    };

    void subscribe();
    void setState(GuidanceLayerState state);
    void leaveState(GuidanceLayerState state);
    void enterState(GuidanceLayerState state, GuidanceLayerState oldState);
    void enterIdle(GuidanceLayerState oldState);
    void enterCalculating();
    void enterGuiding(GuidanceLayerState oldState);
    void countJourney() const;

    void onActivityViewTimer();
    void onEngineStateChanged();
    void onWaypointChanged();
    void onRouteChanged(KTNav::Route* route, bool isReroute);
    void tellWhereTheRouteEnds(const KTNav::Route& route);
    void onGuidanceEnd(EndReason reason, int error);
    void showFailure(int error);
    void dropTripBefore();
    void askToStop(const char* messageKey, bool offersEditing);
    void restartFromHere();
    void forgetStartChoice();

    void stopForNewAttempt();
    unsigned int engineFlags() const;
    void chooseProvider() const;
    /// `here` is where the car was before the guidance that this attempt replaces stopped.
    int startEngine(const KTNav::Location& here);

    void saveAutoRoute();
    void saveAutoRouteAfterPassedStops();
    bool loadRoute(const char* fileName);
    void resumeLoadedRoute();

    KTNav::Route* routeOfStops() const;
    Destination* destinationOfStop(int index) const;
    void renameStops(const Destination& destination, const char* formerName);
    bool renameStopsOfTrip(const StopRename& rename);
    void renameStopsOfLastRoute(const StopRename& rename) const;
    void applyRenamesDuringCalculation();
    int firstRemainingStop() const;

    GuidanceLayerState m_state = GUIDANCE_LAYER_IDLE;
    GuidanceAttempt m_lastGuidanceAttempt;
    KTCore::ObjectRef<KTNav::Route> m_currentRoute;
    KTCore::ObjectRef<KTNav::Maneuver> m_currentManeuver;
    /// Of the stored route that was loaded last; empty when its file had none.
    KTCore::String m_guidanceSessionId;
    bool m_newRouteIsAReroute = false;
    /// The attempt has been guided: its first route may since have been replaced, even before it was shown.
    bool m_hasGuided = false;
    /// The screens were told that a trip started, and not yet that it ended.
    bool m_screensShowATrip = false;
    bool m_stoppingGuidanceForNewAttempt = false;
    bool m_startingGuidance = false;
    bool m_waitingForGoodSignalToStartAutoRoute = false;
    /// How many stops the stored route leaves out of the guided one.
    int m_stopsLeftOutOfAutoRoute = 0;
    /// The route being calculated was asked for with the former names.
    std::vector<StopRename> m_renamesDuringCalculation;

    std::unique_ptr<DrivingSpeedCheck> m_drivingSpeedCheck;
    std::unique_ptr<ManeuverProgress> m_progress;
    std::unique_ptr<SensorPolicy> m_sensor;
    std::unique_ptr<TrafficReporting> m_traffic;
    std::shared_ptr<KTUI::Alert> m_stopAlert;
    KTCore::ScopedTimer m_activityViewTimer;
    KTCore::EventListener m_events;
};
