#include "app/core/LocationAdapter.h"

#include "KTCore/event/EventManager.h"
#include "KTNav/NavEvents.h"
#include "KTNav/location/LocationManager.h"
#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/stores/AppEvents.h"
#include "app/stores/PrefsManager.h"

#include <chrono>
#include <numbers>

namespace {

using KTNav::LocationManager;

constexpr float kHalfTurn = std::numbers::pi_v<float>;
constexpr float kRadiansPerDegree = kHalfTurn / 180;
constexpr float kCompassUpToMetresPerSecond = 2;
constexpr float kCourseFromMetresPerSecond = 0.25f;
constexpr int kCourseFromBars = 2;
constexpr double kHeadingFilterDegrees = 1;
constexpr int kInterferenceMs = 2500;

const KTNav::Location& sensorLocation() {
    return *LocationManager::getLocation(KTNav::Location::Type::Sensor);
}

float turnedWithInterface(float radians) {
    switch (flow().orientation()) {
    case KTUI::Orientation::Portrait:
        return radians;
    case KTUI::Orientation::PortraitUpsideDown:
        return radians + kHalfTurn;
    case KTUI::Orientation::LandscapeRight:
        return radians + kHalfTurn / 2;
    case KTUI::Orientation::LandscapeLeft:
        return radians - kHalfTurn / 2;
    }
    return 0;
}

} // namespace

LocationAdapter::LocationAdapter() {
    // With its course, which is all an adapter that takes no simulated fix has to go by during a simulated drive.
    store(sensorLocation());
    m_events.on(KTNav::EVENT_LOCATION_CHANGED,
                [this](long location, long) { onLocationChanged(KTCore::fromParam<KTNav::Location>(location)); });
    m_events.on(EVENT_NAVIGATION_STOPPED, [this] { dropSimulatedLocation(); });
    m_events.on(KTNav::EVENT_GUIDANCE_BEGIN, [this] { dropSimulatedLocation(); });
    m_events.on(EVENT_COMPASS_WARNING_PREF_CHANGED, [this] { updateCalibrationWarning(); });
    setUpdateInterval(kDefaultIntervalSeconds);
}

void LocationAdapter::setDelegate(LocationAdapterDelegate* delegate) {
    m_delegate = delegate;
    updateCalibrationWarning();
    sendUpdates();
}

void LocationAdapter::setEnableLocationUpdates(bool enabled) {
    m_enableLocationUpdates = enabled;
    if (enabled) {
        sendUpdates();
    }
}

void LocationAdapter::setEnableHeadingUpdates(bool enabled) {
    m_enableHeadingUpdates = enabled;
    updateCompass();
    if (enabled) {
        sendUpdates();
    }
}

void LocationAdapter::setHeadingMode(int mode) {
    m_headingMode = ModeIsMagnetic(mode) && !magneticHeadingIsAvailable() ? HeadingModeGPS : mode;
    updateCompass();
    updateCalibrationWarning();
    sendUpdates();
}

void LocationAdapter::setUpdateInterval(float seconds) {
    m_updateIntervalSeconds = seconds;
    const auto interval = std::chrono::round<std::chrono::milliseconds>(std::chrono::duration<float>(seconds));
    m_updateTimer.start(static_cast<int>(interval.count()), [this] { sendUpdates(); });
}

void LocationAdapter::stop() {
    m_updateTimer.stop();
    m_interferenceTimer.stop();
}

void LocationAdapter::sendUpdates() {
    const std::weak_ptr<bool> lifetime = m_lifetime;
    if (m_delegate && m_enableLocationUpdates) {
        m_delegate->updateLocation(&m_currentLocation);
    }
    if (!lifetime.expired() && m_delegate && m_enableHeadingUpdates) {
        m_delegate->updateHeading(getHeading());
    }
}

void LocationAdapter::onLocationChanged(const KTNav::Location* location) {
    if (!location || (location->isSimulated() && m_ignoreSimulatedData)) {
        return;
    }
    if (location->isSimulated() == KTUI::send(app().guidanceLayer(), &GuidanceLayer::isGuidancePreflight)) {
        store(*location);
    }
}

void LocationAdapter::dropSimulatedLocation() {
    if (m_simulated) {
        store(sensorLocation());
    }
}

void LocationAdapter::store(const KTNav::Location& location) {
    m_currentLocation = location;
    // A fix without a course keeps its kNoHeading, a degree west of north.
    m_gpsRadians = location.getHeading() * kRadiansPerDegree;
    m_simulated = location.isSimulated();
}

bool LocationAdapter::headingIsMagnetic() const {
    if (m_simulated) {
        return false;
    }
    return m_headingMode == HeadingModeMagnetic ||
           (m_headingMode == HeadingModeAutomatic && m_currentLocation.getSpeed() <= kCompassUpToMetresPerSecond);
}

bool LocationAdapter::hasHeading() const {
    return headingIsMagnetic() || m_currentLocation.getHeading() >= 0;
}

float LocationAdapter::getHeading() const {
    if (!headingIsMagnetic()) {
        return m_gpsRadians;
    }
    return m_adjustHeadingForDeviceOrientation ? turnedWithInterface(m_magneticRadians) : m_magneticRadians;
}

bool LocationAdapter::gpsHeadingIsAvailable() const {
    return LocationManager::getSignalStrength() >= kCourseFromBars;
}

bool LocationAdapter::fastEnoughForGPSHeading(float metresPerSecond) {
    return metresPerSecond > kCourseFromMetresPerSecond;
}

void LocationAdapter::updateCompass() {
    if (!m_enableHeadingUpdates || !ModeIsMagnetic(m_headingMode)) {
        m_compassUpdates.reset();
    } else if (!m_compassUpdates) {
        m_compassUpdates = m_compass->observe(
            kHeadingFilterDegrees, [this](const KTPlatform::Compass::Reading& reading) { onCompassReading(reading); });
    }
}

void LocationAdapter::onCompassReading(const KTPlatform::Compass::Reading& reading) {
    m_magneticRadians = static_cast<float>(reading.trueHeadingDegrees) * kRadiansPerDegree;
    if (reading.accuracyDegrees == m_magnetometerAccuracyDegrees) {
        return;
    }
    m_magnetometerAccuracyDegrees = reading.accuracyDegrees;
    if (reading.accuracyDegrees >= 0) {
        m_interferenceTimer.stop();
        if (m_magnetometerInterference) {
            setInterference(false);
        }
    } else if (!m_interferenceTimer.isRunning()) {
        m_interferenceTimer.startOnce(kInterferenceMs, [this] { setInterference(true); });
    }
}

void LocationAdapter::setInterference(bool interference) {
    m_magnetometerInterference = interference;
    updateCalibrationWarning();
}

bool LocationAdapter::shouldShowCalibrationWarning() const {
    return m_magnetometerInterference && ModeIsMagnetic(m_headingMode) &&
           PrefsManager::get(PrefBooleanName::CompassInterferenceWarning);
}

void LocationAdapter::updateCalibrationWarning() {
    KTUI::send(m_delegate, shouldShowCalibrationWarning() ? &LocationAdapterDelegate::showCalibrationWarning
                                                          : &LocationAdapterDelegate::hideCalibrationWarning);
}
