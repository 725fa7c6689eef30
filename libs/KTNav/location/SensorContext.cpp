#include "KTNav/location/SensorContext.h"

#include <utility>

#include "KTCore/Errors.h"
#include "KTCore/event/EventManager.h"
#include "KTNav/NavEvents.h"
#include "KTNav/location/LocationManager.h"
#include "KTPlatform/Clock.h"

namespace KTNav {

using KTPlatform::PositionFix;

namespace {

constexpr int64_t kStaleFixMs = 5000;

/// A location service may open with a position that it remembers from long ago.
bool isStaleFirstFix(const PositionFix& fix) {
    static bool firstFixSeen = false;
    return !std::exchange(firstFixSeen, true) && fix.ageMs > kStaleFixMs;
}

void onFix(const PositionFix& fix, int64_t startMs) {
    if (isStaleFirstFix(fix)) {
        return;
    }
    Location location;
    location.setPoint({fix.latitude, fix.longitude});
    location.setSpeed(static_cast<float>(fix.speedMetresPerSecond));
    location.setHeading(static_cast<float>(fix.courseDegrees));
    location.setAltitude(fix.altitudeMetres);
    location.setAccuracy(fix.horizontalAccuracyMetres, fix.verticalAccuracyMetres);
    location.setTimestamp(static_cast<int>(KTPlatform::Clock::monotonicMs() - fix.ageMs - startMs));
    LocationManager::setLocation(Location::Type::Sensor, location);
}

void onRefused() {
    LocationManager::enableType(Location::Type::Sensor, false);
    KTCore::EventManager::broadcastEvent(EVENT_LOCATION_SERVICE_FAILED);
}

} // namespace

SensorContext::~SensorContext() {
    SensorContext::shutdown();
}

int SensorContext::initialize() {
    if (m_source) {
        return KTCore::ERROR_NONE;
    }
    const int64_t startMs = KTPlatform::Clock::monotonicMs();
    m_channel = std::make_shared<KTPlatform::PositionChannel>(
        [startMs](const PositionFix& fix) { onFix(fix, startMs); }, onRefused);
    m_source = KTPlatform::PositionSource::create();
    if (!m_source->start(m_channel)) {
        shutdown();
        return KTCore::ERROR_FAILED;
    }
    return KTCore::ERROR_NONE;
}

void SensorContext::shutdown() {
    if (m_channel) {
        m_channel->close();
    }
    m_source.reset();
    m_channel.reset();
}

int SensorContext::setDesiredAccuracy(DesiredAccuracy accuracy) {
    if (!m_source) {
        return KTCore::ERROR_NOT_RUNNING;
    }
    m_source->setNavigating(accuracy == DesiredAccuracy::BestForNavigation);
    return KTCore::ERROR_NONE;
}

} // namespace KTNav
