// Where a TiledMapView's grid, tiles and points lie, in degrees and in pixels.

#include "KTNav/tiles/TiledMapView.h"

#include <algorithm>
#include <cmath>

#include "KTNav/geo/GeoMath.h"

namespace KTNav {

using KTCore::Vector2d;
using KTCore::Vector2i;

namespace {

/// Far beyond any map, yet safe to add to: the poles project to infinity.
constexpr double kFarthestPixel = 1 << 29;

/// The square map of either provider ends here, at the rows that hold the poles' last tiles. Nearer the poles the
/// projection runs off towards infinity, so points there are placed on this edge.
constexpr double kFarthestLatitude = 85.05112878;

double placeableLatitude(double latitude) {
    return std::clamp(latitude, -kFarthestLatitude, kFarthestLatitude);
}

int nearestPixel(double pixels) {
    return std::isnan(pixels) ? 0
                              : static_cast<int>(std::clamp(std::floor(pixels + 0.5), -kFarthestPixel, kFarthestPixel));
}

} // namespace

Vector2i TiledMapView::tileAt(const GeoPoint& point, int zoom) {
    return Vector2i(convertXToTileX(convertLonToX(point.getLongitude()), zoom),
                    convertYToTileY(convertLatToY(placeableLatitude(point.getLatitude())), zoom));
}

int TiledMapView::westmostTileX(int zoom) {
    return convertXToTileX(convertLonToX(-GeoMath::kHalfCircleDegrees), zoom);
}

int TiledMapView::tileColumnCount(int zoom) {
    return convertXToTileX(convertLonToX(GeoMath::kHalfCircleDegrees), zoom) - westmostTileX(zoom);
}

int TiledMapView::wrapTileX(int tileX, int zoom) {
    const int columns = tileColumnCount(zoom);
    if (columns <= 0) {
        return tileX;
    }
    const int west = westmostTileX(zoom);
    const int fromWest = (tileX - west) % columns;
    return west + (fromWest < 0 ? fromWest + columns : fromWest);
}

int TiledMapView::tileXBeside(int tileX, int referenceX, int zoom) {
    const int wrapped = wrapTileX(tileX, zoom);
    const int columns = tileColumnCount(zoom);
    if (columns <= 0) {
        return wrapped;
    }
    return wrapped + static_cast<int>(std::lround(static_cast<double>(referenceX - wrapped) / columns)) * columns;
}

void TiledMapView::placeGrid() {
    const auto cornerOf = [this](int tileX, int tileY) {
        return GeoPoint(convertYToLat(convertTileYToY(tileY, m_zoom)), convertXToLon(convertTileXToX(tileX, m_zoom)));
    };
    const GeoPoint center(placeableLatitude(m_center.getLatitude()), m_center.getLongitude());
    m_centerTile = tileAt(center, m_zoom);
    m_origin = cornerOf(m_centerTile.x, m_centerTile.y);
    m_bounds.setMin(cornerOf(m_centerTile.x - m_gridHalf.x, m_centerTile.y + m_gridHalf.y + 1));
    m_bounds.setMax(cornerOf(m_centerTile.x + m_gridHalf.x + 1, m_centerTile.y - m_gridHalf.y));

    const double left = convertTileXToX(m_centerTile.x, m_zoom);
    const double top = convertTileYToY(m_centerTile.y, m_zoom);
    const double across =
        (convertLonToX(center.getLongitude()) - left) / (convertTileXToX(m_centerTile.x + 1, m_zoom) - left);
    const double down =
        (convertLatToY(center.getLatitude()) - top) / (convertTileYToY(m_centerTile.y + 1, m_zoom) - top);
    m_centerOffset =
        Vector2i(nearestPixel(std::trunc(across * -m_tileSize.x)), nearestPixel(std::trunc(down * -m_tileSize.y)));
    m_canvasCenter = Vector2i(m_gridHalf.x * m_tileSize.x, m_gridHalf.y * m_tileSize.y) - m_centerOffset;
}

Vector2d TiledMapView::tileExtent(int zoom) const {
    const int nearestZoom = std::clamp(zoom, m_zoomMin, m_zoomMax);
    const Vector2d& extent = m_tileExtents[nearestZoom - m_zoomMin];
    return Vector2d(std::ldexp(extent.x, nearestZoom - zoom), std::ldexp(extent.y, nearestZoom - zoom));
}

int TiledMapView::convertLonToPixelX(double longitude, double referenceLongitude, int zoom) {
    return nearestPixel(
        (convertLonToX(GeoMath::longitudeBeside(longitude, referenceLongitude)) - convertLonToX(referenceLongitude)) /
        tileExtent(zoom).x * m_tilePixels);
}

int TiledMapView::convertLatToPixelY(double latitude, double referenceLatitude, int zoom) {
    return nearestPixel(
        (convertLatToY(placeableLatitude(latitude)) - convertLatToY(placeableLatitude(referenceLatitude))) /
        tileExtent(zoom).y * m_tilePixels);
}

double TiledMapView::convertPixelXToLon(int pixels, double referenceLongitude, int zoom) {
    return convertXToLon(convertLonToX(referenceLongitude) + tileExtent(zoom).x * pixels / m_tilePixels);
}

double TiledMapView::convertPixelYToLat(int pixels, double referenceLatitude, int zoom) {
    return convertYToLat(convertLatToY(placeableLatitude(referenceLatitude)) +
                         tileExtent(zoom).y * pixels / m_tilePixels);
}

Vector2i TiledMapView::worldToView(const GeoPoint& point) {
    return Vector2i(convertLonToPixelX(point.getLongitude(), m_origin.getLongitude(), m_zoom) + m_size.x / 2,
                    convertLatToPixelY(point.getLatitude(), m_origin.getLatitude(), m_zoom) + m_size.y / 2) +
           m_centerOffset;
}

GeoPoint TiledMapView::viewToWorld(int x, int y) {
    return pan(m_origin, x - m_size.x / 2 - m_centerOffset.x, y - m_size.y / 2 - m_centerOffset.y);
}

Vector2i TiledMapView::worldToCanvas(const GeoPoint& point) {
    const GeoPoint& southWest = m_bounds.getMin();
    return Vector2i(convertLonToPixelX(point.getLongitude(), southWest.getLongitude(), m_zoom),
                    convertLatToPixelY(point.getLatitude(), southWest.getLatitude(), m_zoom));
}

GeoPoint TiledMapView::pan(const GeoPoint& from, int dx, int dy) {
    return GeoPoint(convertPixelYToLat(dy, from.getLatitude(), m_zoom),
                    convertPixelXToLon(dx, from.getLongitude(), m_zoom));
}

float TiledMapView::viewToMeters(int pixels) {
    const GeoPoint below(convertPixelYToLat(pixels, m_center.getLatitude(), m_zoom), m_center.getLongitude());
    return static_cast<float>(m_center.calcDistance(below));
}

float TiledMapView::getRadius() {
    return viewToMeters(std::max(m_gridHalf.x, m_gridHalf.y) * m_tileSize.x);
}

Vector2i TiledMapView::drawingShift() const {
    return m_canvasAutoCenter ? Vector2i(m_size.x / 2, m_size.y / 2) - m_canvasCenter : Vector2i();
}

void TiledMapView::drawTiles() {
    for (int slot = static_cast<int>(m_tiles.size()) - 1; slot >= 0; --slot) {
        drawTile(slot % m_gridSize.x, slot / m_gridSize.x);
    }
}

void TiledMapView::drawTile(int column, int row) {
    if (const Tile* tile = getTile(column, row)) {
        const Vector2i corner = Vector2i(column * m_tileSize.x, row * m_tileSize.y) + drawingShift();
        drawTileDelegate(tile->object, &corner, &m_tileSize);
    }
}

void TiledMapView::drawGrid(void* context) {
    const auto drawLine = [this, context](const Vector2i& start, const Vector2i& extent) {
        const Vector2i from = start + drawingShift();
        const Vector2i to = from + extent;
        drawGridLineDelegate(&from, &to, context);
    };
    for (int column = 0; column <= m_gridSize.x; ++column) {
        drawLine(Vector2i(column * m_tileSize.x, 0), Vector2i(0, m_canvasSize.y));
    }
    for (int row = 0; row <= m_gridSize.y; ++row) {
        drawLine(Vector2i(0, row * m_tileSize.y), Vector2i(m_canvasSize.x, 0));
    }
}

} // namespace KTNav
