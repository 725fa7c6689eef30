#include "KTCore/event/EventManager.h"

#include <algorithm>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

namespace KTCore {
namespace {

class Hub {
public:
    void subscribe(EventDelegate* delegate, int event) {
        const auto [entry, isFirst] = m_byEvent.try_emplace(event);
        entry->second.push_back({delegate});
        m_byDelegate[delegate].push_back(event);
        if (isFirst) {
            announce(EVENT_FIRST_SUBSCRIBER, event);
        }
    }

    void unsubscribe(EventDelegate* delegate, int event) {
        if (!forget(delegate, event)) {
            return;
        }
        Subscriptions& subscriptions = m_byEvent.at(event);
        const auto subscription = std::find_if(subscriptions.begin(), subscriptions.end(),
                                               [&](const Subscription& each) { return each.delegate == delegate; });
        subscription->delegate = nullptr;
        removeIfSpent(event, subscription);
    }

    void unsubscribeAll(EventDelegate* delegate) {
        while (m_byDelegate.contains(delegate)) {
            unsubscribe(delegate, m_byDelegate.at(delegate).front());
        }
    }

    void unsubscribeEveryone() {
        while (!m_byDelegate.empty()) {
            unsubscribeAll(m_byDelegate.begin()->first);
        }
    }

    void broadcast(int event, long param1, long param2) {
        const auto entry = m_byEvent.find(event);
        if (entry == m_byEvent.end()) {
            return;
        }
        Subscriptions& subscriptions = entry->second;
        auto next = subscriptions.begin();
        for (bool isLast = false; !isLast;) {
            const auto current = next;
            if (current->delegate) {
                ++current->deliveries;
                current->delegate->onEvent(event, param1, param2);
                --current->deliveries;
            }
            // Decided before the removal, which may take the whole list away.
            isLast = ++next == subscriptions.end();
            removeIfSpent(event, current);
        }
    }

private:
    /// A cancelled subscription has no delegate, and stays in its list only while a delivery stands on it.
    struct Subscription {
        EventDelegate* delegate;
        int deliveries = 0;
    };
    using Subscriptions = std::list<Subscription>;

    /// False when the delegate has no subscription to the event.
    bool forget(EventDelegate* delegate, int event) {
        const auto entry = m_byDelegate.find(delegate);
        if (entry == m_byDelegate.end()) {
            return false;
        }
        std::vector<int>& events = entry->second;
        const auto found = std::find(events.begin(), events.end(), event);
        if (found == events.end()) {
            return false;
        }
        events.erase(found);
        if (events.empty()) {
            m_byDelegate.erase(entry);
        }
        return true;
    }

    void removeIfSpent(int event, Subscriptions::iterator subscription) {
        if (subscription->delegate || subscription->deliveries > 0) {
            return;
        }
        Subscriptions& subscriptions = m_byEvent.at(event);
        subscriptions.erase(subscription);
        if (subscriptions.empty()) {
            m_byEvent.erase(event);
            announce(EVENT_LAST_UNSUBSCRIBED, event);
        }
    }

    void announce(int announcement, int event) {
        if (event != EVENT_FIRST_SUBSCRIBER && event != EVENT_LAST_UNSUBSCRIBED) {
            broadcast(announcement, event, 0);
        }
    }

    std::unordered_map<int, Subscriptions> m_byEvent;
    std::unordered_map<EventDelegate*, std::vector<int>> m_byDelegate;
};

/// Each operation holds a copy, so that a receiver may shut the manager down.
std::shared_ptr<Hub>& currentHub() {
    // Never destroyed: receivers with static storage unsubscribe while the process exits.
    static auto& hub = *new std::shared_ptr<Hub>();
    return hub;
}

} // namespace

EventDelegate::~EventDelegate() {
    EventManager::unsubscribeAllEvents(this);
}

bool EventManager::initialize() {
    if (!currentHub()) {
        currentHub() = std::make_shared<Hub>();
    }
    return true;
}

int EventManager::shutdown() {
    if (const auto hub = currentHub()) {
        hub->unsubscribeEveryone();
        currentHub().reset();
    }
    return 0;
}

bool EventManager::subscribeEvent(EventDelegate* delegate, int event) {
    const auto hub = currentHub();
    if (!hub || !delegate) {
        return false;
    }
    hub->subscribe(delegate, event);
    return true;
}

void EventManager::unsubscribeEvent(EventDelegate* delegate, int event) {
    if (const auto hub = currentHub()) {
        hub->unsubscribe(delegate, event);
    }
}

void EventManager::unsubscribeAllEvents(EventDelegate* delegate) {
    if (const auto hub = currentHub()) {
        hub->unsubscribeAll(delegate);
    }
}

void EventManager::broadcastEvent(int event, long param1, long param2) {
    if (const auto hub = currentHub()) {
        hub->broadcast(event, param1, param2);
    }
}

void EventManager::sendEvent(EventDelegate* target, int event, long param1, long param2) {
    if (target) {
        target->onEvent(event, param1, param2);
    } else {
        broadcastEvent(event, param1, param2);
    }
}

} // namespace KTCore
