#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace KTCore {

/// Subscriptions to hold as a member: they end when the owner dies. Main thread only. A handler may
/// unsubscribe, or destroy the listener.
///
///     m_events.on(EVENT_ROUTE_CHANGED, [this] { showRoute(); });
///     m_events.on(EVENT_PREF_CHANGED, [this](long name, long) { reload(name); });
class EventListener {
public:
    using Handler = std::function<void(long param1, long param2)>;

    EventListener();
    EventListener(const EventListener&) = delete;
    EventListener& operator=(const EventListener&) = delete;
    ~EventListener();

    /// Adds a subscription; earlier handlers of the same event stay.
    void on(int event, Handler handler);
    void on(int event, std::function<void()> handler);
    /// Ends every subscription to the event.
    void off(int event);
    void clear();

private:
    class Subscription;

    std::vector<std::unique_ptr<Subscription>> m_subscriptions;
};

} // namespace KTCore
