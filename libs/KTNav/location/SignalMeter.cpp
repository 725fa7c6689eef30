#include "KTNav/location/SignalMeter.h"

#include <algorithm>

#include "KTCore/event/EventManager.h"
#include "KTNav/NavEvents.h"
#include "KTPlatform/Clock.h"

namespace KTNav {

using KTPlatform::Clock::monotonicMs;

namespace {

constexpr int kWeakestBars = 1;
constexpr int kStartingBars = 2;
/// Each one that the ratio reaches adds a bar.
constexpr float kBarThresholds[] = {0.1f, 0.4f, 0.625f, 0.85f};

constexpr float kHistoryWeight = 0.65f;
constexpr float kNewFixWeight = 0.35f;
constexpr float kFadeFactor = 0.7f;
constexpr float kNegligibleRatio = 0.05f;
constexpr float kPercent = 100.0f;

constexpr int kCheckIntervalMs = 2000;
constexpr int kLongestFixIntervalMs = 5000;
constexpr int kOverdueMs = 2000;

} // namespace

int SignalMeter::barsForRatio(float ratio) {
    const auto reached = [ratio](float threshold) { return ratio >= threshold; };
    return kWeakestBars + static_cast<int>(std::ranges::count_if(kBarThresholds, reached));
}

void SignalMeter::start() {
    m_bars = kStartingBars;
    m_ratio = 0.0f;
    m_nextFixDueMs.reset();
    m_timer.start(kCheckIntervalMs, [this] { fadeIfSilent(); });
}

void SignalMeter::stop() {
    m_bars = 0;
    m_ratio = 0.0f;
    m_timer.stop();
    announce();
}

void SignalMeter::addFix(float accuracyRatio, int intervalMs) {
    if (m_timer.isRunning()) {
        m_nextFixDueMs = monotonicMs() + std::clamp(intervalMs, 0, kLongestFixIntervalMs);
        setRatio(m_ratio * kHistoryWeight + accuracyRatio * kNewFixWeight);
    }
}

void SignalMeter::fadeIfSilent() {
    if (m_nextFixDueMs && monotonicMs() - *m_nextFixDueMs <= kOverdueMs) {
        return;
    }
    m_nextFixDueMs.reset();
    if (m_bars != kWeakestBars) {
        setRatio(m_ratio * kFadeFactor);
    }
}

void SignalMeter::setRatio(float ratio) {
    m_ratio = ratio < kNegligibleRatio ? 0.0f : ratio;
    m_bars = barsForRatio(m_ratio);
    announce();
}

void SignalMeter::announce() const {
    KTCore::EventManager::broadcastEvent(EVENT_SIGNAL_STRENGTH_CHANGED, m_bars, static_cast<long>(m_ratio * kPercent));
}

} // namespace KTNav
