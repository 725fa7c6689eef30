// What the user does on a map screen: its buttons, dragging, zooming, tapping, and picking a destination.

#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/core/Strings.h"
#include "app/screens/map/IncidentBubble.h"
#include "app/screens/map/IncidentSigns.h"
#include "app/screens/map/MapViewWrapperController.h"

using KTNav::GeoPoint;
using KTNav::UIMapView;

namespace {

constexpr float kManeuverTapRadius = 50;
constexpr int kSingleTap = 1;
constexpr int kDoubleTap = 2;

const KTNav::Maneuver* maneuverNear(const UIMapView& mapView, KTUI::Point point) {
    const KTNav::Maneuver* nearest = nullptr;
    float nearestDistance = kManeuverTapRadius;
    for (const KTNav::Maneuver* maneuver : mapView.getRoute()->getManeuvers()) {
        const KTCore::Vector2i place = mapView.worldToViewRotated(maneuver->getPoint());
        const float distance = (KTUI::Point(place.x, place.y) - point).length();
        if (!maneuver->isImmediateCompound() && distance < nearestDistance) {
            nearest = maneuver;
            nearestDistance = distance;
        }
    }
    return nearest;
}

} // namespace

// Buttons.

void MapViewWrapperController::playControlSound() const {
    if (!m_externalDisplay) {
        playButtonSound();
    }
}

void MapViewWrapperController::zoomInAction() {
    stepZoom(1);
}

void MapViewWrapperController::zoomOutAction() {
    stepZoom(-1);
}

void MapViewWrapperController::stepZoom(int levels) {
    playControlSound();
    if (m_mapView->is3D()) {
        m_mapView->setZoom3D(m_mapView->zoom3D() + levels);
    } else {
        m_mapView->setZoom(m_mapView->zoom() + levels);
    }
    zoomDidChange();
}

void MapViewWrapperController::zoomDidChange() {
    updateZoomButtons();
    closeIncidentBubble();
    refreshTrafficIncidentOverlays();
    updateManeuverOverlayVis();
}

void MapViewWrapperController::updateZoomButtons() {
    m_zoomInButton->setEnabled(m_mapView->canZoomIn());
    m_zoomOutButton->setEnabled(m_mapView->canZoomOut());
    flow().titleViewController().setMapZoomInEnabled(m_mapView->canZoomIn());
    flow().titleViewController().setMapZoomOutEnabled(m_mapView->canZoomOut());
}

void MapViewWrapperController::centerAction() {
    playControlSound();
    closeIncidentBubble();
    m_autoCenter = !m_autoCenter;
    updateAutoCenter();
}

void MapViewWrapperController::updateAutoCenter() {
    m_centerButton->setSelected(m_autoCenter);
}

// Dragging and pinching.

void MapViewWrapperController::mapViewUserChangedCenter(UIMapView& mapView, const GeoPoint&) {
    closeIncidentBubble();
    m_autoCenter = false;
    updateAutoCenter();
    if (m_mapOrientation != MapOrientationNorthUp) {
        const GeoPoint middle = mapView.getGeoPointFromBaseGeoPoint(mapView.centerPoint(), 0, -mapView.centerOffsetY());
        m_mapOrientation = MapOrientationNorthUp;
        mapView.setCenterPoint(middle);
        updateMapOrientation();
    }
}

void MapViewWrapperController::mapViewUserChangedCenterDone(UIMapView&, const GeoPoint& center) {
    if (m_zibZibEnabled) {
        lookUpPickedPoint(center);
    }
    refreshTrafficIncidentOverlays();
}

void MapViewWrapperController::mapViewUserChangedZoom(UIMapView&, float) {
    zoomDidChange();
}

void MapViewWrapperController::mapViewUserChangedScale(UIMapView&, float) {
    closeIncidentBubble();
}

// Tapping.

void MapViewWrapperController::mapViewProcessTap(UIMapView& mapView, const KTUI::Touch& touch) {
    const KTUI::Point point = touch.locationIn(mapView);
    m_tapConsumed = false;
    bool handled = false;
    if (useManeuverSigns()) {
        handled = m_maneuverOverlays.tap(point);
        mapView.refreshNow();
    } else {
        handled = selectManeuverAt(point);
    }
    if (!handled && touch.tapCount == kSingleTap && showsTraffic()) {
        handled = tapIncidents(point);
    }
    if (!handled && touch.tapCount == kDoubleTap && m_zibZibSupported && !isAmongZoomButtons(point)) {
        setZibZibEnabled(true);
        setHideManeuverOverlays(true);
    }
}

bool MapViewWrapperController::selectManeuverAt(KTUI::Point point) {
    GuidanceLayer& guidance = *app().guidanceLayer();
    if (!guidance.isGuidanceActive() || !guidance.isGuidanceBing() || !m_mapView->hasRoute()) {
        return false;
    }
    const KTNav::Maneuver* maneuver = maneuverNear(*m_mapView, point);
    if (maneuver) {
        playButtonSound();
        guidance.setManeuver(m_mapView->getRoute()->getManeuverIndex(maneuver));
    }
    return maneuver != nullptr;
}

bool MapViewWrapperController::tapIncidents(KTUI::Point point) {
    const auto sign = m_incidentSigns->signAt(point);
    m_tapConsumed = sign || m_incidentBubble->isOpen();
    if (!sign) {
        closeIncidentBubble();
        return false;
    }
    playButtonSound();
    m_autoCenter = false;
    turnNorthUp();
    m_incidentBubble->open(*sign, *m_mapView, *view());
    return true;
}

bool MapViewWrapperController::isAmongZoomButtons(KTUI::Point point) const {
    const auto areaOf = [this](const KTUI::ViewPtr& button) {
        return button && button->isShowing() ? m_mapView->convertFrom(button->bounds(), button.get()) : KTUI::Rect();
    };
    return areaOf(m_zoomInButton).united(areaOf(m_zoomOutButton)).contains(point);
}

// Picking a destination.

void MapViewWrapperController::initAsPickerAtPoint(const GeoPoint& start) {
    initAsPicker();
    m_zibZibStartPoint = start;
}

void MapViewWrapperController::setZibZibEnabled(bool enabled) {
    m_zibZibEnabled = enabled;
    if (enabled) {
        m_mapModeManager.setAllow3DModes(false);
        if (m_mapOrientation != MapOrientationNorthUp) {
            turnNorthUp();
        }
        lookUpPickedPoint(m_mapView->centerPoint());
        setupMapModes();
    } else if (!m_isTrafficView && m_mapModeManager.allow3DModes() == m_onlyAllowNorthUp) {
        m_mapModeManager.setAllow3DModes(!m_onlyAllowNorthUp);
        setupMapModes();
    }
}

void MapViewWrapperController::lookUpPickedPoint(const GeoPoint& point) {
    m_zibZibAddress.null();
    setZibZibAddressString(getString("Map_PickSearching"));
    m_pickedPointLookup.start(point);
}

void MapViewWrapperController::endPicking() {
    setZibZibEnabled(false);
    setHideManeuverOverlays(false);
}

void MapViewWrapperController::zibZibSelectAction() {
    playButtonSound();
    if (!m_isZibZibPicker) {
        endPicking();
    }
}

void MapViewWrapperController::zibZibCancelAction() {
    playButtonSound();
    if (m_isZibZibPicker) {
        flow().back();
    } else if (m_zibZibEnabled) {
        endPicking();
    }
}
