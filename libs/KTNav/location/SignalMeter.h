#pragma once

#include <cstdint>
#include <optional>

#include "KTCore/system/ScopedTimer.h"

namespace KTNav {

/// Smooths the accuracy of the sensor's fixes into bars, lets them fade while the sensor is silent, and announces
/// EVENT_SIGNAL_STRENGTH_CHANGED.
class SignalMeter {
public:
    static int barsForRatio(float ratio);

    void start();
    /// Announces no bars.
    void stop();

    /// The interval is the time since the previous fix, and so when the next can be expected. Ignored while stopped.
    void addFix(float accuracyRatio, int intervalMs);

    int getBars() const { return m_bars; }
    float getRatio() const { return m_ratio; }

private:
    void fadeIfSilent();
    void setRatio(float ratio);
    void announce() const;

    int m_bars = 0;
    float m_ratio = 0.0f;
    /// Nothing while no fix is expected.
    std::optional<int64_t> m_nextFixDueMs;
    KTCore::ScopedTimer m_timer;
};

} // namespace KTNav
