#include "app/core/guidance/SensorPolicy.h"

#include "KTNav/location/LocationManager.h"
#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/stores/AppEvents.h"
#include "app/stores/PrefsManager.h"

using KTNav::LocationManager;

SensorPolicy::SensorPolicy(const GuidanceLayer& layer) : m_layer(layer) {
    m_events.on(EVENT_APP_TERMINATE, [this] { stopInactiveTimer(); });
    m_events.on(EVENT_EXTERNAL_DISPLAY_CHANGED, [this] { onExternalDisplayChanged(); });
    m_events.on(EVENT_PREF_CHANGED, [this](long type, long index) {
        if (isPref(type, index, PrefBooleanName::SensorUseHighPower)) {
            updateDesiredAccuracy();
        }
    });
}

bool SensorPolicy::isGuidingByReceiver() const {
    return m_layer.isGuidanceRealtime() && !m_layer.haveArrived() && !m_layer.isGuidancePausedAtWaypoint();
}

void SensorPolicy::appResignedActive() {
    m_inactive = true;
    if (!isGuidingByReceiver()) {
        restartInactiveTimer();
    }
}

void SensorPolicy::appResumedActive() {
    m_inactive = false;
    keepSensorOn();
}

void SensorPolicy::keepSensorOn() {
    LocationManager::enableType(KTNav::Location::Type::Sensor, true);
    stopInactiveTimer();
}

void SensorPolicy::onExternalDisplayChanged() {
    if (m_inactive && flow().hasExternalDisplay()) {
        keepSensorOn();
    } else {
        restartInactiveTimer();
    }
}

void SensorPolicy::restartInactiveTimer() {
    stopInactiveTimer();
    if (!m_inactive || flow().hasExternalDisplay()) {
        return;
    }
    m_inactiveTimer.startOnce(kInactiveMs, [this] {
        if (!isGuidingByReceiver()) {
            LocationManager::enableType(KTNav::Location::Type::Sensor, false);
        }
    });
}

void SensorPolicy::batteryStateDidChange(KTPlatform::BatteryState state) {
    m_onExternalPower = KTPlatform::isOnExternalPower(state);
    updateDesiredAccuracy();
}

void SensorPolicy::updateDesiredAccuracy() const {
    using Accuracy = KTNav::LocationContext::DesiredAccuracy;
    const bool wantsTheBest =
        m_onExternalPower && isGuidingByReceiver() && PrefsManager::get(PrefBooleanName::SensorUseHighPower);
    LocationManager::setDesiredAccuracy(wantsTheBest ? Accuracy::BestForNavigation : Accuracy::Best);
}
