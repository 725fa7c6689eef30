#include "app/core/NightTime.h"

#include "KTCore/math/Math.h"
#include "KTNav/location/LocationManager.h"
#include "KTPlatform/Clock.h"

#include <ctime>

namespace {

using KTCore::Math::Double::deg2rad;
using KTCore::Math::Double::rad2deg;

constexpr int kSecondsPerHour = 3600;
constexpr int kHoursPerDay = 24;
constexpr int kSecondsPerDay = kHoursPerDay * kSecondsPerHour;
constexpr int kBeforeTheDay = -1;
constexpr int kAfterTheDay = kSecondsPerDay + 1;
constexpr double kFullCircle = 360;
constexpr double kQuadrant = 90;
constexpr double kDegreesPerHour = kFullCircle / kHoursPerDay;
/// The sun's upper edge touches the horizon, refraction included.
constexpr double kZenithDegrees = 90.83;

double sin_d(double degrees) {
    return std::sin(deg2rad(degrees));
}

double cos_d(double degrees) {
    return std::cos(deg2rad(degrees));
}

double wrap(double value, double period) {
    return value - period * std::floor(value / period);
}

std::time_t now() {
    return static_cast<std::time_t>(KTPlatform::Clock::calendarSeconds());
}

std::tm localNow() {
    const std::time_t time = now();
    std::tm local{};
    localtime_r(&time, &local);
    return local;
}

double placeShiftSeconds(double longitude) {
    return longitude / kDegreesPerHour * kSecondsPerHour;
}

/// The day of the year on the place's clock by the sun. Far north its sun may set within minutes of midnight, and the
/// machine's day, which may begin hours before or after, would then pick the night before or after this one.
int placeDayOfYear(double longitude) {
    const auto time = static_cast<std::time_t>(std::floor(double(now()) + placeShiftSeconds(longitude)));
    std::tm place{};
    gmtime_r(&time, &place);
    return place.tm_yday + 1;
}

int localSecondOfDay(double utcSeconds) {
    return static_cast<int>(wrap(utcSeconds + double(localNow().tm_gmtoff), kSecondsPerDay)) + 1;
}

} // namespace

// The steps and coefficients are those of the Almanac for Computers (1990).
int sunEvent(SunEvent event, double latitude, double longitude, int dayOfYear) {
    const bool isSunrise = event == SunEvent::Sunrise;
    const double longitudeHours = longitude / kDegreesPerHour;
    const double days = dayOfYear + ((isSunrise ? 6 : 18) - longitudeHours) / kHoursPerDay;
    const double meanAnomaly = 0.9856 * days - 3.289;
    const double trueLongitude =
        wrap(meanAnomaly + 1.916 * sin_d(meanAnomaly) + 0.02 * sin_d(2 * meanAnomaly) + 282.634, kFullCircle);
    // In the same quadrant as the true longitude.
    const double rightAscension = wrap(rad2deg(std::atan(0.91764 * std::tan(deg2rad(trueLongitude)))), kQuadrant) +
                                  std::floor(trueLongitude / kQuadrant) * kQuadrant;

    const double sinDeclination = 0.39782 * sin_d(trueLongitude);
    const double cosHourAngle = (cos_d(kZenithDegrees) - sinDeclination * sin_d(latitude)) /
                                (std::cos(std::asin(sinDeclination)) * cos_d(latitude));
    if (!(std::abs(cosHourAngle) <= 1)) {
        const bool staysDown = cosHourAngle > 1;
        return staysDown == isSunrise ? kAfterTheDay : kBeforeTheDay;
    }
    const double hourAngle = rad2deg(std::acos(cosHourAngle));
    const double utcHours = ((isSunrise ? kFullCircle - hourAngle : hourAngle) + rightAscension) / kDegreesPerHour -
                            0.06571 * days - 6.622 - longitudeHours;
    return localSecondOfDay(wrap(utcHours, kHoursPerDay) * kSecondsPerHour);
}

bool isNightTime(double latitude, double longitude) {
    const std::tm local = localNow();
    // On the clock of the place, by the sun: a day with only a sunrise or only a sunset has the missing one before or
    // after the place's own day, not the machine's.
    const double shift = placeShiftSeconds(longitude) - double(local.tm_gmtoff);
    const int dayOfYear = placeDayOfYear(longitude);
    const auto atThePlace = [shift](int second) {
        if (second == kBeforeTheDay || second == kAfterTheDay) {
            return second;
        }
        return static_cast<int>(wrap(second - 1 + shift, kSecondsPerDay)) + 1;
    };
    const int second = atThePlace(localSecondOfDay(double(now())));
    const int sunrise = atThePlace(sunEvent(SunEvent::Sunrise, latitude, longitude, dayOfYear));
    const int sunset = atThePlace(sunEvent(SunEvent::Sunset, latitude, longitude, dayOfYear));
    // Far north, on the days the polar night ends and begins, the sun may be found by one of the day's two reckonings
    // and not by the other. Such a day counts as one without sunrise, for the few minutes it shows.
    if (sunrise == kAfterTheDay || sunset == kBeforeTheDay) {
        return true;
    }
    // Far north the sun sets after midnight.
    return sunset < sunrise ? sunset < second && second < sunrise : second < sunrise || second > sunset;
}

bool isNightTime() {
    const KTNav::GeoPoint point = KTNav::LocationManager::getPoint(KTNav::Location::Type::Sensor);
    return isNightTime(point.getLatitude(), point.getLongitude());
}
