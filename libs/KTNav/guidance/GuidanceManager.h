#pragma once

#include "KTNav/Context.h"
#include "KTNav/guidance/GuidanceInfo.h"
#include "KTNav/route/Route.h"

namespace KTCore {
class Config;
}

namespace KTNav {

class GuidanceLog;
class RouteCalculator;

/// Turn-by-turn guidance: owns the route being guided, follows every fix along it, speaks the prompts, asks for a new
/// route when the user leaves it, and tells what happens through the events of KTNav/NavEvents.h.
///
/// Call on the main thread, between initialize() and shutdown(), unless an operation says otherwise. The navigation
/// library, the network manager and the audio manager must be running for as long. A subscriber may stop guidance from
/// inside any of the events.
class GuidanceManager {
public:
    /// Guidance logs hold the numbers of State and EndReason.
    enum class State : int {
        Idle = 0,
        WaitingForSignal = 1,
        Calculating = 2,
        Guiding = 3,
        Rerouting = 4,
        AtWaypoint = 5, ///< Resting at an intermediate stop until nextManeuver().
    };

    enum class EndReason : int {
        Arrived = 0,
        Stopped = 1,
        Error = 2,
    };

    /// The bits of getFlags(). Those of kSessionFlags are given to startGuidance(); the configuration sets the rest.
    enum Flag : unsigned int {
        FlagManual = 1u << 0,        ///< Ignore fixes; the user steps from maneuver to maneuver.
        FlagWaitForSignal = 1u << 1, ///< Calculate only once the signal is usable.
        FlagLog = 1u << 2,           ///< Record the session in a guidance log.
        FlagPreflight = 1u << 3,     ///< The fixes are simulated, so a weak signal does not matter.
        FlagPedestrianWarning = 1u << 4,
        FlagStopAtWaypoints = 1u << 5,

        FlagRoundaboutCompoundDistance = 1u << 25,
        FlagRoundaboutGuidance = 1u << 26,
        FlagRemoveCompoundContinues = 1u << 27,
        FlagSpeakCompoundNames = 1u << 28,
        FlagTraffic = 1u << 29,
        FlagRerouteHeadingRequiresSpeed = 1u << 30,
        FlagSuppressContinue = 1u << 31,
    };
    static constexpr unsigned int kSessionFlags = FlagRoundaboutCompoundDistance - 1;

    /// The numbers that time the prompts, from the configuration group "guidance/metrics". Distances are metres.
    enum class Metric : int {
        PedestrianSpeed, ///< Miles per hour.
        PedestrianSpeedCount,
        CompoundDistance,
        CompoundDistanceHighway,
        CompoundDistanceImmediate,
        StopReactionTime, ///< Seconds.
        ContinueTriggerDistance,
        ContinueTriggerExecuteDistance,
        TurnTriggerDistance,
        TurnTriggerDecel,
        PedestrianTurnTriggerDistance,
        PrepareTriggerDistance,
        PrepareTriggerDistanceHighway,
        PrepareTriggerDecel,
        WakeUpTriggerDistance,
        WakeUpTriggerDistanceMin,
        WakeUpTriggerDistanceMax,
        WakeUpTriggerDistanceBias,
        Count,
    };

    /// Results of stepping, beside 0.
    static constexpr int kNoSuchManeuver = 1;
    static constexpr int kNotManual = 2;

    GuidanceManager() = delete;

    static int initialize(KTCore::Config* config);
    /// Ends a running session. May be called at any time, as may isInitialized().
    static void shutdown();
    static bool isInitialized();

    static void setConfig(KTCore::Config* config);
    /// Asks the current voice again whether it has the roundabout phrases.
    static void updateVoiceFlags();

    /// Chooses the route provider, or removes it. ERROR_NO_CONTEXT when the type offers no routes.
    static int setContext(Context::Type type);
    /// May be called at any time.
    static Context::Type getContext();
    /// The request that startGuidance() sends: fill in origin, stops and options first.
    static RouteCalculator* getRouteCalculator();

    /// Starts a session on a newly calculated route, ending the running one. A null or empty id makes a new one.
    /// An invalid request is returned as an error and changes nothing; later failures arrive as EVENT_GUIDANCE_END.
    static int startGuidance(unsigned int flags, const char* sessionId = nullptr);
    /// Starts a session on a stored route or, when the user is far from it, on a new route to its destination.
    static int startGuidance(Route* route, unsigned int flags, const char* sessionId = nullptr);
    /// May be called at any time.
    static void stopGuidance();
    /// Asks for a new route now, by default with the same options and from the active point.
    /// ERROR_NO_NETWORK means that the request waits for the network; ERROR_NOT_ACTIVE that no session is running.
    static int reroute(const Route::Options* options = nullptr, const GeoPoint* origin = nullptr);

    /// Follows one fix. May be called at any time.
    static void setLocation(const Location* fix);

    /// Queues a prompt id or a phrase of TTSUtils. Flushing drops the queue and cuts off what is being said.
    static void speak(const char* phrase, bool flush);
    /// Tells the user what comes next, unless a prompt is being spoken.
    static void speak();
    static void enableVoice(bool enabled);
    static bool isVoiceEnabled();
    /// True from EVENT_VOICE_PROMPT_BEGIN to EVENT_VOICE_PROMPTS_END.
    static bool isVoicePlaying();
    /// Whether the voice is saying this phrase at the moment.
    static bool isSaying(const char* phrase);
    static void setSupressLostSignalVoiceNotification(bool suppress);

    /// Continues from a stop, or steps forward in manual guidance.
    static int nextManeuver();
    static int prevManeuver();
    /// Manual guidance only; kNoSuchManeuver otherwise.
    static int setManeuver(int index);

    // The queries below may be called at any time.

    static State getState();
    static bool isGuidanceActive();
    static bool isRerouting();
    static bool isManual();
    /// Whether a session is running and guides on foot.
    static bool isPedestrian();
    /// Null while there is no manager.
    static GuidanceInfo* getGuidanceInfo();
    static Route* getRoute();
    static Maneuver* getManeuver();
    /// How many of the route's stops, from its first, the car has passed or come to rest at; none on a new route.
    /// A route kept for a later start should begin after them.
    static int getPassedStopCount();
    /// Null while no session is running.
    static const char* getSessionId();
    /// The log that the running session writes, or null.
    static GuidanceLog* getGuidanceLog();

    /// Any thread. 0 while there is no manager.
    static unsigned int getFlags();
    /// Any thread. The default while there is no manager.
    static float getMetric(Metric metric);
    static const char* getMetricName(Metric metric);
    static float getMetricDefault(Metric metric);
};

} // namespace KTNav
