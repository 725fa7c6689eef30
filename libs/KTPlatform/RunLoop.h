#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <thread>

/// The main thread's timers and posted calls. run() drives them without a window. A window system with
/// a loop of its own drives them instead: it sets a wake-up handler, and whenever that fires or
/// msUntilNextTimer() has passed, it calls runPending().
///
/// The main thread is the one that started the process. Functions are safe from any thread unless noted.
namespace KTPlatform::RunLoop {

using Call = std::function<void()>;
using TimerId = std::uint64_t;

bool isMainThread();

/// Queues the call for a later pass, also from the main thread.
void post(Call call);
/// Runs the call on the main thread, at once when already there, and waits for it. False when it was
/// dropped because the loop is closed or the main thread is waiting for the caller.
bool callAndWait(Call call);

/// Ticks once every interval, of at least 1 ms; ticks missed while the loop was busy are skipped.
TimerId addTimer(int intervalMs, Call tick);
/// On the main thread no tick follows, and a tick may remove its own timer.
void removeTimer(TimerId timer);

/// One pass on the main thread: the calls posted so far, then the timers that are due. May be nested.
/// Returns whether anything ran.
bool runPending();
/// 0 when a timer is due; nothing when there is no timer.
std::optional<int> msUntilNextTimer();
/// Called on any thread, with the loop's lock held, when a call or timer is added or quit() is asked.
/// It must only signal its own loop.
void setWakeUpHandler(Call handler);

/// Runs passes on the main thread until quit().
void run();
void quit();
/// Blocks until there may be something new to do, at most for that much real time. False when the time ran out.
bool waitForWork(int timeoutMs);

/// Drops the queued calls and every later one, and lets their waiting threads go on, until open().
void close();
void open();

/// Held by the main thread while it blocks on another thread: that thread's callAndWait() fails instead
/// of deadlocking. Does nothing on other threads.
class WaitingFor {
public:
    explicit WaitingFor(std::thread::id thread);
    WaitingFor(const WaitingFor&) = delete;
    WaitingFor& operator=(const WaitingFor&) = delete;
    ~WaitingFor();

private:
    bool m_engaged;
};

/// Held by work on another thread that will report to the main thread, so that whoever drives a frozen
/// clock does not skip ahead of it.
class BackgroundWork {
public:
    BackgroundWork();
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;
    ~BackgroundWork();
};

/// Whether no call is queued and no BackgroundWork exists.
bool isIdle();

} // namespace KTPlatform::RunLoop
