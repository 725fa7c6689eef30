// The map's modes, what is at its top, its controls, and which of these are remembered.

#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/core/Utilities.h"
#include "app/phone/map/MapViewController.h"
#include "app/screens/map/ManeuverListPane.h"
#include "app/screens/map/MapPreferences.h"
#include "app/stores/PrefsManager.h"

#include "KTUI/Window.h"

namespace {

constexpr int kSingleTap = 1;
/// The centre button's, by MapOrientation.
constexpr const char* kOrientationIcons[] = {"my_location", "navigation", "explore"};

/// Unlike View::isShowing(), whether the screen is in a window yet does not count: it is laid out before it appears.
bool isShownWithItsAncestors(const KTUI::View& view) {
    for (const KTUI::View* each = &view; each; each = each->superview()) {
        if (each->isHidden()) {
            return false;
        }
    }
    return true;
}

} // namespace

bool MapViewController::isStepping() const {
    return m_navigating && app().guidanceLayer()->isGuidanceManual();
}

bool MapViewController::hasOwnPreferences() const {
    return !zibZibEnabled() && !isStepping() && (!externalDisplay() || externalDisplayWithTouch());
}

// Modes.

void MapViewController::setupMapModes() {
    // A perspective map cannot leave the user for a maneuver that lies ahead.
    m_mapModeManager.setAllow3DModes(!m_isTrafficView && !zibZibEnabled() && !isStepping());
    m_mapModeManager.setAllowTrafficModes(!m_isTrafficView);
    MapViewWrapperController_iphone::setupMapModes();
}

void MapViewController::setupMapMode(const MapMode* mode) {
    MapViewWrapperController_iphone::setupMapMode(mode);
    if (hasOwnPreferences()) {
        const MapPreferences preferences{m_navigating, m_isTrafficView, externalDisplayWithTouch()};
        PrefsManager::set(preferences.style(), m_mapMode->modeEnum());
        m_autoCenter = PrefsManager::get(preferences.autoCenter());
        m_mapOrientation = PrefsManager::get(preferences.orientation());
    }
    if (is3D()) {
        m_autoCenter = true;
        m_mapOrientation = MapOrientationCourseUp;
    } else if (!verifyMapOrintation(m_mapOrientation, m_autoCenter)) {
        m_mapOrientation = MapOrientationNorthUp;
    }
    updateMapOrientation();
    updateAutoCenter();
    // The map's credit shows with some modes only.
    updateExcludedAreas();
}

void MapViewController::updateConfig() {
    MapViewWrapperController_iphone::updateConfig();
    KTUI::send(m_maneuverListPane, &ManeuverListPane::setNight, m_useNightAssets);
}

// Orientation and following the user.

void MapViewController::saveOrientation() const {
    if (hasOwnPreferences() && !is3D()) {
        const MapPreferences preferences{m_navigating, m_isTrafficView, externalDisplayWithTouch()};
        PrefsManager::set(preferences.autoCenter(), m_autoCenter);
        PrefsManager::set(preferences.orientation(), m_mapOrientation);
    }
}

void MapViewController::updateMapOrientation() {
    MapViewWrapperController_iphone::updateMapOrientation();
    const bool isKnown = m_mapOrientation >= 0 && m_mapOrientation < MapOrientationEnd;
    m_centerButton->setImage(KTUI::Image::icon(kOrientationIcons[isKnown ? m_mapOrientation : MapOrientationNorthUp]));
    updateCursorOffset();
    leadExternalCopy();
}

void MapViewController::updateAutoCenter() {
    MapViewWrapperController_iphone::updateAutoCenter();
    if (const KTNav::GeoPoint& here = locationAdapter().getLocation()->getPoint(); m_autoCenter && here.isValid()) {
        m_mapView->setCenterPoint(here);
    }
}

// Controls.

void MapViewController::updateZoomButtons() {
    MapViewWrapperController_iphone::updateZoomButtons();
    restartExpandTimer();
    leadExternalCopy();
}

void MapViewController::updateExcludedAreas() {
    if (!m_mapView) {
        return;
    }
    std::vector<KTUI::Rect>& areas = m_mapView->excludedAreas();
    areas.clear();
    const auto keepClearOf = [&](const KTUI::View* control) {
        if (control && isShownWithItsAncestors(*control)) {
            areas.push_back(control->convertTo(control->bounds(), m_mapView.get()));
        }
    };
    // Button by button, so that the gaps between them stay open to names.
    for (const KTUI::View* group : {m_buttonColumn.get(), m_stepButtons.get()}) {
        if (!group) {
            continue;
        }
        for (const KTUI::ViewPtr& button : group->subviews()) {
            keepClearOf(button.get());
        }
    }
    keepClearOf(m_mapOptionsView.get());
    keepClearOf(m_incidentButtonContainer.get());
    keepClearOf(m_guidanceBar.get());
    keepClearOf(m_bingLogo.get());
}

void MapViewController::centerAction() {
    playControlSound();
    restartExpandTimer();
    if (is3D()) {
        return;
    }
    closeIncidentBubble();
    const int next = m_mapOrientation + 1;
    m_mapOrientation = m_autoCenter && verifyMapOrintation(next, true) ? next : MapOrientationNorthUp;
    m_autoCenter = true;
    updateAutoCenter();
    updateMapOrientation();
    saveOrientation();
}

void MapViewController::mapViewUserChangedCenter(KTNav::UIMapView& mapView, const KTNav::GeoPoint& center) {
    MapViewWrapperController_iphone::mapViewUserChangedCenter(mapView, center);
    saveOrientation();
    restartExpandTimer();
    leadExternalCopy();
}

// Taking the whole screen.

void MapViewController::mapViewProcessTap(KTNav::UIMapView& mapView, const KTUI::Touch& touch) {
    MapViewWrapperController_iphone::mapViewProcessTap(mapView, touch);
    if (m_role != Role::Main || m_tapConsumed || zibZibEnabled() || touch.tapCount != kSingleTap) {
        return;
    }
    if (Utilities::tapToExpand()) {
        setExpanded(!expanded());
    } else {
        userWasActive();
    }
}

void MapViewController::willMoveFocus() {
    if (m_role == Role::Main && !zibZibEnabled()) {
        userWasActive();
    }
}

void MapViewController::userWasActive() {
    setExpanded(false);
    restartExpandTimer();
}

bool MapViewController::expandsByItself() const {
    const GuidanceLayer& guidance = *app().guidanceLayer();
    const bool isDriving = guidance.state() == GUIDANCE_LAYER_GUIDING && !guidance.isGuidanceManual();
    return m_role == Role::Main && active() && isDriving && !zibZibEnabled() && !Utilities::tapToExpand() &&
           PrefsManager::get(PrefBooleanName::AutoMaximizeMap);
}

void MapViewController::restartExpandTimer() {
    m_expandTimer.stop();
    if (!expandsByItself()) {
        return;
    }
    m_expandTimer.once(kExpandSeconds, [this] {
        // A question over the map is being read: hiding the bar under it would take away the button that the keys
        // go back to once it is answered.
        const KTUI::Window* window = view()->window();
        const bool isAsking = window && window->modalOverlay();
        if (!expandsByItself() || flow().topActiveController() || m_mapOptionsView->menuIsOpen() || isAsking) {
            restartExpandTimer();
        } else {
            setExpanded(true);
        }
    });
}
