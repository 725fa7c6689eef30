#include "KTCore/event/EventListener.h"
#include "KTCore/event/EventManager.h"
#include "tests/support/core/CoreFixture.h"

#include <gmock/gmock.h>

namespace {

using namespace KTCore;

constexpr int kEvent = 2000;

class Events : public Testing::CoreFixture {
protected:
    struct Receiver : EventDelegate {
        Receiver(std::string& heard, char name) : heard(heard), name(name) {}
        void onEvent(int, long, long) override {
            heard += name;
            if (const auto action = std::exchange(onNextEvent, nullptr)) {
                action();
            }
        }
        std::string& heard;
        char name;
        std::function<void()> onNextEvent;
    };

    std::string broadcast() {
        heard.clear();
        EventManager::broadcastEvent(kEvent);
        return heard;
    }

    std::string heard;
    Receiver a{heard, 'a'};
    Receiver b{heard, 'b'};
    Receiver c{heard, 'c'};
};

TEST_F(Events, ReceiversMayChangeTheListDuringADelivery) {
    Receiver late(heard, 'd');
    for (Receiver* receiver : {&a, &b, &c}) {
        EventManager::subscribeEvent(receiver, kEvent);
    }
    a.onNextEvent = [&] {
        EventManager::unsubscribeEvent(&a, kEvent);
        EventManager::unsubscribeEvent(&b, kEvent);
    };
    c.onNextEvent = [&] { EventManager::subscribeEvent(&late, kEvent); };
    EXPECT_EQ(broadcast(), "acd");

    c.onNextEvent = [] { EventManager::broadcastEvent(kEvent); };
    EXPECT_EQ(broadcast(), "ccdd");
}

TEST_F(Events, AReceiverSubscribedTwiceThatDestroysItselfIsNotCalledAgain) {
    auto doomed = std::make_unique<Receiver>(heard, 'x');
    EventManager::subscribeEvent(doomed.get(), kEvent);
    EventManager::subscribeEvent(doomed.get(), kEvent);
    EventManager::subscribeEvent(&a, kEvent);
    EXPECT_EQ(broadcast(), "xxa");
    doomed->onNextEvent = [&] { doomed.reset(); };
    EXPECT_EQ(broadcast(), "xa");
}

TEST_F(Events, TheFirstAndTheLastSubscriberAreAnnounced) {
    std::vector<long> announced;
    EventListener listener;
    listener.on(EVENT_FIRST_SUBSCRIBER, [&](long event, long) { announced.push_back(event); });
    listener.on(EVENT_LAST_UNSUBSCRIBED, [&](long event, long) { announced.push_back(-event); });

    EventManager::subscribeEvent(&a, kEvent);
    EventManager::subscribeEvent(&b, kEvent);
    EventManager::unsubscribeAllEvents(&a);
    EXPECT_THAT(announced, testing::ElementsAre(kEvent));
    b.onNextEvent = [&] { EventManager::unsubscribeEvent(&b, kEvent); };
    broadcast();
    EXPECT_THAT(announced, testing::ElementsAre(kEvent, -kEvent));
}

TEST_F(Events, AHandlerMayDestroyItsListenerOrShutTheHubDown) {
    auto listener = std::make_unique<EventListener>();
    listener->on(kEvent, [&, note = std::string(40, 'x')] {
        listener.reset();
        heard += note.back();
    });
    EventManager::subscribeEvent(&a, kEvent);
    EventManager::subscribeEvent(&b, kEvent);
    a.onNextEvent = EventManager::shutdown;
    EXPECT_EQ(broadcast(), "xa");
    EXPECT_EQ(broadcast(), "");
}

} // namespace
