#include "KTUI/internal/DesktopLoop.h"

#include "KTPlatform/RunLoop.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <atomic>
#include <csignal>

#include <sys/eventfd.h>

namespace KTUI {

namespace {

namespace RunLoop = KTPlatform::RunLoop;

/// Open for the life of the process, so that a late signal never writes to a descriptor that was used again.
int wakeUpDescriptor = -1;
std::atomic<bool> signalled{false};

void wakeUp() {
    eventfd_write(wakeUpDescriptor, 1);
}

void onSignal(int) {
    signalled = true;
    wakeUp();
}

/// Each signal is caught once: a second one ends a process that is stuck.
void catchSignals() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    action.sa_flags = static_cast<int>(SA_RESTART | SA_RESETHAND);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace

void runDesktopLoop(const std::function<void()>& start, const std::function<bool()>& isDone) {
    if (wakeUpDescriptor < 0) {
        wakeUpDescriptor = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    }
    signalled = false;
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
