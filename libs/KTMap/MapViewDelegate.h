#pragma once

#include "KTCore/math/Color.h"
#include "KTCore/math/Vector.h"
#include "KTMap/MapViewTypes.h"
#include "KTNav/Context.h"
#include "KTNav/MapTypes.h"
#include "KTNav/geo/GeoPoint.h"
#include "KTUI/ExternalTouchReceiver.h"
#include "KTUI/Image.h"
#include "KTUI/View.h"

namespace KTCore {
class Dictionary;
}

namespace KTNav {

/// A view that draws the map for a UIMapView, which forwards its settings and touches here. What a view has no use
/// for it need not override. Main thread only.
class MapViewDelegate : public KTUI::View, public KTUI::ExternalTouchReceiver {
public:
    using KTUI::View::View;

    /// The host's last call. The view may outlive the host, and must not use it from here on.
    virtual void teardown() = 0;

    virtual void setMapStyle(MapStyle /*style*/, Context::Type /*context*/, bool /*uses3DLabels*/) {}
    /// Takes the look from a style dictionary, which may be null.
    virtual void setConfig(KTCore::Dictionary* config) = 0;
    virtual void setNightMode(NightMode /*mode*/) {}
    /// The picture for a tile that is not loaded.
    virtual void setDefaultImage(const KTUI::Image& /*image*/) {}

    virtual GeoPoint centerPoint() const = 0;
    virtual void setCenterPoint(const GeoPoint& center) = 0;
    virtual void moveCenterPoint(KTUI::Point /*offset*/) {}
    virtual void centerOffsetChanged() {}

    virtual int getZoom() const = 0;
    virtual int getZoomMin() const = 0;
    virtual int getZoomMax() const = 0;
    virtual void setZoom(int zoom) = 0;

    virtual float heading() const = 0;
    /// The heading that the screen asked for, and the one to show now on the way there. Radians.
    virtual void setHeading(float heading, float displayedHeading) = 0;

    /// The point in the view, without and with the turning of a course-up map.
    virtual KTCore::Vector2i worldToView(const GeoPoint& point) const = 0;
    virtual KTCore::Vector2i worldToViewRotated(const GeoPoint& point) const = 0;

    /// These only tell of the change; what is drawn is asked of the host.
    virtual void setRoute(Route* /*route*/) {}
    virtual void setManeuver(Maneuver* /*maneuver*/) {}

    virtual KTCore::Color routeLineColor() const = 0;
    virtual float routeLineWidth() const = 0;
    virtual KTCore::Color maneuverBorderColor() const = 0;
    virtual KTCore::Color maneuverFillColor() const = 0;
    virtual float maneuverScale() const = 0;
    virtual float maneuverArrowScale() const = 0;
    virtual void setRouteLineColor(KTCore::Color /*color*/) {}
    virtual void setRouteLineWidth(float /*width*/) {}
    virtual void setManeuverBorderColor(KTCore::Color /*color*/) {}
    virtual void setManeuverFillColor(KTCore::Color /*color*/) {}
    virtual void setManeuverScale(float /*scale*/) {}
    virtual void setManeuverArrowScale(float /*scale*/) {}

    virtual void panStart(const Touches& /*touches*/) {}
    virtual void panUpdate(const Touches& /*touches*/) {}
    /// Unlike a plain view's, these do not pass the event on to the superview, which is where it came from.
    void touchesBegan(const KTUI::TouchEvent& /*event*/) override {}
    void touchesMoved(const KTUI::TouchEvent& /*event*/) override {}
    void touchesEnded(const KTUI::TouchEvent& /*event*/) override {}
    void touchesCancelled(const KTUI::TouchEvent& /*event*/) override {}

    /// Redraw soon, and at once.
    virtual void refresh() {}
    virtual void refreshNow() = 0;
    /// One tick of the host's frame timer.
    virtual void animationTic() {}
    virtual void frameDidChange() {}
    /// The tiles changed.
    virtual void onViewChanged() {}

    virtual void setPrecache(bool precache) = 0;
    virtual void setInBackground(bool /*inBackground*/) {}
};

} // namespace KTNav
