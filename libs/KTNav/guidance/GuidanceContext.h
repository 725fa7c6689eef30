#pragma once

#include "KTCore/containers/ArrayList.h"
#include "KTCore/object/ObjectRef.h"
#include "KTNav/Context.h"
#include "KTNav/address/Address.h"
#include "KTNav/geo/GeoPoint.h"
#include "KTNav/route/Route.h"

namespace KTNav {

/// The stops of a route request, in order; the last one is the destination.
using StopList = KTCore::ArrayList<KTCore::ObjectRef<Address>, 16>;

/// A route provider: the service that the route calculator asks for routes.
class GuidanceContext : public Context {
public:
    /// The bits of getCaps(). Every provider can calculate the fastest route.
    enum Capability : int {
        CapOffline = 1 << 0, ///< Calculates without a network connection.
        CapShortest = 1 << 1,
        CapPedestrian = 1 << 2,
        CapAvoidFreeways = 1 << 3,
        CapNoFreeways = 1 << 4,
    };

    /// A new provider with one reference for the caller, who initialises it; null when the type offers no routes.
    static GuidanceContext* alloc(Context::Type type);

    /// Reads the provider's settings again.
    virtual void setConfig(KTCore::Config* /*config*/) {}

    virtual int getCaps() const { return 0; }

    /// Blocks, on a worker thread, until the route is there. Returns 0 and a new route, with one reference for the
    /// caller, or an error code.
    ///
    /// The provider fills in geometry, maneuvers, identifier, time and speed limits; the caller adds stops, origin,
    /// options and provider type, and optimises the route. `stopOrder` has an entry a stop and arrives as 0, 1, 2...;
    /// a provider that reorders the stops permutes it.
    virtual int calculateRoute(const GeoPoint& origin, const StopList& stops, const Route::Options& options,
                               int* stopOrder, Route** route) = 0;
};

} // namespace KTNav
