#include "KTUI/Path.h"

namespace KTUI {

Path& Path::arc(Point center, float radius, float fromRadians, float toRadians) {
    constexpr float kRadiansPerStep = 0.1F;
    const float sweep = toRadians - fromRadians;
    const int steps = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / kRadiansPerStep)));
    for (int step = 0; step <= steps; ++step) {
        const float angle = fromRadians + sweep * static_cast<float>(step) / static_cast<float>(steps);
        lineTo(center + Point(std::cos(angle), std::sin(angle)) * radius);
    }
    return *this;
}

} // namespace KTUI
