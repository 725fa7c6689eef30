#include "KTCore/Core.h"
#include "KTCore/Errors.h"
#include "KTCore/stream/MemoryStream.h"
#include "KTCore/system/DateTime.h"
#include "KTCore/system/MainThread.h"
#include "KTCore/system/Platform.h"
#include "KTCore/system/ScopedTimer.h"
#include "KTCore/system/Semaphore.h"
#include "KTCore/system/Thread.h"
#include "KTCore/system/Time.h"
#include "KTPlatform/Clock.h"
#include "KTPlatform/RunLoop.h"
#include "KTPlatform/Storage.h"
#include "tests/support/core/CoreFixture.h"

#include <gmock/gmock.h>

#include <climits>

namespace {

using namespace KTCore;
using testing::ElementsAre;
namespace RunLoop = KTPlatform::RunLoop;

using System = Testing::CoreFixture;

class Worker : public Thread {
public:
    explicit Worker(std::function<void()> body) : m_body(std::move(body)) {}

private:
    int run() override {
        m_body();
        return getCurrent() == this ? ERROR_NONE : ERROR_FAILED;
    }

    std::function<void()> m_body;
};

TEST_F(System, TimersTickAtTheirMomentsAndMayEndThemselves) {
    const int start = currentTimeMilliseconds();
    std::vector<int> moments;
    const auto note = [&] { moments.push_back(millisecondsSince(start)); };
    ScopedTimer repeating;
    ScopedTimer never;
    auto once = std::make_unique<ScopedTimer>();
    repeating.start(400, note);
    once->startOnce(500, [&] {
        once.reset();
        never.stop();
        note();
    });
    never.start(500, note);
    advance(1200);
    EXPECT_THAT(moments, ElementsAre(400, 500, 800, 1200));

    moments.clear();
    KTPlatform::Clock::advance(1300);
    advance(300);
    EXPECT_THAT(moments, ElementsAre(2500, 2800)) << "missed ticks are skipped";
}

TEST_F(System, TheLoopRunsWithoutAWindowOnTheRealClock) {
    KTPlatform::Clock::resume();
    ObjectRef<Timer> timer;
    const auto worker = makeRef<Worker>([&] {
        timer = makeRef<Timer>(1, [](Timer*) {
            EXPECT_TRUE(isMainThread());
            RunLoop::quit();
        });
    });
    worker->start();
    RunLoop::run();
    worker->wait();
}

TEST_F(System, CallsReachTheMainThreadInOrderAndRunInlineThere) {
    std::string calls;
    executeCallbackOnMainThread([&] { calls += 'a'; });
    EXPECT_EQ(calls, "a");
    const auto worker = makeRef<Worker>([&] {
        executeCallbackOnMainThread([&] { calls += 'b'; });
        executeCallbackOnMainThread([&] { calls += isMainThread() ? 'c' : '?'; }, true);
        EXPECT_EQ(calls, "abc");
    });
    worker->start();
    waitUntil([&] { return !worker->isRunning(); });
    EXPECT_EQ(worker->getResult(), ERROR_NONE);
}

TEST_F(System, NeitherAJoinNorShutdownDeadlocksOnAThreadThatWaitsForTheMainThread) {
    const auto worker = makeRef<Worker>([] {
        EXPECT_FALSE(RunLoop::callAndWait([] {}));
        EXPECT_FALSE(RunLoop::callAndWait([] {}));
    });
    const auto startAndLetItBlock = [&] {
        RunLoop::runPending();
        ASSERT_EQ(worker->start(), ERROR_NONE);
        ASSERT_TRUE(RunLoop::waitForWork(INT_MAX));
    };
    startAndLetItBlock();
    EXPECT_EQ(worker->stop(Thread::kWaitForever), ERROR_NONE);

    startAndLetItBlock();
    KTCore::shutdown();
    waitUntil([&] { return !worker->isRunning(); });
}

TEST_F(System, AThreadOutlivesItsOwnerAndStartsOnlyOnce) {
    Semaphore proceed;
    auto token = std::make_shared<int>();
    const std::weak_ptr<int> threadAlive = token;
    auto worker = makeRef<Worker>([&proceed, token = std::move(token)] { proceed.get(); });
    EXPECT_EQ(worker->lock(), ERROR_NOT_RUNNING);
    EXPECT_EQ(worker->start(), ERROR_NONE);
    EXPECT_EQ(worker->start(), ERROR_ALREADY_RUNNING);
    worker->stop(Thread::kDoNotWait);
    EXPECT_EQ(worker->getState(), Thread::State::Stopping);
    worker.null();
    EXPECT_FALSE(threadAlive.expired());
    proceed.put();
    waitUntil([&] { return threadAlive.expired(); });
    EXPECT_EQ(proceed.get(1), ERROR_TIMEOUT);
}

TEST_F(System, MillisecondsDifferRightlyAcrossTheWrapAndAreNeverZero) {
    KTPlatform::Clock::advance(INT_MAX - currentTimeMilliseconds());
    const int beforeWrap = currentTimeMilliseconds();
    KTPlatform::Clock::advance(10);
    EXPECT_EQ(millisecondsSince(beforeWrap), 10);
    KTPlatform::Clock::advance(-std::int64_t{currentTimeMilliseconds()});
    EXPECT_NE(currentTimeMilliseconds(), 0);
}

TEST_F(System, DatesSplitAndPrintInTheLocalZone) {
    using enum DateTime::Format;
    advance(5000);
    const DateTime now = DateTime::getCurrent();
    EXPECT_EQ(now.toString(None, Short), "12:00 PM");
    EXPECT_EQ(now.toString(Short, None), "6/15/24");
    EXPECT_EQ(now.toString(Medium, Medium), "Jun 15, 2024 12:00:05 PM");
    EXPECT_EQ(now.toString(Long, None), "June 15, 2024");
    EXPECT_EQ(now.toString(Full, None), "Saturday, June 15, 2024");
    EXPECT_EQ(now.differenceInDays(DateTime(now.getAbsoluteTime() - 86399)), 0);

    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    tzset();
    DateTime::Gregorian local;
    now.toGregorian(local);
    EXPECT_EQ(local.hour, 8);
    EXPECT_TRUE(local.daylightSaving);
    EXPECT_EQ(DateTime(local), now);
    setenv("TZ", "UTC", 1);
    tzset();
}

TEST_F(System, TheDeviceIdentifierIsKeptForEachInstallation) {
    const String identifier = getDeviceUUID();
    EXPECT_THAT(identifier.str(), testing::MatchesRegex("[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}"));
    std::filesystem::create_directory(home() / "moved");
    std::filesystem::rename(home() / "Library", home() / "moved/Library");
    KTPlatform::Storage::setHomeDirectory(home() / "moved");
    EXPECT_EQ(getDeviceUUID(), identifier);
    KTPlatform::Storage::setHomeDirectory(home() / "other");
    EXPECT_NE(getDeviceUUID(), identifier);
}

TEST_F(System, TheNewestConsoleDelegateHearsFirstAndMayEndTheChain) {
    const Testing::LogCapture older;
    const Testing::LogCapture newer;
    MemoryStream reply("whole reply");
    reply.seekBegin(6);
    Console::setFilter("muted", false);

    Console::print("Muted", "hidden");
    Console::print(nullptr, "plain %d", 1);
    Console::printError("App", "code %d of %s", 2, "three");
    Console::printErrorAt("XML", "a.xml", 12, "bad");
    Console::print("Net", &reply);

    EXPECT_THAT(newer.lines(), ElementsAre("plain 1", "App: error: code 2 of three", "XML: a.xml(12): error: bad",
                                           "Net: whole reply"));
    EXPECT_EQ(older.text(), "");
    EXPECT_EQ(reply.getPosition(), 6);
}

} // namespace
