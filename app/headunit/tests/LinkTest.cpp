#include "KTCore/event/EventListener.h"
#include "KTPlatform/accessory/AccessoryManager.h"
#include "app/headunit/HeadUnitLink.h"
#include "app/stores/AppEvents.h"
#include "tests/support/desktop/TestDesktop.h"
#include "tests/support/headunit/HeadUnitPeer.h"
#include "tests/support/ui/UIDriver.h"

#include <gmock/gmock.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Peer = Testing::HeadUnitPeer;
using Bytes = Peer::Bytes;
using Make = Peer::Make;
using Phase = Peer::Phase;

Bytes operator+(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

/// Writes down the touches on it, to the nearest ten points.
struct Pad : KTUI::View, KTUI::ExternalTouchReceiver {
    void externalTouchesBegan(const Touches& touches) override { note("down", touches); }
    void externalTouchesMoved(const Touches& touches) override { note("move", touches); }
    void externalTouchesEnded(const Touches& touches) override { note("up", touches); }
    void externalTouchesCancelled(const Touches& touches) override { note("cancel", touches); }

    void note(std::string line, const Touches& touches) {
        for (const KTUI::Touch& touch : touches) {
            line += ' ' + std::to_string(std::lround(touch.location.x / 10) * 10) + ',' +
                    std::to_string(std::lround(touch.location.y / 10) * 10);
        }
        heard.push_back(line);
    }

    std::vector<std::string> heard;
};

/// A connection to the accessory socket that never says what it is.
class Stranger {
public:
    Stranger() {
        sockaddr_un address{AF_UNIX, {}};
        KTPlatform::AccessoryManager::socketPath().copy(address.sun_path, sizeof(address.sun_path) - 1);
        if (m_socket >= 0) {
            connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        }
    }
    Stranger(Stranger&& other) noexcept : m_socket(std::exchange(other.m_socket, -1)) {}
    ~Stranger() {
        if (m_socket >= 0) {
            close(m_socket);
        }
    }

    bool isOpen() const { return m_socket >= 0; }
    /// Whether the application has closed its end.
    bool isHungUp() const {
        char byte = 0;
        return recv(m_socket, &byte, 1, MSG_DONTWAIT) == 0;
    }

private:
    int m_socket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
};

/// The processor time that the whole process has used.
std::chrono::microseconds processorTime() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto toTime = [](timeval time) {
        return std::chrono::seconds(time.tv_sec) + std::chrono::microseconds(time.tv_usec);
    };
    return toTime(usage.ru_utime) + toTime(usage.ru_stime);
}

class Link : public Testing::UIFixture {
protected:
    Link() {
        pad->setFrame(window->bounds());
        pad->setMultipleTouchEnabled(true);
        window->addSubview(pad);
        router.setWindow(window);
    }

    std::vector<std::string> heard() { return std::exchange(pad->heard, {}); }

    std::shared_ptr<KTUI::Window> window = std::make_shared<KTUI::Window>(KTUI::Size{854, 480});
    std::shared_ptr<Pad> pad = std::make_shared<Pad>();
    ExternalTouchManager router;
    std::shared_ptr<HeadUnitLink> link;
    KTCore::EventListener events;
    KTPlatform::AccessoryManager accessories{[this](const auto& accessory, bool isConnected) {
        if (isConnected) {
            link = HeadUnitLink::create(accessory, router);
        } else if (const auto gone = std::exchange(link, nullptr)) {
            gone->disconnect();
        }
    }};
};

struct EveryMake : Link, testing::WithParamInterface<Make> {};
INSTANTIATE_TEST_SUITE_P(, EveryMake, testing::Values(Make::Pioneer, Make::JVC, Make::Clarion));

TEST_P(EveryMake, FramesSplitAtAnyByteOrJoinedBehindNoiseAreOneDrag) {
    const Peer peer(GetParam());
    peer.authenticate();
    EXPECT_TRUE(link->authComplete());
    // 253 and 254 need escaping on a JVC.
    const Bytes drag = Bytes{0x11, 0x00} + peer.touchFrame(Phase::Down, 100, 253) +
                       peer.touchFrame(Phase::Move, 850, 254) + peer.touchFrame(Phase::Up, 850, 254);
    for (size_t split = 0; split < drag.size(); ++split) {
        peer.send({drag.begin(), drag.begin() + split});
        peer.send({drag.begin() + split, drag.end()});
        ASSERT_THAT(heard(), ElementsAre("down 100,250", "move 850,250", "up 850,250")) << split;
    }
}

