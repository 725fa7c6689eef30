#pragma once

#include "KTCore/math/Vector.h"
#include "KTNav/geo/GeoPoint.h"
#include "KTUI/View.h"

namespace KTNav {

/// A view that a UIMapView keeps pinned to a point of the map.
class UIMapViewOverlay {
public:
    virtual ~UIMapViewOverlay() = default;

    /// Never null.
    virtual KTUI::ViewPtr getUIView() = 0;
    virtual GeoPoint geoPoint() const = 0;
    /// From the pinned point to the view's centre, in points.
    virtual KTCore::Vector2f getOffset() const = 0;
    /// How far the view is turned clockwise, in radians.
    virtual float getAngle() const = 0;
    /// Higher layers lie in front.
    virtual int layer() const = 0;
    /// Takes the place that the map has worked out.
    virtual void setCenter(KTUI::Point center) = 0;

    /// The three reasons not to be seen: its owner's wish, a passing one that ends when the flat map comes up, and the
    /// three-dimensional map.
    virtual bool hidden() const = 0;
    virtual void setHidden(bool hidden) = 0;
    virtual bool suppressed() const = 0;
    virtual void setSuppressed(bool suppressed) = 0;
    virtual bool in3D() const = 0;
    virtual void setIn3D(bool in3D) = 0;
};

} // namespace KTNav
