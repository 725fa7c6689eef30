#pragma once

#include "KTNav/geo/GeoPoint.h"

#include <vector>

namespace KTNav {

class Maneuver;
class Route;

/// The stretch of a route that a maneuver's arrow follows: up to `lengthMetres` before it and as much after it, but
/// never past the maneuvers on either side. After a turn whose road runs on straight at first, it reaches on to where
/// the road bends away, up to four times as far. Empty for a stop, and for a maneuver of another route.
std::vector<GeoPoint> maneuverPath(const Route& route, const Maneuver& maneuver, double lengthMetres);

} // namespace KTNav
