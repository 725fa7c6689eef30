#include "KTNav/log/GuidanceLogFormat.h"

#include "KTCore/math/Math.h"
#include "KTCore/math/Truncate.h"
#include "KTNav/geo/GeoMath.h"

#include <algorithm>

namespace KTNav::GuidanceLogFormat {

namespace {

constexpr float kStepsPerDegree = 128;
constexpr float kStepsPerMetrePerSecond = 256;
constexpr float kHighestSpeed = 127;

int16_t truncateToInt16(double value) {
    return static_cast<int16_t>(std::clamp<int32_t>(KTCore::truncateToInt32(value), INT16_MIN, INT16_MAX));
}

double roundCoordinate(double degrees) {
    return GeoMath::int2deg(GeoMath::deg2int(degrees));
}

} // namespace

int16_t degreesToFixed16(float degrees) {
    return truncateToInt16(KTCore::Math::Float::angleNormalize180(degrees) * kStepsPerDegree);
}

float fixed16ToDegrees180(int16_t value) {
    return static_cast<float>(value) / kStepsPerDegree;
}

float fixed16ToDegrees360(int16_t value) {
    const float degrees = fixed16ToDegrees180(value);
    return degrees < 0 ? degrees + static_cast<float>(GeoMath::kFullCircleDegrees) : degrees;
}

int16_t speedToFixed(float metresPerSecond) {
    return truncateToInt16(std::clamp(metresPerSecond, -kHighestSpeed, kHighestSpeed) * kStepsPerMetrePerSecond);
}

float fixedToSpeed(int16_t value) {
    return static_cast<float>(value) / kStepsPerMetrePerSecond;
}

int16_t accuracyToFixed(double metres) {
    return truncateToInt16(metres);
}

Location roundToLogPrecision(const Location& fix) {
    Location rounded = fix;
    rounded.setPoint({roundCoordinate(fix.getLatitude()), roundCoordinate(fix.getLongitude())});
    rounded.setSpeed(fixedToSpeed(speedToFixed(fix.getSpeed())));
    rounded.setHeading(fixed16ToDegrees360(degreesToFixed16(fix.getHeading())));
    rounded.setAccuracy(accuracyToFixed(fix.getHorizontalAccuracy()), accuracyToFixed(fix.getVerticalAccuracy()));
    return rounded;
}

} // namespace KTNav::GuidanceLogFormat
