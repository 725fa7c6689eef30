#include "app/screens/map/PinnedOverlay.h"

#include "KTMap/UIMapView.h"

#include <utility>

PinnedOverlay::PinnedOverlay(KTUI::ViewPtr view, KTCore::Vector2f offset) : m_view(std::move(view)), m_offset(offset) {
    // Taps go to the map, whose screen decides what they mean.
    m_view->setUserInteractionEnabled(false);
}

void PinnedOverlay::addToMapView(const std::shared_ptr<KTNav::UIMapView>& mapView) {
    const auto self = shared_from_this();
    removeFromMapView();
    m_mapView = mapView;
    KTUI::send(mapView, &KTNav::UIMapView::addOverlay, self);
    refreshMap();
}

void PinnedOverlay::removeFromMapView() {
    KTUI::send(std::exchange(m_mapView, {}), &KTNav::UIMapView::removeOverlay, shared_from_this());
}

void PinnedOverlay::setOrigin(const KTNav::GeoPoint& origin) {
    if (std::exchange(m_origin, origin) != origin) {
        refreshMap();
    }
}

void PinnedOverlay::setAngle(float angle) {
    if (std::exchange(m_angle, angle) != angle) {
        refreshMap();
    }
}

void PinnedOverlay::setFloats(bool floats) {
    m_floats = floats;
    KTUI::send(m_mapView, &KTNav::UIMapView::sortOverlays);
}

bool PinnedOverlay::contains(const KTUI::Touch& touch) const {
    return m_view->isShowing() && m_view->pointInside(touch.locationIn(*m_view));
}

float PinnedOverlay::getAngle() const {
    return KTUI::send(m_mapView, &KTNav::UIMapView::shouldRotateOverlays) ? m_angle : 0;
}

void PinnedOverlay::refreshMap() const {
    KTUI::send(m_mapView, &KTNav::UIMapView::refresh);
}

void PinnedOverlay::changeVisibility(bool& reason, bool value) {
    reason = value;
    m_view->setHidden(m_hidden || m_suppressed || m_in3D);
}
