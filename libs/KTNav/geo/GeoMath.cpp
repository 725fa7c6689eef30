#include "KTNav/geo/GeoMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "KTCore/math/Truncate.h"
#include "KTCore/string/String.h"

namespace KTNav::GeoMath {

namespace {

using std::numbers::pi;

/// By the micro-degree flag.
constexpr double IntegerToDegreesMantissa[] = {100000.0, 1000000.0};
constexpr float kCompassSectorDegrees = 45.0f;
constexpr const char* kImperialName = "imperial";
constexpr const char* kMetricName = "metric";

/// The projection has no value at a pole, nor for a damaged point beyond one.
double latitudeRadians(const GeoPoint& point) {
    constexpr double kLimitDegrees = 90 - 1e-9;
    return degreesToRadians(std::clamp(point.getLatitude(), -kLimitDegrees, kLimitDegrees));
}

/// Two points in radians.
struct Arc {
    Arc(const GeoPoint& from, const GeoPoint& to)
        : fromLatitude(latitudeRadians(from)), toLatitude(latitudeRadians(to)),
          longitudeChange(
              std::fmod(degreesToRadians(to.getLongitude()) - degreesToRadians(from.getLongitude()), 2 * pi)) {}

    double latitudeChange() const { return toLatitude - fromLatitude; }

    double mercatorChange() const {
        const auto mercator = [](double latitude) { return std::log(std::tan(0.5 * (pi / 2 + latitude))); };
        return mercator(toLatitude) - mercator(fromLatitude);
    }

    /// The short way round.
    double wrappedLongitudeChange() const {
        if (longitudeChange > pi) {
            return longitudeChange - 2 * pi;
        }
        return longitudeChange < -pi ? longitudeChange + 2 * pi : longitudeChange;
    }

    double fromLatitude;
    double toLatitude;
    double longitudeChange;
};

double rhumbLineAngle(const Arc& arc) {
    const double longitudeChange = arc.wrappedLongitudeChange();
    if (longitudeChange == 0.0) {
        return std::abs(arc.latitudeChange());
    }
    // Closer to a parallel than this, the slope is nothing but rounding error.
    constexpr double kSameParallelRadians = 1e-12;
    if (std::abs(arc.latitudeChange()) < kSameParallelRadians) {
        return std::cos(arc.fromLatitude) * std::abs(longitudeChange);
    }
    const double slope = arc.mercatorChange() / longitudeChange;
    return std::sqrt(1 + 1 / (slope * slope)) * std::abs(arc.latitudeChange());
}

double sphericalCosinesAngle(const Arc& arc) {
    const double cosine = std::sin(arc.fromLatitude) * std::sin(arc.toLatitude) +
                          std::cos(arc.fromLatitude) * std::cos(arc.toLatitude) * std::cos(arc.longitudeChange);
    return std::abs(cosine) < 1 ? std::acos(cosine) : 0.0;
}

double equirectangularAngle(const Arc& arc) {
    return std::hypot(arc.longitudeChange * std::cos((arc.fromLatitude + arc.toLatitude) / 2), arc.latitudeChange());
}

} // namespace

double calcDistance(const GeoPoint& from, const GeoPoint& to, DistanceFormula formula) {
    const Arc arc(from, to);
    if (arc.latitudeChange() == 0.0 && arc.longitudeChange == 0.0) {
        return 0.0;
    }
    switch (formula) {
    case DistanceFormula::RhumbLine:
        return kEarthRadiusMetres * rhumbLineAngle(arc);
    case DistanceFormula::SphericalCosines:
        return kEarthRadiusMetres * sphericalCosinesAngle(arc);
    case DistanceFormula::Equirectangular:
        return kEarthRadiusMetres * equirectangularAngle(arc);
    }
    return 0.0;
}

double calcAzimuth(const GeoPoint& from, const GeoPoint& to) {
    const Arc arc(from, to);
    const double azimuth = std::atan2(arc.wrappedLongitudeChange(), arc.mercatorChange());
    return azimuth < 0 ? azimuth + 2 * pi : azimuth;
}

float calcHeading(const GeoPoint& from, const GeoPoint& to) {
    return static_cast<float>(radiansToDegrees(calcAzimuth(from, to)));
}

double lerpAngle(double from, double to, double fraction) {
    return std::atan2(std::lerp(std::sin(from), std::sin(to), fraction),
                      std::lerp(std::cos(from), std::cos(to), fraction));
}

int compareDistances(double first, double second) {
    return (first > second) - (first < second);
}

int headingToCardinalDirection(float headingDegrees) {
    const float turned = std::fmod(headingDegrees + kCompassSectorDegrees / 2, static_cast<float>(kFullCircleDegrees));
    return static_cast<int>(turned / kCompassSectorDegrees);
}

const char* unitSystemToString(UnitSystem system) {
    return system == UnitSystem::Metric ? kMetricName : kImperialName;
}

UnitSystem stringToUnitSystem(const char* text) {
    if (KTCore::String::icmp(text, kImperialName) == 0) {
        return UnitSystem::Imperial;
    }
    return KTCore::String::icmp(text, kMetricName) == 0 ? UnitSystem::Metric : UnitSystem::Unknown;
}

int deg2int(double degrees, bool microDegrees) {
    const double scale = IntegerToDegreesMantissa[microDegrees];
    const double scaled = degrees * scale;
    // For a value that lies on the grid, the product can fall a hair short. Truncating that would move a stored point
    // by one step each time it is read and written.
    const double nearest = std::round(scaled);
    return KTCore::truncateToInt32(nearest / scale == degrees ? nearest : scaled);
}

double int2deg(int value, bool microDegrees) {
    return value / IntegerToDegreesMantissa[microDegrees];
}

} // namespace KTNav::GeoMath
