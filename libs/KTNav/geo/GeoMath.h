#pragma once

#include "KTNav/geo/GeoPoint.h"

/// Distances and bearings on a spherical earth, and the conversions between units.
namespace KTNav::GeoMath {

enum class UnitSystem : int { Unknown = -1, Imperial = 0, Metric = 1 };
enum class UnitType : int { Feet = 0, Miles = 1, Meters = 2, Kilometers = 3 };
enum class DistanceFormula : int { RhumbLine = 0, SphericalCosines = 1, Equirectangular = 2 };

inline constexpr double kEarthRadiusMetres = 6378137.0;
inline constexpr double kEarthCircumferenceMetres = 40076500.0;
inline constexpr double kMetresPerMile = 1609.344;
inline constexpr double kSecondsPerHour = 3600.0;
inline constexpr double kFullCircleDegrees = 360.0;
inline constexpr double kHalfCircleDegrees = kFullCircleDegrees / 2;

/// By UnitType: the value above which a distance is shown in the next larger unit.
inline constexpr double UnitTypeThresholds[] = {528.0, 0.0, 100.0, 0.0};
constexpr double getUnitThreshold(UnitType unit) {
    return UnitTypeThresholds[static_cast<int>(unit)];
}

/// Metres; 0 for an unknown formula.
double calcDistance(const GeoPoint& from, const GeoPoint& to, DistanceFormula formula = DistanceFormula::RhumbLine);
/// The rhumb line's bearing in radians, clockwise from north, from 0 up to 2π.
double calcAzimuth(const GeoPoint& from, const GeoPoint& to);
/// calcAzimuth() in degrees.
float calcHeading(const GeoPoint& from, const GeoPoint& to);
/// The angle that lies the fraction of the way between two others, the short way round. Radians, in (-π, π].
double lerpAngle(double from, double to, double fraction);
/// 1, 0 or -1 as the first is longer, equal or shorter.
int compareDistances(double first, double second);
/// The compass sector: 0 north, 1 north-east, and so on to 7 north-west.
int headingToCardinalDirection(float headingDegrees);

/// "imperial" or "metric".
const char* unitSystemToString(UnitSystem system);
/// Ignores case; UnitSystem::Unknown for any other text.
UnitSystem stringToUnitSystem(const char* text);

/// Degrees × 100000, or × 1000000 for micro-degrees, truncated toward zero.
int deg2int(double degrees, bool microDegrees = false);
double int2deg(int value, bool microDegrees = false);

/// The same meridian, written less than half a circle from the reference: across the 180th meridian a point a few
/// metres away is written a few metres away, not most of the way round the earth.
constexpr double longitudeBeside(double longitude, double reference) {
    if (longitude - reference > kHalfCircleDegrees) {
        return longitude - kFullCircleDegrees;
    }
    return longitude - reference < -kHalfCircleDegrees ? longitude + kFullCircleDegrees : longitude;
}

constexpr double degreesToRadians(double degrees) {
    return degrees * 0.017453292519943295;
}
constexpr double radiansToDegrees(double radians) {
    return radians * 57.295776;
}
constexpr double metersToDegrees(double metres) {
    return metres / kEarthCircumferenceMetres * kFullCircleDegrees;
}
constexpr double degreesToMeters(double degrees) {
    return degrees / kFullCircleDegrees * kEarthCircumferenceMetres;
}
constexpr double metersToFeet(double metres) {
    return metres * 3.28083989501312;
}
constexpr double feetToMiles(double feet) {
    return feet * 0.000189393939393939;
}
constexpr double metersToMiles(double metres) {
    return metres * 0.000621371192237334;
}
constexpr double milesToMeters(double miles) {
    return miles * kMetresPerMile;
}
constexpr double metersToKilometers(double metres) {
    return metres * 0.001;
}
constexpr double metersPerSecondToMilesPerHour(double speed) {
    return metersToMiles(speed) * kSecondsPerHour;
}
constexpr double milesPerHourToMetersPerSecond(double speed) {
    return milesToMeters(speed) / kSecondsPerHour;
}
constexpr double kilometersPerHourToMilesPerHour(double speed) {
    return speed * 0.621371192;
}
constexpr double milesPerHourToKilometersPerHour(double speed) {
    return speed * 1.609344;
}

} // namespace KTNav::GeoMath