TEST_P(EveryMake, AFrameThatNeverEndsIsGivenUpAndUnpluggingCancelsTheTouch) {
    auto peer = std::make_unique<Peer>(GetParam());
    peer->authenticate();
    peer->send(Bytes{0x9F, 0x02, 0xFE, 0xA8, 0, 0, 0, 0, 0xFF, 0xFF} + Bytes(80'000, 0x55));
    const Bytes down = peer->touchFrame(Phase::Down, 400, 200);
    peer->send(down + Bytes(down.begin(), down.end() - 3));

    peer.reset();
    waitUntil([&] { return !link; });
    EXPECT_THAT(heard(), ElementsAre("down 400,200", "cancel 400,200"));
}

TEST_F(Link, AClarionsFrameThatNeverEndsIsGivenUpASecondOnButAFrameSentSlowlyIsNot) {
    const Peer peer(Make::Clarion);
    // Noise as a serial adapter wakes, with a start byte that announces 39,679 bytes: the drag behind it waits.
    peer.send(Bytes{0x13, 0xA8, 0x55, 0xFF, 0x07, 0x9A, 0xFF, 0xF0} + peer.touchFrame(Phase::Down, 100, 100));
    advance(250);
    peer.touch(Phase::Move, 150, 100);
    advance(250);
    peer.touch(Phase::Move, 200, 100);
    advance(250);
    peer.touch(Phase::Up, 200, 100);
    EXPECT_THAT(heard(), IsEmpty());
    // Only the false start is given up; the drag comes through, late, and then the tap that ended the wait.
    advance(250);
    peer.tap(400, 200);
    EXPECT_THAT(heard(), ElementsAre("down 100,100", "move 150,100", "move 200,100", "up 200,100", "down 400,200",
                                     "up 400,200"));

    const Bytes down = peer.touchFrame(Phase::Down, 200, 300);
    peer.send(Bytes(down.begin(), down.begin() + 3));
    advance(900);
    peer.send(Bytes(down.begin() + 3, down.end()));
    EXPECT_THAT(heard(), ElementsAre("down 200,300"));
}

TEST_F(Link, OnlyTheOwnerCanOpenTheSocket) {
    using std::filesystem::perms;
    EXPECT_EQ(std::filesystem::status(accessories.socketPath()).permissions(), perms::owner_read | perms::owner_write);
}

TEST_F(Link, ConnectionsThatNeverSayWhatTheyAreAreFewAndSoonClosed) {
    const Testing::LogCapture quiet;
    std::vector<Stranger> waiting(8);
    std::vector<Stranger> refused(3);
    EXPECT_TRUE(waitUntil([&] { return std::ranges::all_of(refused, &Stranger::isHungUp); }));
    EXPECT_TRUE(std::ranges::none_of(waiting, &Stranger::isHungUp));

    advance(10'000);
    EXPECT_TRUE(waitUntil([&] { return std::ranges::all_of(waiting, &Stranger::isHungUp); }));
    const Peer peer(Make::JVC);
    EXPECT_TRUE(link);
}

TEST_F(Link, AcceptingWaitsWhileNoDescriptorIsLeftAndThenGoesOn) {
    const Testing::LogCapture quiet;
    // Every path of the listener's thread has run once before the descriptors run out: the sanitizers' own checks
    // need a descriptor the first time that they meet a type.
    std::make_unique<Peer>(Make::JVC).reset();
    ASSERT_TRUE(waitUntil([&] { return !link; }));
    rlimit usual{};
    getrlimit(RLIMIT_NOFILE, &usual);
    std::vector<Stranger> strangers;
    {
        // Few descriptors, so that the listener runs out while strangers still queue up to be accepted.
        const int highest = dup(0);
        close(highest);
        const rlimit few{static_cast<rlim_t>(highest + 6), usual.rlim_max};
        setrlimit(RLIMIT_NOFILE, &few);
        while (strangers.emplace_back().isOpen()) {
        }
        const auto before = processorTime();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const auto used = processorTime() - before;
        setrlimit(RLIMIT_NOFILE, &usual);
        EXPECT_LT(used, std::chrono::milliseconds(100));
    }
    strangers.clear();
    const Peer peer(Make::JVC);
    EXPECT_TRUE(link);
}

TEST_F(Link, APioneerIsAskedSixTimesAndHeardOnlyOnceItHasAnswered) {
    std::vector<long> keys;
    events.on(EVENT_EXTERNAL_KEY, [&](long, long isPressed) { keys.push_back(isPressed); });
    int readies = 0;
    events.on(EVENT_EXTERNAL_TOUCH_READY, [&] {
        EXPECT_TRUE(link->authComplete());
        ++readies;
    });
    const Bytes press{0x9F, 0x02, 0x41, 0x9F, 0x9F, 0x01, 0xDF, 0x9F, 0x03};
    const Peer peer(Make::Pioneer);
    peer.send(press);
    peer.tap(100, 100);
    advance(10'000);
    const Bytes ask{0x9F, 0x02, 0x00, 0x01, 0x01, 0x9F, 0x03};
    EXPECT_EQ(peer.receive(), ask + ask + ask + ask + ask + ask);
    EXPECT_THAT(heard(), IsEmpty());

    // Each answer is acknowledged, but the unit is announced once.
    peer.authenticate();
    peer.authenticate();
    const Bytes welcome{0x9F, 2, 0x00, 0x02, 0x00, 0x02, 0x9F, 3, 0x9F, 2, 0x60, 0x10, 0x70, 0x9F, 3};
    EXPECT_EQ(peer.receive(), welcome + welcome);
    EXPECT_EQ(readies, 1);
    const Bytes wrongCheck{0x9F, 0x02, 0x41, 0x00, 0x01, 0x00, 0x9F, 0x03};
    peer.send(press + wrongCheck + Peer::pioneerFrame({0x41, 0, 2}) + Peer::pioneerFrame({0x62}));
    EXPECT_THAT(keys, ElementsAre(1, 0));
    EXPECT_EQ(peer.receive(), (Bytes{0x9F, 0x02, 0x63, 0x01, 0x05, 0x67, 0x9F, 0x03}));

    // Joined again once its link was dropped, the unit is announced again.
    link->disconnect();
    const Peer again(Make::Pioneer);
    again.authenticate();
    EXPECT_EQ(readies, 2);
}

TEST_F(Link, APioneersPinchEndsWhereItWasAndItsGoodbyeMayDropTheLink) {
    events.on(EVENT_EXTERNAL_TOUCH_DISCONNECTED, [&] { link.reset(); });
    const Peer peer(Make::Pioneer);
    peer.authenticate();
    peer.send(Peer::pioneerFrame({0x43, 0, 0, 0, 2, 1, 0x40, 0, 0x40, 0, 1, 0x20, 0, 0x7F, 0xFF}) +
              Peer::pioneerFrame({0x43, 0, 0, 0, 2, 2, 0x10, 0, 0x10, 0, 0xFF, 0x10, 0, 0x10, 0}));
    EXPECT_EQ(heard().front(), "down 430,240");
    peer.send(Peer::pioneerFrame({0x43, 0, 0, 0, 1, 2, 0x00, 0, 0x10, 0}) + Peer::pioneerFrame({0x03}) +
              peer.touchFrame(Phase::Down, 100, 100));
    EXPECT_THAT(heard(), ElementsAre("move 430,60", "cancel 430,60"));
    EXPECT_FALSE(link);
}

TEST_F(Link, APioneersSecondFingerHasLiftedOnceTheUnitCountsOne) {
    const Peer peer(Make::Pioneer);
    peer.authenticate();
    peer.send(Peer::pioneerFrame({0x43, 0, 0, 0, 2, 1, 0x40, 0, 0x40, 0, 1, 0x20, 0, 0x60, 0}));
    EXPECT_THAT(heard(), ElementsAre("down 430,240", "down 430,240 210,360"));
    // The message in which the second finger lifted was lost.
    peer.send(Peer::pioneerFrame({0x43, 0, 0, 0, 1, 2, 0x30, 0, 0x40, 0}) +
              Peer::pioneerFrame({0x43, 0, 0, 0, 0, 2, 0x20, 0, 0x40, 0}) + peer.touchFrame(Phase::Up, 200, 240));
    EXPECT_THAT(heard(), ElementsAre("cancel 430,240 210,360", "move 320,240", "up 200,240"));
}

TEST_F(Link, AJVCHasGoodTouchesAcknowledgedAndHearsOfTheVoice) {
    const Peer peer(Make::JVC);
    peer.send(Peer::jvcFrame(1, {0x10, 0x12, 1, 1, 0, 0xFD, 0x11, 0, 50}) +
              Peer::jvcFrame(2, {0x10, 0x12, 1, 1, 0, 0, 0, 50, 0xFD}) + Peer::jvcFrame(3, {0x77, 0x77}));
    EXPECT_THAT(peer.receive(), IsEmpty());
    peer.send(Peer::jvcFrame(4, {0x10, 0x12, 1, 1, 0, 0, 0}));
    peer.receive();
    peer.send(Peer::jvcFrame(127, {0x10, 0x12, 2, 1, 0x01, 0x68, 0, 50}));
    EXPECT_THAT(heard(), ElementsAre("down 430,50"));
    EXPECT_EQ(peer.receive(), (Bytes{0xFE, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0xFC}));

    link->sendVoiceBegin();
    link->sendVoiceEnd();
    EXPECT_EQ(peer.receive(), (Bytes{0xFE, 0, 0, 1, 0, 0, 0, 6, 0x90, 2, 0, 1, 0, 0, 0, 0, 0xFC} +
                               Bytes{0xFE, 0, 1, 1, 0, 0, 0, 6, 0x90, 2, 0, 0, 0, 0, 0, 0, 0xFC}));
}

/// A make whose frames show where they begin.
struct MarkedMake {
    Make make;
    /// The bytes that it takes to show it.
    size_t headerLength;
    /// Not after the escape of a Pioneer's end marker, which is then indistinguishable from a doubled byte.
    size_t lastCut;
};
struct CutOffFrame : Link, testing::WithParamInterface<MarkedMake> {};
INSTANTIATE_TEST_SUITE_P(, CutOffFrame, testing::Values(MarkedMake{Make::Pioneer, 2, 2}, MarkedMake{Make::JVC, 8, 1}));

TEST_P(CutOffFrame, TakesNoCoordinatesFromTheNext) {
    const auto [make, headerLength, lastCut] = GetParam();
    const Peer peer(make);
    peer.authenticate();
    peer.send(peer.touchFrame(Phase::Down, 100, 100));
    heard();
    const Bytes lost = peer.touchFrame(Phase::Move, 200, 100);
    for (size_t cut = headerLength; cut <= lost.size() - lastCut; ++cut) {
        peer.send(Bytes(lost.begin(), lost.begin() + cut) + peer.touchFrame(Phase::Move, 300, 100));
        EXPECT_THAT(heard(), ElementsAre("move 300,100")) << cut;
    }
}

TEST_F(Link, AClarionIsSwitchedOnHearsOfTheVoiceAndOpensItsCompanion) {
    Testing::TestDesktop desktop;
    desktop.schemes = {"cl-appmgr"};
    const Peer peer(Make::Clarion);
    link->sendVoiceBegin();
    link->sendVoiceEnd();
    EXPECT_EQ(peer.receive(), (Bytes{0xA8, 4, 0x0A, 2, 0, 0, 0, 0} + Bytes{0xAB, 4, 0x0B, 2, 0, 0, 3, 0, 1, 1, 0} +
                               Bytes{0xAB, 4, 0x0B, 2, 0, 0, 3, 0, 2, 1, 0}));

    const Bytes launch{0xA8, 4, 0x20, 2, 0, 0, 0, 0};
    peer.send(Bytes{0xA8, 4, 0x09, 2, 0, 0, 5, 0, 0, 0, 0, 3, 0} + Bytes{0xA8, 4, 0x09, 2, 0, 0, 5, 0, 0, 0, 0, 4, 0});
    // Asked again and again, the desktop would hold the application up each time.
    Bytes flood;
    for (int launches = 0; launches < 50; ++launches) {
        flood = flood + launch;
    }
    advance(999);
    peer.send(flood);
    advance(1);
    peer.send(launch);
    EXPECT_THAT(desktop.openedURLs, ElementsAre("cl-appmgr://", "cl-appmgr://"));
}

} // namespace
