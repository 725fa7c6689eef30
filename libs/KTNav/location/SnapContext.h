#pragma once

#include "KTNav/Context.h"
#include "KTNav/geo/GeoPoint.h"
#include "KTNav/route/Street.h"

namespace KTNav {

/// The street found under a position.
struct SnapResult {
    /// The nearest place on the street.
    GeoPoint point;
    /// Metres from the position to that place. SnapManager measures it; a provider leaves it alone.
    double distance = 0.0;
    Street street;
};

/// A provider that finds the street under a position.
class SnapContext : public Context {
public:
    /// A new provider, owned by the caller, or null when the type cannot snap.
    static SnapContext* alloc(Type type);

    /// A negative heading means none. Returns 0 with the result filled, ERROR_TILE_NOT_READY while the streets
    /// around the point are loading, or another code. Never waits on the main thread.
    virtual int snap(SnapResult& result, const GeoPoint& point, float headingDegrees, float maxDistanceMetres) = 0;
};

} // namespace KTNav
