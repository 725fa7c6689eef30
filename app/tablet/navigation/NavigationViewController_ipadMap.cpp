// The navigation screen's map: its modes, what is at its top, its controls, and what of these is remembered and copied
// to the external display.

#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/screens/map/ManeuverListPane.h"
#include "app/screens/map/MapPreferences.h"
#include "app/stores/PrefsManager.h"
#include "app/tablet/navigation/NavigationViewController_ipad.h"
#include "app/tablet/navigation/SpeedSigns.h"
#include "app/tablet/navigation/StopOffers.h"
#include "app/tablet/navigation/StreetLanePanel.h"

using KTNav::GeoPoint;
using KTNav::UIMapView;

namespace {

using Screen = NavigationViewController_ipad;

} // namespace

void NavigationViewController_ipad::propagate(const std::function<void(Screen&)>& action) const {
    const auto copy = std::dynamic_pointer_cast<Screen>(flow().externalNavigationViewController());
    if (copy && copy.get() != this && leadsExternalCopy()) {
        action(*copy);
    }
}

void NavigationViewController_ipad::savePrefs() const {
    if (externalDisplay() || !m_compactNav) {
        return;
    }
    if (m_isTrafficView) {
        PrefsManager::set(PrefIntegerName::MapZoomTraffic, m_mapView->zoom());
    } else {
        PrefsManager::set(PrefIntegerName::MapZoom, m_mapView->zoom());
        PrefsManager::set(PrefIntegerName::MapZoom3D, m_mapView->zoom3D());
    }
    PrefsManager::set(PrefGeopointName::MapCenter, m_mapView->centerPoint());
    PrefsManager::set(PrefBooleanName::MapAutoCenter, m_autoCenter);
}

// Modes.

void NavigationViewController_ipad::setupMapModes() {
    m_mapModeManager.setAllow3DModes(!m_isTrafficView && !m_onlyAllowNorthUp && !zibZibEnabled());
    m_mapModeManager.setAllowTrafficModes(m_allowTraffic && !m_isTrafficView);
    MapViewWrapperController_ipad::setupMapModes();
}

void NavigationViewController_ipad::setupMapMode(const MapMode* mode) {
    MapViewWrapperController_ipad::setupMapMode(mode);
    if (!zibZibEnabled()) {
        saveMapStyle();
        restoreOrientation();
    }
    updateManeuverDisplay();
    m_needCalibrationImage->setHidden(!locationAdapter().shouldShowCalibrationWarning());
    m_surrogateSwipeButton->setHidden(is3D());
    flow().updateSwipeMode();
    updateMapOrientation();
    updateAutoCenter();
    // The maker's logo comes and goes with the mode, and the speed signs lie under it.
    updateLayout();
}

void NavigationViewController_ipad::saveMapStyle() const {
    PrefsManager::set(MapPreferences{m_navigating, m_isTrafficView}.style(), m_mapMode->modeEnum());
}

void NavigationViewController_ipad::setupOptionsDropdown() {
    MapViewWrapperController_ipad::setupOptionsDropdown();
    m_mapOptionsView->setBroadcastStateChanges(true);
}

void NavigationViewController_ipad::mapOptionsViewCallback(int modeEnum) {
    MapViewWrapperController_ipad::mapOptionsViewCallback(modeEnum);
    propagate([modeEnum](Screen& copy) { copy.mapOptionsViewCallback(modeEnum); });
}

void NavigationViewController_ipad::updateConfig() {
    MapViewWrapperController_ipad::updateConfig();
    if (!isViewLoaded()) {
        return;
    }
    m_streetLanePanel->setLook(m_useNightAssets, externalDisplay());
    m_speedSigns->setNight(m_useNightAssets);
    m_maneuverListPane->setNight(m_useNightAssets);
    updateStreetName();
}

// Orientation and following the user.

void NavigationViewController_ipad::restoreOrientation() {
    const MapPreferences prefs{m_navigating, m_isTrafficView, externalDisplayWithTouch()};
    m_autoCenter = is3D() || PrefsManager::get(prefs.autoCenter());
    m_mapOrientation = is3D() ? MapOrientationCourseUp : PrefsManager::get(prefs.orientation());
}

