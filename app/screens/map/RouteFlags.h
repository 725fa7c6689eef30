#pragma once

#include "app/screens/map/ImageOverlay.h"
#include "app/stores/Destination.h"

#include <vector>

namespace KTNav {
class Route;
}

/// The flags on the flat map at a route's destination and at the stops before it.
class RouteFlags {
public:
    explicit RouteFlags(std::shared_ptr<KTNav::UIMapView> mapView);

    /// Beside the end of the road, on the side where the destination lies; no point without a route.
    static KTNav::GeoPoint getDestinationPointForRoute(const KTNav::Route* route);

    /// Sets the flags up anew; null takes them all away.
    void show(const KTNav::Route* route);

    /// Every stop but the final destination, and at the same index its flag.
    const DestinationList& stops() const { return m_stops; }
    const std::vector<std::shared_ptr<ImageOverlay>>& stopFlags() const { return m_stopFlags; }

private:
    void addStop(const KTNav::Route& route, int index);

    std::shared_ptr<KTNav::UIMapView> m_mapView;
    std::shared_ptr<ImageOverlay> m_destinationFlag;
    DestinationList m_stops;
    std::vector<std::shared_ptr<ImageOverlay>> m_stopFlags;
};
