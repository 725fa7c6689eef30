#include "KTCore/math/Math.h"

#include <bit>
#include <cstdlib>
#include <limits>

namespace KTCore::Math {
namespace {

constexpr float kFullCircleDegrees = 360;
constexpr float kAngleSteps = 65536;

} // namespace

int Integer::pow(int base, int exponent) {
    unsigned power = 1;
    for (int step = 0; step < exponent; ++step) {
        power *= static_cast<unsigned>(base);
    }
    return static_cast<int>(power);
}

unsigned Integer::nextpow2(unsigned value) {
    constexpr unsigned kLargestPower = std::bit_floor(std::numeric_limits<unsigned>::max());
    return value == 0 || value > kLargestPower ? 0 : std::bit_ceil(value);
}

int Integer::random(int lowest, int highest) {
    const unsigned choices = static_cast<unsigned>(highest) - static_cast<unsigned>(lowest) + 1;
    const unsigned offset = choices == 0 ? arc4random() : arc4random_uniform(choices);
    return static_cast<int>(static_cast<unsigned>(lowest) + offset);
}

float Float::angleNormalize360(float degrees) {
    const auto step = static_cast<std::uint16_t>(truncateToInt32(degrees * (kAngleSteps / kFullCircleDegrees)));
    return static_cast<float>(step) * (kFullCircleDegrees / kAngleSteps);
}

float Float::angleNormalize180(float degrees) {
    const float angle = angleNormalize360(degrees);
    return angle > kFullCircleDegrees / 2 ? angle - kFullCircleDegrees : angle;
}

double Double::normalize(double value, double upper, double lower) {
    const double range = upper - lower;
    const double offset = value - lower;
    return offset - std::floor(offset / range) * range + lower;
}

ktFixed Fixed::random(ktFixed lowest, ktFixed highest) {
    const ktFixed step = KTX_ITOX(Integer::random(0, KTX_XTOI(KTXC_1000)));
    return lowest + (highest - lowest) * (step / KTXC_1000);
}

} // namespace KTCore::Math
