#include "KTUI/internal/DesktopLoop.h"

#include "KTPlatform/RunLoop.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <ctime>

#include <sys/eventfd.h>

namespace KTUI {

namespace {

namespace RunLoop = KTPlatform::RunLoop;

/// A stop that comes again this soon is the same stop told twice: once to the process group by whoever ends the
/// session, once more by a parent script that passes it on. Only a later one means the program is stuck.
constexpr long kSameStopMs = 2000;
constexpr long kNanosecondsPerMs = 1'000'000;
constexpr long kMsPerSecond = 1000;

/// Open for the life of the process, so that a late signal never writes to a descriptor that was used again.
int wakeUpDescriptor = -1;
std::atomic<bool> signalled{false};
/// When the first stop came, on the monotonic clock, or 0 before it. The two stops of one can reach two threads at
/// once, so the first to claim it is the first.
std::atomic<long> firstStopMs{0};
static_assert(std::atomic<long>::is_always_lock_free, "a signal handler may only touch lock-free atomics");

void wakeUp() {
    eventfd_write(wakeUpDescriptor, 1);
}

long monotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * kMsPerSecond + now.tv_nsec / kNanosecondsPerMs;
}

void onSignal(int number) {
    const long now = monotonicMs();
    long first = 0;
    if (firstStopMs.compare_exchange_strong(first, now)) {
        signalled = true;
        wakeUp();
    } else if (now - first >= kSameStopMs) {
        // Ends the process as the signal would have without a handler, once this one returns.
        signal(number, SIG_DFL);
        raise(number);
    }
}

/// The first SIGINT, SIGTERM or SIGHUP asks the program to quit, and it saves as it does; one that comes a moment
/// later ends a program that is stuck. A hang-up is the terminal that started the program being closed.
void catchSignals() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    action.sa_flags = SA_RESTART;
    for (const int stop : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(stop, &action, nullptr);
    }
}

} // namespace

void runDesktopLoop(const std::function<void()>& start, const std::function<bool()>& isDone) {
    if (wakeUpDescriptor < 0) {
        wakeUpDescriptor = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    }
    signalled = false;
    firstStopMs = 0;
    catchSignals();
    start();

    QEventLoop loop;
    QTimer nextTimer;
    nextTimer.setSingleShot(true);
    nextTimer.setTimerType(Qt::PreciseTimer);
    const auto pass = [&] {
        eventfd_t count = 0;
        eventfd_read(wakeUpDescriptor, &count);
        RunLoop::runPending();
        if (signalled || isDone()) {
            loop.quit();
        } else if (const std::optional<int> waitMs = RunLoop::msUntilNextTimer()) {
            nextTimer.start(*waitMs);
        }
    };
    QSocketNotifier notifier(wakeUpDescriptor, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, pass);
    nextTimer.callOnTimeout(pass);
    RunLoop::setWakeUpHandler(wakeUp);
    loop.exec();
    RunLoop::setWakeUpHandler(nullptr);
}

} // namespace KTUI
