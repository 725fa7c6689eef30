#pragma once

#include "KTNav/guidance/GuidanceContext.h"

namespace KTNav {

/// Calculates routes through the DDS service. It keeps no state, so calls may overlap.
class DDSGuidanceContext : public GuidanceContext {
public:
    /// The route types that "dds/RouteType" offers.
    int getCaps() const override;

    /// Has the service place street addresses on its own roads first, then asks it for the route.
    int calculateRoute(const GeoPoint& origin, const StopList& stops, const Route::Options& options, int* stopOrder,
                       Route** route) override;

    /// Asks the keyword service for a route through `points`, one for each stop.
    int calculateRoute(const GeoPoint& origin, const KTCore::ArrayList<GeoPoint>& points, const StopList& stops,
                       const Route::Options& options, int* stopOrder, Route** route);

    /// Asks with the older DetermineRoute request, which gives no lanes, signs or speed limits.
    int calculateRouteDeprecated(const GeoPoint& origin, const GeoPoint& destination, const StopList& stops,
                                 const Route::Options& options, Route** route);

private:
    GeoPoint resolve(const Address& stop) const;
};

} // namespace KTNav
