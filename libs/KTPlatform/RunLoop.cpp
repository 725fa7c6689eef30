#include "KTPlatform/RunLoop.h"

#include "KTPlatform/Clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <unistd.h>

namespace KTPlatform::RunLoop {
namespace {

struct PostedCall {
    Call call;
    /// The thread that waits for this call, if any.
    std::thread::id waiter;
};

struct Timer {
    int intervalMs;
    std::int64_t dueMs;
    /// Shared, so that a tick can remove its own timer.
    std::shared_ptr<Call> tick;
};

/// Calls and ticks are always run and destroyed outside the lock: both may come back to the loop.
struct Loop {
    void wakeUp() {
        signalled = true;
        changed.notify_all();
        if (wakeUpHandler) {
            wakeUpHandler();
        }
    }

    bool accepts(std::thread::id waiter) const {
        return !closed && std::find(awaited.begin(), awaited.end(), waiter) == awaited.end();
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::list<PostedCall> calls;
    std::map<TimerId, Timer> timers;
    std::vector<std::thread::id> awaited;
    Call wakeUpHandler;
    TimerId lastTimer = 0;
    int backgroundWork = 0;
    bool signalled = false;
    bool closed = false;
    std::atomic<bool> quitAsked{false};
};

Loop& loop() {
    // Never destroyed: threads may still post while the process exits.
    static Loop& instance = *new Loop();
    return instance;
}

void enqueue(PostedCall posted) {
    const std::lock_guard lock(loop().mutex);
    if (loop().accepts(posted.waiter)) {
        loop().calls.push_back(std::move(posted));
        loop().wakeUp();
    }
}

std::size_t beginPass() {
    const std::lock_guard lock(loop().mutex);
    loop().signalled = false;
    return loop().calls.size();
}

Call takeCall() {
    const std::lock_guard lock(loop().mutex);
    if (loop().calls.empty()) {
        return {};
    }
    Call call = std::exchange(loop().calls.front().call, nullptr);
    loop().calls.pop_front();
    return call;
}

std::vector<TimerId> dueTimers(std::int64_t nowMs) {
    const std::lock_guard lock(loop().mutex);
    std::vector<TimerId> due;
    for (const auto& [id, timer] : loop().timers) {
        if (timer.dueMs <= nowMs) {
            due.push_back(id);
        }
    }
    std::stable_sort(due.begin(), due.end(),
                     [](TimerId a, TimerId b) { return loop().timers.at(a).dueMs < loop().timers.at(b).dueMs; });
    return due;
}

/// Null when an earlier tick removed the timer, or ran it in a nested pass.
std::shared_ptr<Call> takeTick(TimerId id, std::int64_t nowMs) {
    const std::lock_guard lock(loop().mutex);
    const auto found = loop().timers.find(id);
    if (found == loop().timers.end() || found->second.dueMs > nowMs) {
        return nullptr;
    }
    Timer& timer = found->second;
    const std::int64_t missedTicks = (nowMs - timer.dueMs) / timer.intervalMs;
    timer.dueMs += (missedTicks + 1) * timer.intervalMs;
    return timer.tick;
}

/// Takes out the queued calls that the loop would no longer accept.
std::list<PostedCall> takeRefusedCalls() {
    std::list<PostedCall> refused;
    std::list<PostedCall>& calls = loop().calls;
    for (auto next = calls.begin(); next != calls.end();) {
        const auto posted = next++;
        if (!loop().accepts(posted->waiter)) {
            refused.splice(refused.end(), calls, posted);
        }
    }
    return refused;
}

} // namespace

bool isMainThread() {
    static thread_local const bool isMain = gettid() == getpid();
    return isMain;
}

void post(Call call) {
    enqueue({std::move(call), {}});
}

bool callAndWait(Call call) {
    if (isMainThread()) {
        call();
        return true;
    }
    // The promise is kept when the posted call is destroyed, whether it has run or was dropped.
    std::promise<void> gone;
    std::future<void> whenGone = gone.get_future();
    bool ran = false;
    std::shared_ptr<void> notice(nullptr, [gone = std::move(gone)](void*) mutable { gone.set_value(); });
    enqueue({[&call, &ran, notice = std::move(notice)] {
                 call();
                 ran = true;
             },
             std::this_thread::get_id()});
    whenGone.wait();
    return ran;
}

TimerId addTimer(int intervalMs, Call tick) {
    intervalMs = std::max(intervalMs, 1);
    Timer timer{intervalMs, Clock::monotonicMs() + intervalMs, std::make_shared<Call>(std::move(tick))};
    const std::lock_guard lock(loop().mutex);
    loop().timers.emplace(++loop().lastTimer, std::move(timer));
    loop().wakeUp();
    return loop().lastTimer;
}

void removeTimer(TimerId timer) {
    std::unique_lock lock(loop().mutex);
    const auto removed = loop().timers.extract(timer);
    lock.unlock();
}

bool runPending() {
    bool ran = false;
    for (std::size_t remaining = beginPass(); remaining > 0; --remaining) {
        if (const Call call = takeCall()) {
            call();
            ran = true;
        }
    }
    const std::int64_t nowMs = Clock::monotonicMs();
    for (const TimerId id : dueTimers(nowMs)) {
        if (const std::shared_ptr<Call> tick = takeTick(id, nowMs)) {
            (*tick)();
            ran = true;
        }
    }
    return ran;
}

std::optional<int> msUntilNextTimer() {
    const std::int64_t nowMs = Clock::monotonicMs();
    const std::lock_guard lock(loop().mutex);
    const auto next = std::min_element(loop().timers.begin(), loop().timers.end(),
                                       [](const auto& a, const auto& b) { return a.second.dueMs < b.second.dueMs; });
    if (next == loop().timers.end()) {
        return std::nullopt;
    }
    return static_cast<int>(std::clamp<std::int64_t>(next->second.dueMs - nowMs, 0, next->second.intervalMs));
}

void setWakeUpHandler(Call handler) {
    const std::lock_guard lock(loop().mutex);
    loop().wakeUpHandler.swap(handler);
    loop().wakeUp();
}

void run() {
    while (true) {
        runPending();
        if (loop().quitAsked.exchange(false)) {
            return;
        }
        waitForWork(msUntilNextTimer().value_or(std::numeric_limits<int>::max()));
    }
}

void quit() {
    const std::lock_guard lock(loop().mutex);
    loop().quitAsked = true;
    loop().wakeUp();
}

bool waitForWork(int timeoutMs) {
    std::unique_lock lock(loop().mutex);
    return loop().changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [] { return loop().signalled; });
}

void close() {
    std::unique_lock lock(loop().mutex);
    loop().closed = true;
    const std::list<PostedCall> dropped = takeRefusedCalls();
    lock.unlock();
}

void open() {
    const std::lock_guard lock(loop().mutex);
    loop().closed = false;
}

WaitingFor::WaitingFor(std::thread::id thread) : m_engaged(isMainThread() && thread != std::thread::id()) {
    if (m_engaged) {
        std::unique_lock lock(loop().mutex);
        loop().awaited.push_back(thread);
        const std::list<PostedCall> dropped = takeRefusedCalls();
        lock.unlock();
    }
}

WaitingFor::~WaitingFor() {
    if (m_engaged) {
        const std::lock_guard lock(loop().mutex);
        loop().awaited.pop_back();
    }
}

BackgroundWork::BackgroundWork() {
    const std::lock_guard lock(loop().mutex);
    ++loop().backgroundWork;
}

BackgroundWork::~BackgroundWork() {
    const std::lock_guard lock(loop().mutex);
    --loop().backgroundWork;
    loop().wakeUp();
}

bool isIdle() {
    const std::lock_guard lock(loop().mutex);
    return loop().calls.empty() && loop().backgroundWork == 0;
}

} // namespace KTPlatform::RunLoop
