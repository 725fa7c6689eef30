#pragma once

#include "KTMap/MapViewDelegate.h"

#include <memory>

namespace KTNav {

class UIMapView;

/// What a UIMapView asks of its three-dimensional view beyond what both views do.
class MapView3DDelegate : public MapViewDelegate {
public:
    using MapViewDelegate::MapViewDelegate;

    virtual void setArrowType(ArrowType type) = 0;
    virtual GeoPoint indicatorPoint() const = 0;
    virtual void setIndicatorPoint(const GeoPoint& point) = 0;
    /// Radians.
    virtual float indicatorRotation() const = 0;
    virtual void setIndicatorRotation(float rotation) = 0;

    virtual void setExternalDisplay(bool external) = 0;
    virtual void setExternalDisplayRect(const KTUI::Rect& rect) = 0;
    /// Releases every OpenGL resource at once; nothing is drawn afterwards.
    virtual void forceGLRelease() = 0;
};

/// Makes the three-dimensional view. Null when there is no usable OpenGL driver.
std::shared_ptr<MapView3DDelegate> createMapView3D(UIMapView& host, const KTUI::Rect& frame, Context::Type context,
                                                   MapStyle style, bool uses3DLabels);

} // namespace KTNav
