#include "app/screens/map/LocationMapViewController.h"

#include "KTNav/NavEvents.h"
#include "KTNav/location/LocationManager.h"
#include "app/core/AppDelegate.h"
#include "app/stores/AppEvents.h"
#include "app/stores/PrefsManager.h"

LocationMapViewController::LocationMapViewController(const std::string& layoutName)
    : MapViewWrapperController(layoutName) {
    m_onlyAllowNorthUp = true;
}

void LocationMapViewController::viewDidLoad() {
    MapViewWrapperController::viewDidLoad();
    subscribe({KTNav::EVENT_LOCATION_CHANGED, KTNav::EVENT_ROUTE_CHANGED, EVENT_NAVIGATION_STARTED,
               EVENT_NAVIGATION_STOPPED, EVENT_NIGHT_MODE_CHANGED});
    m_mapView->setZoom(kStreetZoom);
    m_mapView->setZoom3D(kStreetZoom);
    m_mapView->setCenterPoint(homePoint());
    updateZoomButtons();
    updateAutoCenter();
    m_mapView->frameDidChange();
}

KTNav::GeoPoint LocationMapViewController::homePoint() const {
    return KTNav::LocationManager::getPoint(KTNav::Location::Type::Sensor);
}

bool LocationMapViewController::isInFront() const {
    return flow().activeController().get() == this;
}

void LocationMapViewController::setupMapModes() {
    m_mapModeManager.setAllowBingModes(true);
    m_mapModeManager.setAllowDecartaModes(false);
    const int stored = PrefsManager::get(PrefIntegerName::LocationMapStyle);
    const bool isValid = m_mapModeManager.mapModeIsValid(m_mapModeManager.modeForEnum(stored));
    setupMap(isValid ? stored : MapModeDefinition::BingRoad);
}

void LocationMapViewController::setupMapMode(const MapMode* mode) {
    MapViewWrapperController::setupMapMode(mode);
    PrefsManager::set(PrefIntegerName::LocationMapStyle, m_mapMode->modeEnum());
}

void LocationMapViewController::updateAutoCenter() {
    MapViewWrapperController::updateAutoCenter();
    if (m_autoCenter && m_mapView) {
        m_mapView->setCenterPoint(homePoint());
    }
    if (isInFront()) {
        flow().titleViewController().setMapOrientation(m_mapOrientation, m_autoCenter);
    }
}

void LocationMapViewController::onEvent(int event, long param1, long param2) {
    MapViewWrapperController::onEvent(event, param1, param2);
    switch (event) {
    case KTNav::EVENT_LOCATION_CHANGED:
    case KTNav::EVENT_ROUTE_CHANGED:
        m_mapView->setNeedsDisplay();
        break;
    case EVENT_WILL_ANIMATE_ROTATION:
        m_mapOptionsView->cancelMenu();
        break;
    case EVENT_DID_ROTATE:
        m_mapView->frameDidChange();
        break;
    default:
        break;
    }
}
