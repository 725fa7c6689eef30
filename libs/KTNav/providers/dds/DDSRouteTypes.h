#pragma once

#include "KTNav/route/Route.h"

#include <algorithm>
#include <array>

namespace KTNav::DDS {

/// How the service and its settings name a type of route.
struct RouteTypeNames {
    Route::Type type;
    /// The key in the sub-groups of the settings, and the default preference of a DetermineRoute request.
    const char* key;
    /// The default value of a keyword request's RS control.
    const char* style;
};

/// Always offered, and its style cannot be configured.
inline constexpr RouteTypeNames kFastestRoute = {Route::Type::Fastest, "Fastest", "FAST"};

inline constexpr std::array<RouteTypeNames, 4> kOptionalRouteTypes = {{
    {Route::Type::Shortest, "Shortest", "HYBRIDSHORT"},
    {Route::Type::Pedestrian, "Pedestrian", "PEDEST"},
    {Route::Type::AvoidFreeways, "AvoidFreeways", "AVOIDFWYS"},
    {Route::Type::NoFreeways, "NoFreeways", "NOFWYS"},
}};

/// The row of kOptionalRouteTypes for a type, or null.
inline const RouteTypeNames* findOptionalRouteType(Route::Type type) {
    const auto found = std::ranges::find(kOptionalRouteTypes, type, &RouteTypeNames::type);
    return found == kOptionalRouteTypes.end() ? nullptr : &*found;
}

} // namespace KTNav::DDS
