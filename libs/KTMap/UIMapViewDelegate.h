#pragma once

#include "KTNav/geo/GeoPoint.h"
#include "KTNav/route/Maneuver.h"
#include "KTUI/Image.h"
#include "KTUI/Input.h"

namespace KTNav {

class UIMapView;

/// The owner of a map view, who hears what the user does with it.
class UIMapViewDelegate {
public:
    virtual ~UIMapViewDelegate() = default;

    /// A step of a drag, or points were fitted into the view.
    virtual void mapViewUserChangedCenter(UIMapView& /*mapView*/, const GeoPoint& /*center*/) {}
    /// A drag ended.
    virtual void mapViewUserChangedCenterDone(UIMapView& /*mapView*/, const GeoPoint& /*center*/) {}
    /// A pinch settled on another whole zoom level.
    virtual void mapViewUserChangedZoom(UIMapView& /*mapView*/, float /*zoom*/) {}
    /// The scale between two levels changed; `zoom` is the fractional level.
    virtual void mapViewUserChangedScale(UIMapView& /*mapView*/, float /*zoom*/) {}
    /// Tiles began to be missing, or the last has arrived.
    virtual void mapViewActivityChanged(UIMapView& /*mapView*/, bool /*loading*/) {}
    virtual void mapViewProcessTap(UIMapView& /*mapView*/, const KTUI::Touch& /*touch*/) {}
    /// The turn icon for a maneuver's label on the three-dimensional map.
    virtual KTUI::Image mapViewNeedsManeuverIcon(UIMapView& /*mapView*/, Maneuver::Type /*type*/) { return {}; }
};

} // namespace KTNav
