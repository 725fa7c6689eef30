#pragma once

#include "server/map/Map.h"

namespace Services {

/// Where a user of the whole map is first put: the point of a road that cars may use nearest the middle of the map's
/// roads, or of any road if none may be driven. A map whose roads lie on both sides of the date line has its middle
/// there, not on the far side of the world.
LatLon roadCentreOf(const Map& map);

} // namespace Services
