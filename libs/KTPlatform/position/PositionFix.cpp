#include "KTPlatform/position/PositionFix.h"

#include <cmath>

namespace KTPlatform {

namespace {

constexpr double kMaxLatitude = 90.0;
constexpr double kMaxLongitude = 180.0;
constexpr double kTypicalDilution = 2.0;
/// All satellites lie above the receiver, so its height is less certain than its place.
constexpr double kVerticalToHorizontalError = 1.5;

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

} // namespace KTPlatform
