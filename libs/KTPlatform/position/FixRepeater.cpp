#include "KTPlatform/position/FixRepeater.h"

namespace KTPlatform {

namespace {

constexpr int kRepeatIntervalMs = 1000;

} // namespace

void FixRepeater::start(std::shared_ptr<PositionChannel> channel, PositionFix fix) {
    stop();
    fix.ageMs = 0;
    m_timer = RunLoop::addTimer(kRepeatIntervalMs, [channel = std::move(channel), fix] { channel->report(fix); });
}

void FixRepeater::stop() {
    if (m_timer) {
        RunLoop::removeTimer(*m_timer);
        m_timer.reset();
    }
}

} // namespace KTPlatform
