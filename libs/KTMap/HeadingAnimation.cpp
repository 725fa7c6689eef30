#include "KTMap/HeadingAnimation.h"

#include "KTCore/math/Math.h"
#include "KTCore/system/Time.h"
#include "KTNav/geo/GeoMath.h"

#include <numbers>

namespace KTNav {

void HeadingAnimation::jumpTo(float heading) {
    m_current = heading;
    m_target = heading;
}

void HeadingAnimation::turnTo(float heading) {
    if (heading == m_target) {
        return;
    }
    m_target = heading;
    m_start = m_current;
    m_startTimeMs = KTCore::currentTimeMilliseconds();
}

bool HeadingAnimation::step() {
    if (!isRunning()) {
        return false;
    }
    const float progress = static_cast<float>(KTCore::millisecondsSince(m_startTimeMs)) / kDurationMs;
    if (progress >= 1) {
        m_current = m_target;
        return true;
    }
    const double angle =
        GeoMath::lerpAngle(m_start, m_target, KTCore::Math::Float::Interpolator::hermite(0, 1, progress));
    m_current = static_cast<float>(angle < 0 ? angle + 2 * std::numbers::pi : angle);
    return true;
}

} // namespace KTNav
