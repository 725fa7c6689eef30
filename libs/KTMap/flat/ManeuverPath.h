#pragma once

#include "KTNav/geo/GeoPoint.h"

#include <vector>

namespace KTNav {

class Maneuver;
class Route;

/// The stretch of a route that a maneuver's arrow follows: up to `lengthMetres` before it and as much after it, but
/// never past the maneuvers on either side. Empty for a stop, and for a maneuver of another route.
std::vector<GeoPoint> maneuverPath(const Route& route, const Maneuver& maneuver, double lengthMetres);

} // namespace KTNav
