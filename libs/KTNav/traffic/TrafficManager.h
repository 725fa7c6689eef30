#pragma once

#include "KTCore/event/EventDelegate.h"
#include "KTCore/system/ScopedTimer.h"
#include "KTNav/traffic/TrafficTask.h"

#include <optional>

namespace KTNav {

class Location;

/// The front end of live traffic: owns the provider, samples the device's fixes into anonymous probes and uploads
/// them now and then, and runs searches for incidents. The vehicle gets a new session identifier with each route.
/// Main thread only. Before initialize(), calls do nothing or return ERROR_NO_CONTEXT.
class TrafficManager : public KTCore::EventDelegate {
public:
    /// Starts without a provider and without collecting probes. Returns 0.
    static int initialize(KTCore::Config* config);
    static void shutdown();
    static int setConfig(KTCore::Config* config);

    /// Cancels all traffic work and, unless the type is in force already, switches the provider and announces the
    /// outcome with EVENT_TRAFFIC_CONTEXT_CHANGED. After a failure there is no provider.
    static int setContext(Context::Type type);
    /// Switching it off drops the probes that wait.
    static void enableProbeData(bool enabled);
    /// Unless empty, serves as the session identifier from the next route or provider on.
    static void setOverrideSessionID(const KTCore::String& sessionId);

    /// Queues a search, which takes the waiting probes along. On 0 the delegate hears exactly once, later; without a
    /// provider the result is ERROR_NO_CONTEXT and it hears nothing. During guidance the incidents that lie on the
    /// route are matched to it and come first.
    static int findIncidents(const GeoPoint& center, double radiusMetres, const TrafficIncidentsDelegate& delegate);
    /// Ends the searches of that delegate with ERROR_CANCELLED; with `wait`, before it returns.
    static void cancel(const TrafficIncidentsDelegate& delegate, bool wait);

    void onEvent(int id, long first, long second) override;

private:
    int switchProvider(Context::Type type);
    int startProvider(Context::Type type);
    void renewSessionId();
    void sample(const Location& fix);
    void startUploadTimer();
    void transmit();
    KTCore::ObjectRef<TrafficTask> takeProbesIntoTask();
    void onTrafficTaskComplete(KTCore::TaskQueue* queue, KTCore::Task* task);
    void onFindIncidentsTaskComplete(KTCore::TaskQueue* queue, KTCore::Task* task);

    KTCore::ObjectRef<TrafficContext> m_provider;
    KTCore::String m_sessionId;
    KTCore::String m_overrideSessionId;

    bool m_collectsProbes = false;
    int m_collectionRateSeconds = 0;
    std::optional<KTCore::DateTime> m_lastSampleTime;
    TrafficProbeList m_probes;

    int m_uploadIntervalMs = 0;
    KTCore::ScopedTimer m_uploadTimer;
    bool m_isUploading = false;
};

} // namespace KTNav
