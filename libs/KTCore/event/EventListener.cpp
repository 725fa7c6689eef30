#include "KTCore/event/EventListener.h"

#include "KTCore/event/EventManager.h"
#include "KTCore/object/Delegate.h"

#include <algorithm>
#include <iterator>

namespace KTCore {

class EventListener::Subscription : public EventDelegate {
public:
    Subscription(int event, Handler handler) : m_event(event), m_handler(std::move(handler)) {}

    int event() const { return m_event; }
    void onEvent(int, long param1, long param2) override { m_handler(param1, param2); }

private:
    int m_event;
    Delegate<void, long, long> m_handler;
};

EventListener::EventListener() = default;

EventListener::~EventListener() {
    clear();
}

void EventListener::on(int event, Handler handler) {
    m_subscriptions.push_back(std::make_unique<Subscription>(event, std::move(handler)));
    EventManager::subscribeEvent(m_subscriptions.back().get(), event);
}

void EventListener::on(int event, std::function<void()> handler) {
    on(event, [handler = std::move(handler)](long, long) { handler(); });
}

// Subscriptions end only after they have left the member: an ending one sends events, which may come back here.

void EventListener::off(int event) {
    const auto firstEnding = std::partition(m_subscriptions.begin(), m_subscriptions.end(),
                                            [event](const auto& each) { return each->event() != event; });
    const std::vector ending(std::make_move_iterator(firstEnding), std::make_move_iterator(m_subscriptions.end()));
    m_subscriptions.erase(firstEnding, m_subscriptions.end());
}

void EventListener::clear() {
    const auto ending = std::exchange(m_subscriptions, {});
}

} // namespace KTCore
