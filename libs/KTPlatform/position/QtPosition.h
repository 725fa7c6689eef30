#pragma once

#include "KTPlatform/position/PositionFix.h"

class QGeoPositionInfo;

namespace KTPlatform {

/// Copies the coordinates, altitude, speed, course and accuracies that an update has, and leaves the rest as it is.
void mergeUpdate(const QGeoPositionInfo& update, PositionFix& fix);

} // namespace KTPlatform
