#pragma once

#include "KTCore/math/Fixed.h"

#include <cmath>
#include <numbers>

// clang-format off
namespace KTCore::Math::Integer {

constexpr int min(int a, int b) { return b < a ? b : a; }
constexpr int max(int a, int b) { return a < b ? b : a; }
constexpr unsigned min(unsigned a, unsigned b) { return b < a ? b : a; }
constexpr unsigned max(unsigned a, unsigned b) { return a < b ? b : a; }
constexpr int abs(int value) { return value < 0 ? static_cast<int>(0u - static_cast<unsigned>(value)) : value; }
/// The lower bound wins when the bounds cross.
constexpr int clamp(int value, int lower, int upper) { return max(lower, min(upper, value)); }
/// Wraps at 32 bits. The exponent is 0 or more.
int pow(int base, int exponent);
/// The smallest power of two not below the value; 0 for 0 and where none fits.
unsigned nextpow2(unsigned value);
/// Both ends included.
int random(int lowest, int highest);

} // namespace KTCore::Math::Integer

/// Single precision throughout: some thresholds depend on it.
namespace KTCore::Math::Float {

inline constexpr float kRadiansPerDegree = 0.017453292f;
inline constexpr float kDegreesPerRadian = 57.295776f;

inline float sqrt(float value) { return std::sqrt(value); }
inline float pow(float base, float exponent) { return std::pow(base, exponent); }
inline float mod(float value, float divisor) { return std::fmod(value, divisor); }
inline float abs(float value) { return std::fabs(value); }
inline float floor(float value) { return std::floor(value); }
inline float ceil(float value) { return std::ceil(value); }
inline float sin(float radians) { return static_cast<float>(std::sin(double{radians})); }
inline float cos(float radians) { return static_cast<float>(std::cos(double{radians})); }
inline float tan(float radians) { return static_cast<float>(std::tan(double{radians})); }
inline float log(float value) { return static_cast<float>(std::log(double{value})); }
constexpr float min(float a, float b) { return b < a ? b : a; }
constexpr float max(float a, float b) { return a < b ? b : a; }
/// The lower bound wins when the bounds cross.
constexpr float clamp(float value, float lower, float upper) { return max(lower, min(upper, value)); }
constexpr float deg2rad(float degrees) { return degrees * kRadiansPerDegree; }
constexpr float rad2deg(float radians) { return radians * kDegreesPerRadian; }
/// Into [0, 360), in steps of 360/65536 degree.
float angleNormalize360(float degrees);
/// Into (-180, 180].
float angleNormalize180(float degrees);
inline float angleDelta(float a, float b) { return angleNormalize180(a - b); }

namespace Interpolator {
constexpr float linear(float a, float b, float t) { return (1 - t) * a + t * b; }
/// Eases in and out; t is not clamped.
constexpr float hermite(float a, float b, float t) { return linear(a, b, t * t * (3 - 2 * t)); }
} // namespace Interpolator

} // namespace KTCore::Math::Float

namespace KTCore::Math::Double {

inline constexpr double kRadiansPerDegree = std::numbers::pi / 180;
inline constexpr double kDegreesPerRadian = 180 / std::numbers::pi;

inline double sqrt(double value) { return std::sqrt(value); }
inline double sin(double radians) { return std::sin(radians); }
inline double cos(double radians) { return std::cos(radians); }
inline double tan(double radians) { return std::tan(radians); }
inline double acos(double value) { return std::acos(value); }
inline double atan(double value) { return std::atan(value); }
inline double atan2(double y, double x) { return std::atan2(y, x); }
inline double pow(double base, double exponent) { return std::pow(base, exponent); }
inline double log(double value) { return std::log(value); }
inline double exp(double value) { return std::exp(value); }
inline double floor(double value) { return std::floor(value); }
inline double ceil(double value) { return std::ceil(value); }
inline double abs(double value) { return std::fabs(value); }
constexpr double min(double a, double b) { return b < a ? b : a; }
constexpr double max(double a, double b) { return a < b ? b : a; }
constexpr double deg2rad(double degrees) { return degrees * kRadiansPerDegree; }
constexpr double rad2deg(double radians) { return radians * kDegreesPerRadian; }
/// Wraps the value into [lower, upper). Mind the order: the upper bound comes first.
double normalize(double value, double upper, double lower);

} // namespace KTCore::Math::Double
// clang-format on

namespace KTCore::Math::Fixed {

/// One of 1001 even steps from lowest to highest.
ktFixed random(ktFixed lowest, ktFixed highest);

} // namespace KTCore::Math::Fixed
