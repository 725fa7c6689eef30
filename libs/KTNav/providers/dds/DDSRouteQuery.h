#pragma once

#include "KTNav/providers/dds/DDSMessage.h"
#include "KTNav/route/Route.h"

namespace KTNav::DDS {

/// Adds to the message the request for a route from the origin through the stops, of which there is at least one.
DDSMessage::Request& addRouteQuery(DDSMessage& message, Context::Type type, const GeoPoint& origin,
                                   const KTCore::ArrayList<GeoPoint>& stops, const Route::Options& options);

/// Whether the service names the turns itself, in place of describing forks for the maneuver rules to judge.
bool usesServiceTurns(Context::Type type);

} // namespace KTNav::DDS
