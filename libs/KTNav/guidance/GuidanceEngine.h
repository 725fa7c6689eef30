#pragma once

#include "KTCore/config/Config.h"
#include "KTCore/event/EventListener.h"
#include "KTCore/system/DateTime.h"
#include "KTNav/guidance/FixFollower.h"
#include "KTNav/guidance/GuidanceManager.h"
#include "KTNav/guidance/PromptQueue.h"
#include "KTNav/guidance/RouteCalculator.h"
#include "KTNav/guidance/RouteRequester.h"
#include "KTNav/guidance/RouteTracker.h"
#include "KTNav/guidance/SessionRecorder.h"
#include "KTNav/guidance/TriggerList.h"

namespace KTNav {

/// The one instance behind GuidanceManager. It keeps the session, its state, its route and the current maneuver, and
/// owns the collaborators that do the rest.
class GuidanceEngine {
public:
    using State = GuidanceManager::State;
    using EndReason = GuidanceManager::EndReason;

    /// Tells a procedure that has sent an event whether a subscriber ended the session or replaced the route meanwhile;
    /// the procedure's remaining steps are then void.
    class Interruption {
    public:
        explicit Interruption(const GuidanceEngine& engine) : m_engine(engine), m_epoch(engine.m_epoch) {}
        bool happened() const { return m_engine.m_epoch != m_epoch; }

    private:
        const GuidanceEngine& m_engine;
        unsigned int m_epoch;
    };

    explicit GuidanceEngine(KTCore::Config* config);
    ~GuidanceEngine();

    void setConfig(KTCore::Config* config);
    void updateVoiceFlags();

    int startGuidance(unsigned int flags, const char* sessionId);
    int startGuidance(Route* route, unsigned int flags, const char* sessionId);
    /// Does nothing without a session. Only the reason Stopped silences the voice.
    void stopGuidance(EndReason reason, int error = 0);
    const char* getSessionId() const { return m_sessionId.c_str(); }
    int getElapsedSeconds() const;

    State getState() const { return m_state; }
    void setState(State state);
    bool isPedestrian() const;

    /// Takes a route into use; one too short to follow ends the session.
    void setRoute(Route* route, const Route::Position& start = kRouteStart);
    /// Of the current route's stops, from its first.
    int getPassedStopCount() const { return m_passedStops; }
    void setManeuver(Maneuver* maneuver);
    /// Refreshes the distances and times, and announces them. The stops that the car has passed leave the request.
    void updateGuidanceInfo();

    int setManeuver(int index);
    int stepManeuver(int steps);
    void continueFromWaypoint();
    /// Where on the leg after the stop that the car rests at it is placed from there, as going on from it places it.
    Route::Position placeOnWayOnFromWaypoint(const Location& here) const;
    /// Counts the way that a fix taken while resting at a stop, one that shows the car moving, shows it to have driven
    /// since the last such fix.
    void noteMoveWhileResting(const Location& fix);
    /// The stops before that one count as passed, and a new route no longer leads to them.
    void leaveOutStopsBefore(int firstAhead);

    void speakOnDemand();
    /// Tells the user, at a stop, where the journey goes next.
    void speakContinuePrompt();

    GuidanceInfo& info() { return m_info; }
    RouteCalculator& calculator() { return m_calculator; }
    SessionRecorder& recorder() { return m_recorder; }
    PromptQueue& prompts() { return m_prompts; }
    TriggerList& triggers() { return m_triggers; }
    RouteTracker& tracker() { return m_tracker; }
    RouteRequester& requester() { return m_requester; }
    FixFollower& follower() { return m_follower; }

private:
    int initGuidance(unsigned int flags, const char* sessionId);
    int takeRequestFrom(const Route& route);
    void resumeRoute(Route* route);
    /// The route's stops from `first` on become the request's.
    void takeStopsFrom(const Route& route, int first = 0);
    void leaveOutPassedStops();
    void countPassedStops(int firstAhead);
    void announceFirstRoute();
    void stopTimersOf(State left);
    Route::Position getManualPosition() const;

    KTCore::ObjectRef<KTCore::Config> m_config;
    KTCore::String m_sessionId;
    KTCore::DateTime m_sessionStart;
    bool m_hasSession = false;
    State m_state = State::Idle;
    int m_passedStops = 0;
    /// How far the car has driven since it came to rest at the stop, by the fixes that showed it moving.
    double m_drivenWhileRestingMetres = 0;
    GeoPoint m_lastRestingPoint;
    /// Counts the ends of sessions and the changes of route.
    unsigned int m_epoch = 0;

    KTCore::EventListener m_events;
    GuidanceInfo m_info;
    SessionRecorder m_recorder;
    PromptQueue m_prompts{m_recorder};
    TriggerList m_triggers;
    RouteTracker m_tracker{m_info};
    RouteRequester m_requester{*this};
    FixFollower m_follower{*this};
    /// Last, so that a calculation that it cancels on destruction still finds the others.
    RouteCalculator m_calculator;
};

} // namespace KTNav
