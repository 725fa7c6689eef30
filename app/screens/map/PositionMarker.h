#pragma once

#include "app/screens/map/ImageOverlay.h"

namespace KTNav {
class Location;
}

/// Shows where the user is: the arrow and the compass cone of the flat map, and the indicator of the
/// three-dimensional one. The arrow's look tells how far the position can be trusted.
class PositionMarker {
public:
    explicit PositionMarker(std::shared_ptr<KTNav::UIMapView> mapView);

    void setLocation(const KTNav::Location& fix, bool poorSignal);
    /// Radians. The map is turned too.
    void setHeading(float heading);
    void setShowsCone(bool shows) { m_cone->setHidden(!shows); }

private:
    std::shared_ptr<KTNav::UIMapView> m_mapView;
    std::shared_ptr<ImageOverlay> m_cone;
    std::shared_ptr<ImageOverlay> m_arrow;
};
