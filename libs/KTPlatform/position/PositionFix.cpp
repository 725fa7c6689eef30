#include "KTPlatform/position/PositionFix.h"

#include <algorithm>
#include <cmath>

namespace KTPlatform {

namespace {

constexpr double kMaxLatitude = 90.0;
constexpr double kMaxLongitude = 180.0;
constexpr double kTypicalDilution = 2.0;
/// All satellites lie above the receiver, so its height is less certain than its place.
constexpr double kVerticalToHorizontalError = 1.5;
/// Receivers for sale stop reporting at 1,000 knots.
constexpr double kFastestMetresPerSecond = 515;
/// Far above where anything but a rocket goes, and below the deepest mine.
constexpr double kHighestMetres = 50'000;
constexpr double kLowestMetres = -5'000;
constexpr double kFullTurnDegrees = 360;
/// An error wider than the earth says nothing more.
constexpr double kLargestErrorMetres = 40'000'000;

double knownOr(double value, bool isPossible, double unknown) {
    return std::isfinite(value) && isPossible ? value : unknown;
}

} // namespace

bool PositionFix::hasPosition() const {
    return std::abs(latitude) <= kMaxLatitude && std::abs(longitude) <= kMaxLongitude &&
           (latitude != 0 || longitude != 0);
}

void PositionFix::estimateAccuracy(double horizontalDilution, double verticalDilution) {
    if (horizontalAccuracyMetres < 0) {
        horizontalAccuracyMetres = kRangeErrorMetres * (horizontalDilution > 0 ? horizontalDilution : kTypicalDilution);
    }
    if (verticalAccuracyMetres < 0) {
        verticalAccuracyMetres = verticalDilution > 0 ? kRangeErrorMetres * verticalDilution
                                                      : kVerticalToHorizontalError * horizontalAccuracyMetres;
    }
}

void PositionFix::forgetImpossibleFigures() {
    speedMetresPerSecond = knownOr(
        speedMetresPerSecond, speedMetresPerSecond >= 0 && speedMetresPerSecond <= kFastestMetresPerSecond, kUnknown);
    courseDegrees = knownOr(std::fmod(courseDegrees, kFullTurnDegrees), courseDegrees >= 0, kUnknown);
    altitudeMetres = knownOr(altitudeMetres, altitudeMetres >= kLowestMetres && altitudeMetres <= kHighestMetres, 0);
    for (double* error : {&horizontalAccuracyMetres, &verticalAccuracyMetres}) {
        // Below 0 means unknown; an error that is not a number is no better than the widest.
        *error = *error < 0           ? kUnknown
                 : std::isnan(*error) ? kLargestErrorMetres
                                      : std::min(*error, kLargestErrorMetres);
    }
    ageMs = std::max<std::int64_t>(ageMs, 0);
}

} // namespace KTPlatform
