#include "KTPlatform/position/FixedSource.h"

namespace KTPlatform {

bool FixedSource::start(std::shared_ptr<PositionChannel> channel) {
    constexpr double kIdealDilution = 1.0;
    m_fix.speedMetresPerSecond = 0.0;
    m_fix.estimateAccuracy(kIdealDilution, kIdealDilution);
    channel->report(m_fix);
    m_repeater.start(std::move(channel), m_fix);
    return true;
}

} // namespace KTPlatform
