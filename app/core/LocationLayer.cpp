#include "app/core/LocationLayer.h"

#include "KTCore/event/EventManager.h"
#include "KTNav/NavEvents.h"
#include "KTNav/location/LocationManager.h"
#include "KTPlatform/desktop/Desktop.h"
#include "KTUI/Alert.h"
#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/stores/AppEvents.h"
#include "app/stores/PrefsManager.h"

#include <utility>

namespace {

using KTCore::EventManager;
using KTCore::fromParam;
using KTNav::LocationManager;
using LocationType = KTNav::Location::Type;

/// Less than this, in latitude and in longitude, is not moving.
constexpr int kRestToleranceMetres = 100;

std::string placeName(const KTNav::Address& address) {
    if (address.hasCity()) {
        const std::string abbreviation = address.getStateAbbreviation();
        return abbreviation.empty() ? address.getCity() : address.getCity() + (", " + abbreviation);
    }
    if (address.hasState()) {
        return address.getState();
    }
    return address.hasCountry() ? address.getCountry() : getString("UnknownLocationString");
}

void restoreLastPosition() {
    KTNav::Location lastKnown;
    lastKnown.setPoint(PrefsManager::get(PrefGeopointName::LastKnownPosition));
    lastKnown.setHeading(KTNav::kNoHeading);
    LocationManager::setLocation(LocationType::Sensor, lastKnown);
}

void rememberPosition() {
    PrefsManager::set(PrefGeopointName::LastKnownPosition, LocationManager::getPoint(LocationType::Sensor));
}

void switchSensorOff() {
    if (LocationManager::isTypeEnabled(LocationType::Sensor)) {
        KTPlatform::Desktop::current().notify(getString("GPSStaticShutdownTitle"), getString("GPSStaticShutdown"));
        LocationManager::enableType(LocationType::Sensor, false);
    }
}

} // namespace

LocationLayer::LocationLayer() : m_currentLocationName(getString("UnknownLocationString")) {
    m_events.on(EVENT_PREFS_LOADED, restoreLastPosition);
    m_events.on(EVENT_PREFS_WILL_SAVE, rememberPosition);
    m_events.on(KTNav::EVENT_LOCATION_CHANGED,
                [this](long location, long) { onLocationChanged(fromParam<KTNav::Location>(location)); });
    m_events.on(KTNav::EVENT_LOCATION_ADDRESS_CHANGED,
                [this](long address, long) { onNewLocationAddress(fromParam<KTNav::Address>(address)); });
    m_events.on(KTNav::EVENT_STREET_CHANGED,
                [this](long street, long) { onNewLocationStreet(fromParam<KTNav::Street>(street)); });
    m_events.on(KTNav::EVENT_LOCATION_SERVICE_FAILED, [this] { onServiceFailed(); });
    m_events.on(KTNav::EVENT_LOCATION_SERVICE_UNAVAILABLE, [this] { m_servicesAvailable = false; });
    m_events.on(EVENT_APP_TERMINATE, [this] { m_inactiveTimer.stop(); });
    for (const int accountResult : {EVENT_ACCOUNT_REGISTER_RESULT, EVENT_ACCOUNT_LOGIN_RESULT}) {
        m_events.on(accountResult, [this](long succeeded, long) {
            if (succeeded) {
                onStartUpDone();
            }
        });
    }
    m_events.on(EVENT_APP_READY, [this] { onStartUpDone(); });
}

LocationLayer::~LocationLayer() {
    if (m_deniedAlert) {
        m_deniedAlert->onClick = {};
    }
}

void LocationLayer::onLocationChanged(const KTNav::Location* location) {
    const bool isReal =
        location && (location->getType() == LocationType::Sensor || location->getType() == LocationType::Snapped);
    if (isReal && LocationManager::hasUsableSignal()) {
        PrefsManager::set(PrefGeopointName::LastKnownGPSFix, location->getPoint());
        m_servicesAvailable = true;
        updateInactivePoint(location->getPoint());
    }
}

void LocationLayer::onNewLocationAddress(const KTNav::Address* address) {
    if (!address) {
        return;
    }
    m_currentLocationAddress = KTCore::makeRef<KTNav::Address>(*address);
    if (std::string name = placeName(*address); name != m_currentLocationName) {
        m_currentLocationName = std::move(name);
        EventManager::broadcastEvent(EVENT_CURRENT_ADDRESS_CHANGED, KTCore::toParam(m_currentLocationName.c_str()));
    }
}

void LocationLayer::onNewLocationStreet(KTNav::Street* street) {
    m_currentStreet = street;
    EventManager::broadcastEvent(EVENT_CURRENT_STREET_CHANGED, KTCore::toParam(street));
}

void LocationLayer::appResignedActive() {
    m_inactive = true;
    startInactiveTimer();
}

void LocationLayer::appResumedActive() {
    m_inactive = false;
    if (m_inactiveTimer.isRunning()) {
        m_inactiveTimer.stop();
    } else {
        LocationManager::enableType(LocationType::Sensor, true);
    }
}

void LocationLayer::updateInactivePoint(const KTNav::GeoPoint& point) {
    if (!m_inactive) {
        m_inactivePoint = point;
    } else if (!point.compare(m_inactivePoint, kRestToleranceMetres)) {
        m_inactivePoint = point;
        startInactiveTimer();
    }
}

void LocationLayer::startInactiveTimer() {
    m_inactiveTimer.startOnce(kInactiveShutdownMs, switchSensorOff);
}

void LocationLayer::onServiceFailed() {
    m_servicesEnabled = false;
    if (m_deniedAlert) {
        return;
    }
    m_deniedAlert = std::make_shared<KTUI::Alert>(
        "", getString(flow().isTablet() ? "Error_GPSDenied_ipad" : "Error_GPSDenied"), std::vector{getString("OK")});
    m_deniedAlert->onClick = [this](int) {
        EventManager::broadcastEvent(EVENT_GPS_DENIED_ALERT_DONE);
        m_deniedAlert.reset();
    };
    if (m_clearForAlert) {
        m_deniedAlert->show();
    }
}

void LocationLayer::onStartUpDone() {
    if (!std::exchange(m_clearForAlert, true) && m_deniedAlert) {
        m_deniedAlert->show();
    } else {
        EventManager::broadcastEvent(EVENT_GPS_DENIED_ALERT_DONE);
    }
}