void NavigationViewController_ipad::saveOrientationPrefs() const {
    if (zibZibEnabled() || is3D() || (externalDisplay() && !externalDisplayWithTouch())) {
        return;
    }
    const MapPreferences prefs{m_navigating, m_isTrafficView, externalDisplayWithTouch()};
    PrefsManager::set(prefs.autoCenter(), m_autoCenter);
    PrefsManager::set(prefs.orientation(), m_mapOrientation);
}

void NavigationViewController_ipad::nextValidOrientationMode() {
    const int first = m_autoCenter ? m_mapOrientation + 1 : MapOrientationNorthUp;
    for (int step = 0; step < MapOrientationEnd; ++step) {
        const int orientation = (first + step) % MapOrientationEnd;
        if (verifyMapOrintation(orientation, true)) {
            m_mapOrientation = orientation;
            m_autoCenter = true;
            return;
        }
    }
}

void NavigationViewController_ipad::orientationDidChange() {
    updateAutoCenter();
    updateMapOrientation();
    saveOrientationPrefs();
}

void NavigationViewController_ipad::updateMapOrientation() {
    MapViewWrapperController_ipad::updateMapOrientation();
    updateCursorOffset();
}

void NavigationViewController_ipad::updateAutoCenter() {
    MapViewWrapperController_ipad::updateAutoCenter();
    const GeoPoint& position = locationAdapter().getLocation()->getPoint();
    if (m_autoCenter && position.isValid()) {
        m_mapView->setCenterPoint(position);
    }
    if (!externalDisplay()) {
        flow().titleViewController().setMapOrientation(m_mapOrientation, m_autoCenter);
    }
}

// Controls.

void NavigationViewController_ipad::zoomInAction() {
    MapViewWrapperController_ipad::zoomInAction();
    updateManeuverDisplay();
    propagate(&Screen::zoomInAction);
}

void NavigationViewController_ipad::zoomOutAction() {
    MapViewWrapperController_ipad::zoomOutAction();
    updateManeuverDisplay();
    propagate(&Screen::zoomOutAction);
}

void NavigationViewController_ipad::centerAction() {
    if (leadsExternalCopy()) {
        playButtonSound();
    }
    propagate(&Screen::centerAction);
    if (!is3D()) {
        closeIncidentBubble();
        nextValidOrientationMode();
        orientationDidChange();
    }
}

void NavigationViewController_ipad::interferenceCancelAction() {
    if (leadsExternalCopy()) {
        playButtonSound();
    }
    propagate(&Screen::interferenceCancelAction);
    if (m_mapOrientation == MapOrientationMagnetic) {
        m_mapOrientation = MapOrientationCourseUp;
        orientationDidChange();
    }
}

// Touches on the map.

void NavigationViewController_ipad::mapViewProcessTap(UIMapView& mapView, const KTUI::Touch& touch) {
    MapViewWrapperController_ipad::mapViewProcessTap(mapView, touch);
    m_offers->dismissSaveParkingButton();
}

void NavigationViewController_ipad::mapViewUserChangedZoom(UIMapView& mapView, float zoom) {
    MapViewWrapperController_ipad::mapViewUserChangedZoom(mapView, zoom);
    updateManeuverDisplay();
    propagate([zoom](Screen& copy) {
        copy.m_mapView->setZoom(static_cast<int>(zoom));
        copy.updateManeuverDisplay();
    });
}

void NavigationViewController_ipad::mapViewUserChangedCenter(UIMapView& mapView, const GeoPoint& center) {
    MapViewWrapperController_ipad::mapViewUserChangedCenter(mapView, center);
    saveOrientationPrefs();
}

void NavigationViewController_ipad::mapViewUserChangedCenterDone(UIMapView& mapView, const GeoPoint& center) {
    MapViewWrapperController_ipad::mapViewUserChangedCenterDone(mapView, center);
    propagate([&](Screen& copy) {
        if (!copy.externalDisplayWithTouch()) {
            // A copy that still followed the user would jump back at the next fix.
            copy.m_autoCenter = m_autoCenter || copy.is3D();
            copy.m_mapOrientation = copy.is3D() ? copy.m_mapOrientation : m_mapOrientation;
            copy.updateMapOrientation();
            copy.m_mapView->setCenterPoint(center);
        }
    });
}
