#pragma once

#include "KTCore/event/EventDelegate.h"

namespace KTCore {

/// param1: the event that got its first subscriber.
inline constexpr int EVENT_FIRST_SUBSCRIBER = 1;
/// param1: the event whose last subscription went.
inline constexpr int EVENT_LAST_UNSUBSCRIBED = 2;
/// param1: the loaded Asset.
inline constexpr int EVENT_ASSET_LOADED = 3;

/// The process-wide hub of events. Main thread only. Delivery is synchronous and in subscription order;
/// a receiver may subscribe, unsubscribe, broadcast or destroy itself meanwhile. Before initialize()
/// and after shutdown(), subscribing fails and broadcasts reach nobody. See also EventListener.
class EventManager {
public:
    static bool initialize();
    static int shutdown();

    /// Subscribing twice gives two deliveries.
    static bool subscribeEvent(EventDelegate* delegate, int event);
    /// Ends the delegate's oldest subscription to the event.
    static void unsubscribeEvent(EventDelegate* delegate, int event);
    static void unsubscribeAllEvents(EventDelegate* delegate);

    static void broadcastEvent(int event, long param1 = 0, long param2 = 0);
    /// Delivers to the target, subscribed or not; without a target it broadcasts.
    static void sendEvent(EventDelegate* target, int event, long param1 = 0, long param2 = 0);
};

/// Carries a pointer in an event parameter, timer data or sort value.
inline long toParam(const void* pointer) {
    return reinterpret_cast<long>(pointer);
}

template <class T>
T* fromParam(long param) {
    return reinterpret_cast<T*>(param);
}

} // namespace KTCore
