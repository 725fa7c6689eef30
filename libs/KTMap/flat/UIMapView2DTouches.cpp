// How fingers drag and zoom the flat map. The host's delegate may replace this view from any of its callbacks, so
// each step looks again whether there still are tiles.

#include "KTMap/UIMapView.h"
#include "KTMap/flat/UIMapView2D.h"
#include "KTNav/tiles/TiledMapView.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace KTNav {

using KTUI::send;

namespace {

constexpr size_t kPanFingers = 1;
constexpr size_t kPinchFingers = 2;

} // namespace

void UIMapView2D::touchesBegan(const KTUI::TouchEvent& event) {
    externalTouchesBegan(event.allTouches);
}

void UIMapView2D::touchesMoved(const KTUI::TouchEvent& event) {
    if (event.allTouches.size() == kPinchFingers && m_gesture != Gesture::Pinch) {
        zoomStart(event.allTouches);
    } else {
        externalTouchesMoved(event.allTouches);
    }
}

void UIMapView2D::touchesEnded(const KTUI::TouchEvent& event) {
    if (m_tiles) {
        m_tiles->panEnd();
        reportTap(event.touches);
        reportPanEnd();
        finishGesture();
    }
}

void UIMapView2D::externalTouchesBegan(const Touches& touches) {
    if (touches.size() == kPanFingers) {
        panStart(touches);
    } else if (touches.size() == kPinchFingers && m_gesture != Gesture::Pinch) {
        zoomStart(touches);
    }
}

void UIMapView2D::externalTouchesMoved(const Touches& touches) {
    if (touches.size() == kPanFingers && m_gesture == Gesture::Pan) {
        panUpdate(touches);
    } else if (touches.size() == kPinchFingers && m_gesture == Gesture::Pinch) {
        zoomUpdate(touches);
    }
}

void UIMapView2D::externalTouchesEnded(const Touches& touches) {
    if (m_tiles) {
        m_tiles->panEnd();
        reportPanEnd();
        reportTap(touches);
        finishGesture();
    }
}

void UIMapView2D::abandonGesture() {
    if (std::exchange(m_gesture, Gesture::None) != Gesture::None && m_tiles) {
        m_tiles->panEnd();
    }
    m_hasPanned = false;
}

void UIMapView2D::finishGesture() {
    if (std::exchange(m_gesture, Gesture::None) == Gesture::Pinch && m_tiles) {
        adjustZoomLevel();
        recenterCanvas();
    }
}

void UIMapView2D::panStart(const Touches& touches) {
    if (!m_tiles || touches.empty()) {
        return;
    }
    m_tiles->panBegin();
    m_gesture = Gesture::Pan;
    m_hasPinched = false;
    m_panStartPoint = touches.front().locationIn(*this);
    m_panStartCenter = centerPoint();
}

void UIMapView2D::panUpdate(const Touches& touches) {
    if (!m_tiles || touches.empty()) {
        return;
    }
    const KTUI::Point offset = m_panStartPoint - touches.front().locationIn(*this);
    setCenterPoint(getGeoPointFromBaseGeoPoint(m_panStartCenter, offset.x, offset.y));
    m_hasPanned = true;
    reportCenter();
}

void UIMapView2D::reportCenter() {
    if (m_tiles) {
        send(m_host.delegate(), &UIMapViewDelegate::mapViewUserChangedCenter, m_host, centerPoint());
    }
}

void UIMapView2D::reportTap(const Touches& ended) {
    // A finger that rested while the other one pinched has not tapped.
    if (!m_hasPinched && m_tiles) {
        m_host.reportTap(ended);
    }
}

void UIMapView2D::reportPanEnd() {
    if (std::exchange(m_hasPanned, false) && m_tiles) {
        send(m_host.delegate(), &UIMapViewDelegate::mapViewUserChangedCenterDone, m_host, centerPoint());
    }
}

float UIMapView2D::fingerDistance(const Touches& touches) const {
    return (touches[0].locationIn(*this) - touches[1].locationIn(*this)).length();
}

void UIMapView2D::zoomStart(const Touches& touches) {
    if (!m_tiles) {
        return;
    }
    const float distance = fingerDistance(touches);
    m_gesture = Gesture::Pinch;
    m_hasPinched = true;
    m_pinchStartScale = m_scale;
    m_pinchStartDistance = distance > 0 ? distance : 1;
}

void UIMapView2D::zoomUpdate(const Touches& touches) {
    const float scale = m_pinchStartScale + fingerDistance(touches) / m_pinchStartDistance - 1;
    if (!m_tiles || !(scale > 0)) {
        return;
    }
    const float wanted = static_cast<float>(getZoom()) + std::log2(scale);
    m_zoom = std::max(std::min(wanted, static_cast<float>(getZoomMax())), static_cast<float>(getZoomMin()));
    setGraphicScale(m_zoom == wanted ? scale : std::exp2(m_zoom - static_cast<float>(getZoom())));
}

void UIMapView2D::adjustZoomLevel() {
    const int level = static_cast<int>(std::lround(m_zoom));
    if (level == getZoom() || level < getZoomMin() || level > getZoomMax()) {
        return;
    }
    m_tiles->setZoom(level);
    setGraphicScale(std::exp2(m_zoom - static_cast<float>(level)));
    m_zoom = static_cast<float>(level);
    if (m_tiles) {
        send(m_host.delegate(), &UIMapViewDelegate::mapViewUserChangedZoom, m_host, m_zoom);
    }
}

} // namespace KTNav
