#include "KTCore/system/ScopedTimer.h"

namespace KTCore {

void ScopedTimer::start(int intervalMs, std::function<void()> action) {
    m_timer = makeRef<Timer>(intervalMs, [action = std::move(action)](Timer*) { action(); });
}

void ScopedTimer::startOnce(int delayMs, std::function<void()> action) {
    start(delayMs, [this, action = std::move(action)] {
        stop();
        action();
    });
}

} // namespace KTCore
