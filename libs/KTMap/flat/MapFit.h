#pragma once

#include "KTNav/geo/GeoBounds.h"
#include "KTUI/Geometry.h"

namespace KTNav {

class TiledMapView;

/// Where a flat map must look, and how closely, to show an area.
struct MapFit {
    GeoPoint center;
    int zoom = 0;
    float scale = 1;
};

/// Fits an area inside the margins of a view. Margins that leave no room are ignored.
MapFit fitArea(TiledMapView& tiles, const GeoBounds& area, KTUI::Size view, KTUI::Insets margins, int zoomMin,
               int zoomMax);

} // namespace KTNav
