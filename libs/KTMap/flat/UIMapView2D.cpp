#include "KTMap/flat/UIMapView2D.h"

#include "KTCore/Errors.h"
#include "KTCore/config/Config.h"
#include "KTMap/UIMapView.h"
#include "KTMap/flat/LaunchTiles.h"
#include "KTMap/flat/MapDrawView.h"
#include "KTMap/flat/MapFit.h"
#include "KTMap/flat/TileGridView.h"
#include "KTMap/flat/TileImages.h"
#include "KTNav/Factories.h"
#include "KTNav/KTNav.h"
#include "KTNav/geo/GeoMath.h"
#include "KTNav/tiles/TiledMapView.h"
#include "KTPlatform/Allocator.h"
#include "KTUI/Window.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace KTNav {

using KTCore::Vector2i;
using KTUI::Point;
using KTUI::Transform;

namespace {

Point toPoint(Vector2i vector) {
    return Point(vector.x, vector.y);
}

Vector2i truncated(Point point) {
    return {KTCore::truncateToInt32(point.x), KTCore::truncateToInt32(point.y)};
}

/// The pixels of the canvas that a view of that size shows, placed so.
KTCore::Bounds2i shownCanvasArea(const Transform& placement, KTUI::Size size) {
    const KTUI::Rect shown = placement.inverted().apply(KTUI::Rect({}, size)).integral();
    return {truncated(shown.origin()), truncated({shown.right() - 1, shown.bottom() - 1})};
}

KTCore::Color colorOf(const KTCore::Dictionary& config, const char* key) {
    return KTCore::Color(static_cast<uint32_t>(config.getInt32(key)));
}

void applyTrafficTileSource(TiledMapView& tiles) {
    const KTCore::String source = getConfig()->getString("Traffic", "SubscriptionTrafficTileSource");
    if (tiles.getContext() == Context::Type::DDS && source.icmp("Inrix") == 0) {
        tiles.setTileSource(MapLayer::Traffic, Context::Type::Inrix);
    }
}

} // namespace

UIMapView2D::UIMapView2D(UIMapView& host, const KTUI::Rect& frame, Context::Type context, MapStyle style)
    : MapViewDelegate(frame), m_host(host), m_context(context), m_style(style),
      m_tiles(KTCore::adoptRef(TiledMapView_alloc(context, style))) {
    setAutoresizingMask(KTUI::FlexibleSize);
    setUserInteractionEnabled(false);
    m_grid = add<TileGridView>(bounds());
    m_drawView = add<MapDrawView>(bounds());
    if (!m_tiles) {
        return;
    }
    m_drawView->onDraw = [this](KTUI::Canvas& canvas) { drawMapGraphics(canvas); };
    m_tiles->initialize(host.precache());
    registerTiledMapViewDelegates();
    m_tiles->setCanvasAutoCenter(false);
    applyTrafficTileSource(*m_tiles);
    UIMapView2D::setZoom(UIMapView2D::getZoomMax());
    UIMapView2D::centerOffsetChanged();
}

UIMapView2D::~UIMapView2D() {
    UIMapView2D::teardown();
}

void UIMapView2D::teardown() {
    m_drawView->onDraw = nullptr;
    m_tiles.null();
}

// Tiles.

void UIMapView2D::registerTiledMapViewDelegates() {
    m_tiles->createTileDelegate = {this, &UIMapView2D::createMapTile};
    m_tiles->createTileWithLayersDelegate = {this, &UIMapView2D::createMapTileWithLayers};
    m_tiles->destroyTileDelegate = [](void* tile) { delete static_cast<KTUI::Image*>(tile); };
    m_tiles->drawTileDelegate = [this](void* tile, const Vector2i* corner, const Vector2i*) {
        m_grid->setTile(corner->x, corner->y, tile ? *static_cast<KTUI::Image*>(tile) : KTUI::Image());
    };
    m_tiles->viewChangedDelegate = {this, &UIMapView2D::onViewChanged};
    // Nothing else moves when a tile arrives, and a launch's 49 would each place the whole grid again.
    m_tiles->tileArrivedDelegate = [this](int column, int row) {
        awaitRest();
        m_tiles->drawTile(column, row);
    };
    m_tiles->activityChangedDelegate = [this](bool loading) {
        m_loadingTiles = loading;
        m_host.onActivityChanged(loading);
        // The map is whole: it shows so at once, not at the next tick.
        if (KTUI::Window* shown = window(); shown && !loading) {
            LaunchTiles::finish();
            LaunchTiles::remember(*m_tiles);
            shown->setNeedsFrameNow();
        }
    };
}

int UIMapView2D::createMapTile(KTCore::Stream* data, void** tile) const {
    std::array<KTCore::Stream*, kMaxMapLayers> layers{data};
    return createMapTileWithLayers(mapLayerMask(MapLayer::Base), layers.data(), tile);
}

