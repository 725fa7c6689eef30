#pragma once

#include "KTNav/guidance/GuidanceContext.h"

namespace KTNav {

/// Calculates routes through the Bing route service, visiting the stops in the order given.
/// It keeps no state, so calls may overlap.
class BingGuidanceContext : public GuidanceContext {
public:
    int getCaps() const override;
    /// ERROR_NOT_SUPPORTED for the route types that avoid freeways.
    int calculateRoute(const GeoPoint& origin, const StopList& stops, const Route::Options& options, int* stopOrder,
                       Route** route) override;
};

} // namespace KTNav
