#include "KTPlatform/position/QtPosition.h"

#include <cmath>

#include <QGeoPositionInfo>

namespace KTPlatform {

void mergeUpdate(const QGeoPositionInfo& update, PositionFix& fix) {
    const auto take = [](double value, double& field) {
        if (std::isfinite(value)) {
            field = value;
        }
    };
    take(update.coordinate().latitude(), fix.latitude);
    take(update.coordinate().longitude(), fix.longitude);
    take(update.coordinate().altitude(), fix.altitudeMetres);
    take(update.attribute(QGeoPositionInfo::GroundSpeed), fix.speedMetresPerSecond);
    take(update.attribute(QGeoPositionInfo::Direction), fix.courseDegrees);
    take(update.attribute(QGeoPositionInfo::HorizontalAccuracy), fix.horizontalAccuracyMetres);
    take(update.attribute(QGeoPositionInfo::VerticalAccuracy), fix.verticalAccuracyMetres);
}

} // namespace KTPlatform
