#pragma once

#include "KTCore/math/Vector.h"

#include <vector>

namespace KTNav {

class MapCamera;
class Route;
class TiledMapView;

/// An unbroken stretch of a route, in the pixels of a tiled map view.
using RouteRun = std::vector<KTCore::Vector2f>;

/// The stretches of a route that the camera may see when it is drawn `width` wide, thinned to the line renderer's
/// spacing. Where they would take more vertices than the budget, those farthest from the map's centre are left out.
std::vector<RouteRun> visibleRouteRuns(const Route& route, TiledMapView& view, const MapCamera& camera, float width,
                                       int vertexBudget);

} // namespace KTNav
