#include "KTMap/flat/MapFit.h"

#include "KTNav/geo/GeoMath.h"
#include "KTNav/tiles/TiledMapView.h"

#include <algorithm>
#include <cmath>

namespace KTNav {

namespace {

/// Beyond it the next level, made smaller, is the sharper picture.
constexpr float kLargestScaleWithinLevel = 1.5F;
/// Two points a few metres apart would otherwise fill the view with a handful of pixels.
constexpr float kLargestScale = 4;
/// Places on the screen are whole points, and the centre of a view of odd size is too: this much more margin on each
/// side keeps a fitted point from landing past a margin, under the button that it leaves room for.
constexpr float kRoundingSlack = 1;

KTUI::Size extentAt(TiledMapView& tiles, const GeoBounds& area, int zoom) {
    // Each side from the middle, which lies less than half the world from either: an area may be wider than that, or
    // lie across the date line.
    const double middle = area.center().getLongitude();
    return KTUI::Size(tiles.convertLonToPixelX(area.getMax().getLongitude(), middle, zoom) -
                          tiles.convertLonToPixelX(area.getMin().getLongitude(), middle, zoom),
                      tiles.convertLatToPixelY(area.getMin().getLatitude(), area.getMax().getLatitude(), zoom));
}

KTUI::Insets usableMargins(KTUI::Size view, KTUI::Insets margins) {
    if (margins.left + margins.right >= view.width) {
        margins.left = 0;
        margins.right = 0;
    }
    if (margins.top + margins.bottom >= view.height) {
        margins.top = 0;
        margins.bottom = 0;
    }
    return margins;
}

float scaleToFill(KTUI::Size room, KTUI::Size extent) {
    if (extent == KTUI::Size()) {
        return 1;
    }
    const auto limit = [](float available, float needed) { return needed > 0 ? available / needed : kLargestScale; };
    return std::min({limit(room.width, extent.width), limit(room.height, extent.height), kLargestScale});
}

GeoPoint centerWithMargins(TiledMapView& tiles, const GeoBounds& area, const KTUI::Insets& margins, const MapFit& fit) {
    const auto pixels = [&](float points) { return static_cast<int>(std::ceil(points / fit.scale)); };
    const GeoPoint northEast(tiles.convertPixelYToLat(-pixels(margins.top), area.getMax().getLatitude(), fit.zoom),
                             tiles.convertPixelXToLon(pixels(margins.right), area.getMax().getLongitude(), fit.zoom));
    const GeoPoint southWest(tiles.convertPixelYToLat(pixels(margins.bottom), area.getMin().getLatitude(), fit.zoom),
                             tiles.convertPixelXToLon(-pixels(margins.left), area.getMin().getLongitude(), fit.zoom));
    // Halved on the map: over a tall area the mean of the latitudes lies well south of its middle.
    const double middleY =
        (tiles.convertLatToY(northEast.getLatitude()) + tiles.convertLatToY(southWest.getLatitude())) / 2;
    const double west = southWest.getLongitude();
    const double east = GeoMath::longitudeBeside(northEast.getLongitude(), west);
    return {tiles.convertYToLat(middleY), std::remainder((west + east) / 2, GeoMath::kFullCircleDegrees)};
}

} // namespace

MapFit fitArea(TiledMapView& tiles, const GeoBounds& area, KTUI::Size view, KTUI::Insets margins, int zoomMin,
               int zoomMax) {
    // Counted as margin when judging the room, so that a sliver of room never turns into less than none.
    margins = usableMargins(view, KTUI::Insets(margins.top + kRoundingSlack, margins.left + kRoundingSlack,
                                               margins.bottom + kRoundingSlack, margins.right + kRoundingSlack));
    const KTUI::Size room = KTUI::Rect({}, view).inset(margins).size();
    const auto fitsAt = [&](int zoom) {
        const KTUI::Size extent = extentAt(tiles, area, zoom);
        return extent.width < room.width && extent.height < room.height;
    };

    MapFit fit;
    fit.zoom = zoomMax;
    while (fit.zoom > zoomMin && !fitsAt(fit.zoom)) {
        --fit.zoom;
    }
    fit.scale = scaleToFill(room, extentAt(tiles, area, fit.zoom));
    fit.center = centerWithMargins(tiles, area, margins, fit);
    if (fit.scale > kLargestScaleWithinLevel && fit.zoom < zoomMax) {
        ++fit.zoom;
        fit.scale /= 2;
    }
    return fit;
}

} // namespace KTNav