int UIMapView2D::createMapTileWithLayers(unsigned layerMask, KTCore::Stream** layers, void** tile) const {
    const NightMode nightMode = m_nightMode;
    auto encoded = std::make_shared<const EncodedTile>(readTileLayers(layerMask, layers));
    const KTUI::Image image = composeTileImage(*encoded, nightMode);
    // The encoded images take a hundredth of the pixels' memory.
    *tile =
        image
            ? new KTUI::Image(image.remakeable([encoded, nightMode] { return composeTileImage(*encoded, nightMode); }))
            : nullptr;
    return image ? KTCore::ERROR_NONE : KTCore::ERROR_FAILED;
}

void UIMapView2D::setupTiles() {
    if (!m_tiles) {
        return;
    }
    // The diagonal, so that the tiles cover the view however they are turned.
    const int side = static_cast<int>(std::hypot(width(), height())) + static_cast<int>(m_centerOffset.length());
    m_tiles->setSize(side, side);
    m_grid->setSide(m_tiles->getCanvasSize().x / TileGridView::kCellSize);
    m_tiles->drawTiles();
}

void UIMapView2D::recenterCanvas() {
    if (!m_tiles) {
        return;
    }
    if (const Transform placement = canvasToScreen(); placement != m_grid->placement()) {
        m_grid->setPlacement(placement);
        m_tiles->setShownArea(shownCanvasArea(placement, bounds().size()));
        awaitRest();
        redrawRoute();
    }
    if (!m_host.is3D()) {
        m_host.positionOverlays(m_centerOffset, m_heading, screenCenter());
    }
}

void UIMapView2D::setDormant(bool dormant) {
    if (m_tiles) {
        m_tiles->setDormant(dormant);
        // The grid shares the tiles' pixels.
        m_tiles->drawTiles();
    }
}

void UIMapView2D::awaitRest() {
    constexpr int kRestMs = 3000;
    m_restTimer.startOnce(kRestMs, [this] { letGoOfDecodedTiles(); });
}

void UIMapView2D::letGoOfDecodedTiles() {
    if (!m_tiles) {
        return;
    }
    // The window keeps the picture on the screen, so even the tiles in sight are decoded again only when the map is
    // drawn anew: when it moves, or where something over it changes.
    const Vector2i grid = m_tiles->getGridSize();
    for (int column = 0; column < grid.x; ++column) {
        for (int row = 0; row < grid.y; ++row) {
            if (const void* object = m_tiles->getTile(column, row)->object) {
                static_cast<const KTUI::Image*>(object)->letGoOfPixels();
            }
        }
    }
    // It stands only for the missing tiles.
    m_grid->letGoOfDefaultImage();
    if (window()) {
        LaunchTiles::finish();
    }
    // The allocator would keep what the tiles took, for tiles to come.
    KTPlatform::Allocator::returnFreePages();
}

void UIMapView2D::onViewChanged() {
    awaitRest();
    refreshNow();
}

void UIMapView2D::refreshNow() {
    if (m_tiles) {
        m_tiles->drawTiles();
        recenterCanvas();
        redrawRoute();
    }
}

void UIMapView2D::boundsDidChange(const KTUI::Rect&) {
    m_grid->setFrame(bounds());
    m_drawView->setFrame(bounds());
    centerOffsetChanged();
}

void UIMapView2D::frameDidChange() {
    if (superview()) {
        setFrame(superview()->bounds());
    }
    centerOffsetChanged();
}

// Style.

void UIMapView2D::setConfig(KTCore::Dictionary* config) {
    if (!config) {
        return;
    }
    restyle(m_look, RouteLook{
                        .routeLineColor = colorOf(*config, "RouteLineColor"),
                        .routeLineWidth = config->getFloat("RouteLineWidth"),
                        .maneuverBorderColor = colorOf(*config, "ManeuverBorderColor"),
                        .maneuverFillColor = colorOf(*config, "ManeuverFillColor"),
                        .unselectedManeuverFillColor = colorOf(*config, "UnselectedManeuverFillColor"),
                        .maneuverScale = config->getFloat("ManeuverScale"),
                        .maneuverArrowScale = config->getFloat("ManeuverArrowScale"),
                        .drawAllManeuverArrows = config->getBool("DrawAllManeuverArrows"),
                    });
    setNightMode(static_cast<NightMode>(config->getInt32("NightMode")));
    KTUI::send(m_tiles, &TiledMapView::enableLayer, MapLayer::Traffic, config->getBool("ShowTraffic"));
}

void UIMapView2D::setNightMode(NightMode mode) {
    if (m_nightMode.exchange(mode) != mode && m_tiles) {
        m_tiles->updateTiles(true);
    }
}

void UIMapView2D::setDefaultImage(const KTUI::Image& image) {
    m_grid->setDefaultImage(image);
}

void UIMapView2D::setPrecache(bool precache) {
    KTUI::send(m_tiles, &TiledMapView::enablePrecache, precache);
}

// Centre, zoom and heading.

GeoPoint UIMapView2D::centerPoint() const {
    return m_tiles ? m_tiles->getCenter() : m_cachedCenter;
}

void UIMapView2D::setCenterPoint(const GeoPoint& center) {
    m_cachedCenter = center;
    if (m_tiles && center != m_tiles->getCenter()) {
        m_host.onCenterMoved(center);
        m_tiles->setCenter(center);
    }
    recenterCanvas();
}

