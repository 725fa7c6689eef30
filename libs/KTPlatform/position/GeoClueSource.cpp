#include "KTPlatform/position/GeoClueSource.h"

#include <QGeoPositionInfoSource>

#include "KTPlatform/graphics/QtRuntime.h"
#include "KTPlatform/position/QtPosition.h"

namespace KTPlatform {

namespace {

/// The name of the desktop entry, by which the service knows the application.
constexpr const char* kDesktopId = "velm";
constexpr double kStandingStillMetresPerSecond = 1.0;

} // namespace

GeoClueSource::GeoClueSource() = default;
GeoClueSource::~GeoClueSource() = default;

bool GeoClueSource::start(std::shared_ptr<PositionChannel> channel) {
    startQt();
    m_service.reset(QGeoPositionInfoSource::createSource("geoclue2", {{"desktopId", kDesktopId}}, nullptr));
    if (!m_service) {
        return false;
    }
    m_channel = std::move(channel);
    QObject::connect(m_service.get(), &QGeoPositionInfoSource::positionUpdated,
                     [this](const QGeoPositionInfo& update) { onUpdate(update); });
    QObject::connect(m_service.get(), &QGeoPositionInfoSource::errorOccurred,
                     [this](QGeoPositionInfoSource::Error error) {
                         if (error == QGeoPositionInfoSource::AccessError) {
                             m_channel->reportRefusal();
                         }
                     });
    m_service->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);
    m_service->startUpdates();
    return true;
}

void GeoClueSource::onUpdate(const QGeoPositionInfo& update) {
    // Qt opens with the position that it saved in an earlier run, which has no accuracy and must not be repeated.
    if (!update.hasAttribute(QGeoPositionInfo::HorizontalAccuracy)) {
        return;
    }
    PositionFix fix;
    mergeUpdate(update, fix);
    fix.estimateAccuracy();
    fix.ageMs = std::max<qint64>(0, update.timestamp().msecsTo(QDateTime::currentDateTimeUtc()));
    m_channel->report(fix);
    // The service speaks only of changes. Silence after a moving fix is a lost signal, and must be seen as one.
    if (fix.speedMetresPerSecond < kStandingStillMetresPerSecond) {
        m_repeater.start(m_channel, fix);
    } else {
        m_repeater.stop();
    }
}

} // namespace KTPlatform