void UIMapView2D::moveCenterPoint(Point offset) {
    setCenterPoint(getGeoPointFromBaseGeoPoint(centerPoint(), offset.x, offset.y));
}

void UIMapView2D::centerOffsetChanged() {
    if (!m_tiles) {
        return;
    }
    m_centerOffset = {m_host.centerOffsetX(), m_host.centerOffsetY()};
    setupTiles();
    recenterCanvas();
}

int UIMapView2D::getZoom() const {
    return m_tiles ? m_tiles->getZoom() : static_cast<int>(m_zoom);
}

int UIMapView2D::getZoomMin() const {
    return m_tiles ? std::max(m_tiles->getZoomMin(), m_host.zoomMinOverride()) : 0;
}

int UIMapView2D::getZoomMax() const {
    if (!m_tiles) {
        return 0;
    }
    const int limit = m_host.zoomMaxOverride();
    return limit != 0 ? std::min(limit, m_tiles->getZoomMax()) : m_tiles->getZoomMax();
}

void UIMapView2D::setZoom(int zoom) {
    m_scale = 1;
    if (m_tiles) {
        m_tiles->setZoom(zoom);
        zoom = m_tiles->getZoom();
    }
    m_zoom = static_cast<float>(zoom);
    recenterCanvas();
}

void UIMapView2D::setGraphicScale(float scale) {
    if (std::isnormal(scale)) {
        m_scale = scale;
    }
    if (m_tiles) {
        KTUI::send(m_host.delegate(), &UIMapViewDelegate::mapViewUserChangedScale, m_host, m_zoom);
    }
    recenterCanvas();
}

int UIMapView2D::encompassPoints(const std::vector<GeoPoint>& points, const KTUI::Insets& margins) {
    if (!m_tiles || points.empty() || size().isEmpty()) {
        return KTCore::ERROR_FAILED;
    }
    // Each point is written beside the first, so that points on both sides of the date line lie together.
    GeoBounds area;
    for (const GeoPoint& point : points) {
        area.add(GeoPoint(point.getLatitude(),
                          GeoMath::longitudeBeside(point.getLongitude(), points.front().getLongitude())));
    }
    const MapFit fit = fitArea(*m_tiles, area, size(), margins, getZoomMin(), getZoomMax());
    setZoom(fit.zoom);
    setGraphicScale(fit.scale);
    setCenterPoint(fit.center);
    reportCenter();
    return KTCore::ERROR_NONE;
}

void UIMapView2D::setHeading(float, float displayedHeading) {
    if (displayedHeading != m_heading) {
        m_heading = displayedHeading;
        recenterCanvas();
    }
}

// Conversions.

Vector2i UIMapView2D::screenCenter() const {
    return truncated(bounds().center()) + m_centerOffset;
}

Transform UIMapView2D::headingTurn() const {
    return Transform::rotation(-m_heading, toPoint(screenCenter()));
}

Transform UIMapView2D::canvasToScreen() const {
    return Transform::translation(toPoint(-m_tiles->getCanvasCenter()))
        .then(Transform::scaling(m_scale, m_scale))
        .then(Transform::translation(toPoint(screenCenter())))
        .then(headingTurn());
}

Vector2i UIMapView2D::worldToView(const GeoPoint& point) const {
    if (!m_tiles) {
        return {};
    }
    // Halves of an odd size keep their fraction, as the screen's do.
    const Point fromCenter = toPoint(m_tiles->worldToView(point)) - toPoint(m_tiles->getSize()) * 0.5F;
    return truncated(fromCenter * m_scale + bounds().center());
}

Vector2i UIMapView2D::worldToViewRotated(const GeoPoint& point) const {
    const Vector2i upright = worldToView(point) + m_centerOffset;
    return m_tiles && m_host.enableCourseUp() ? truncated(headingTurn().apply(toPoint(upright))) : upright;
}

GeoPoint UIMapView2D::getGeoPointFromBaseGeoPoint(const GeoPoint& base, double xOffset, double yOffset) const {
    const Vector2i pixels = truncated({xOffset / m_scale, yOffset / m_scale});
    return m_tiles ? m_tiles->pan(base, pixels.x, pixels.y) : base;
}

double UIMapView2D::viewToMeters(int points) const {
    return m_tiles ? m_tiles->viewToMeters(points) / m_scale : 0;
}

GeoBounds UIMapView2D::getBounds() const {
    return m_tiles ? m_tiles->getBounds() : GeoBounds();
}

// The route.

void UIMapView2D::setRoute(Route*) {
    redrawRoute();
}

void UIMapView2D::setManeuver(Maneuver*) {
    redrawRoute();
}

void UIMapView2D::redrawRoute() {
    m_drawView->setNeedsDisplay();
}

void UIMapView2D::drawMapGraphics(KTUI::Canvas& canvas) {
    if (m_host.hasRoute() && centerPoint().isValid()) {
        RoutePainter(canvas, *m_tiles, m_look, {canvasToScreen(), m_zoom, getZoomMax()})
            .draw(*m_host.getRoute(), m_host.getManeuver());
    }
}

} // namespace KTNav
