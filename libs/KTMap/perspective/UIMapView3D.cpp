#include "KTMap/perspective/UIMapView3D.h"

#include "KTCore/Errors.h"
#include "KTCore/math/Math.h"
#include "KTCore/system/Console.h"
#include "KTMap/UIMapView.h"
#include "KTMap/perspective/GroundTiles.h"
#include "KTNav/Factories.h"
#include "KTPlatform/Device.h"
#include "KTRender3D/resources/Texture.h"
#include "KTUI/Canvas.h"

#include <algorithm>
#include <cmath>

namespace KTNav {
namespace {

using KTCore::Vector2f;
using KTCore::Vector2i;
using KTCore::Math::Float::rad2deg;

constexpr int kZoomLevelsBelowMax = 3;

/// The field of view grows with the view up to this many points on its longer side; the ground and the sky are made
/// for no more.
constexpr float kLargestProjection = 1024;
/// An external display's map sees as much as fits this size, and more when the display is a small one.
constexpr float kExternalProjectionWidth = 480;
constexpr float kExternalProjectionHeight = 270;
constexpr float kSmallDisplayWidening = 1.5f;

/// An arrow reaches this far on either side of its turn at this zoom, and keeps its length on the screen at others.
constexpr double kArrowMetres = 50;
constexpr int kArrowMetresZoom = 16;
constexpr float kArrowHeadScale = 0.75f;
/// What a flat map that takes over from this view starts with.
constexpr float kFlatArrowScale = 1.5f;

/// Turns a marker's face to the camera.
constexpr float kMarkerTurnDegrees = -90;

KTUI::Size externalProjectionSize(KTUI::Size area) {
    if (area.width == 0 || area.height == 0) {
        return {kExternalProjectionWidth, kExternalProjectionHeight};
    }
    const bool isSmall = std::max(area.width, area.height) < kExternalProjectionWidth;
    const float factor = std::min(kExternalProjectionWidth / area.width, kExternalProjectionHeight / area.height) *
                         (isSmall ? kSmallDisplayWidening : 1);
    return {area.width * factor, area.height * factor};
}

} // namespace

std::shared_ptr<MapView3DDelegate> createMapView3D(UIMapView& host, const KTUI::Rect& frame, Context::Type context,
                                                   MapStyle style, bool uses3DLabels) {
    auto surface = KTRender3D::OffscreenView::create(1, 1);
    if (!surface) {
        return nullptr;
    }
    auto view = std::make_shared<UIMapView3D>(host, frame, std::move(surface));
    view->setMapStyle(style, context, uses3DLabels);
    return view;
}

UIMapView3D::UIMapView3D(UIMapView& host, const KTUI::Rect& frame, std::unique_ptr<KTRender3D::OffscreenView> surface)
    : MapView3DDelegate(frame), m_host(host), m_surface(std::move(surface)) {
    setAutoresizingMask(KTUI::FlexibleSize);
}

UIMapView3D::~UIMapView3D() {
    UIMapView3D::forceGLRelease();
}

void UIMapView3D::forceGLRelease() {
    // Textures can be deleted only while the renderer's context lives.
    m_style = {};
    m_labelTextures.clear();
    releaseMap();
    m_surface.reset();
}

// Building the map.

void UIMapView3D::setMapStyle(MapStyle style, Context::Type context, bool uses3DLabels) {
    m_uses3DLabels = uses3DLabels;
    const MapStyle tileStyle = uses3DLabels ? style : MapStyle::Road;
    if (m_view && tileStyle == m_tileStyle && context == m_context && !m_externalDisplay) {
        return;
    }
    m_tileStyle = tileStyle;
    m_context = context;
    rebuild();
}

void UIMapView3D::setExternalDisplay(bool external) {
    if (std::exchange(m_externalDisplay, external) != external && KTPlatform::Device::isTablet()) {
        rebuild();
    }
}

void UIMapView3D::rebuild() {
    releaseMap();
    if (!m_surface || !m_view.consume(TiledMapView_alloc(m_context, m_tileStyle))) {
        return;
    }
    m_view->initialize(m_host.precache());
    m_renderer = KTCore::makeRef<Render3DTiledMapRenderer>(KTPlatform::Device::isTablet() && !m_externalDisplay);
    if (m_renderer->initialize(m_surface.get(), m_view) != KTCore::ERROR_NONE) {
        releaseMap();
        return;
    }
    m_renderer->labels().setPictureSource({&m_labelTextures, &LabelTextures::createLabel});
    m_view->createTileDelegate = {this, &UIMapView3D::createTile};
    m_view->createTileWithLayersDelegate = {this, &UIMapView3D::createTileWithLayers};

    m_view->setZoom(m_cachedZoom != 0 ? m_cachedZoom : getZoomMax());
    if (m_cachedCenter.isValid()) {
        m_view->setCenter(m_cachedCenter);
    }
    setConfig(m_config);
}

/// The tiled view goes first: it waits for its workers, and its tiles need the renderer's context to be deleted.
void UIMapView3D::releaseMap() {
    if (m_view) {
        m_cachedCenter = m_view->getCenter();
        m_cachedZoom = m_view->getZoom();
    }
    m_view.null();
    m_renderer.null();
}

void UIMapView3D::setConfig(KTCore::Dictionary* config) {
    if (!config) {
        return;
    }
    m_config = config;
    if (!m_renderer) {
        return;
    }
    m_style.load(*config, m_renderer->getRenderContext()->assets());
    // The art of a window that fills another screen is made for that screen at its plain scale.
    m_artScale = m_externalDisplay ? 1.0F : static_cast<float>(KTPlatform::Device::screenScale());
    m_labelTextures.clear();
    m_renderer->clearLabels();
    m_renderer->showRMDLabels(!m_style.showManeuverLabels);
    m_view->enableLayer(MapLayer::Traffic, m_style.showTraffic);
    if (m_nightMode.exchange(m_style.nightMode) != m_style.nightMode) {
        m_view->updateTiles(true);
    }
}

void UIMapView3D::setPrecache(bool precache) {
    if (m_view) {
        m_view->enablePrecache(precache);
    }
}

int UIMapView3D::createTile(KTCore::Stream* stream, void** tile) const {
    KTCore::Stream* layers[kMaxMapLayers] = {stream};
    return createTileWithLayers(mapLayerMask(MapLayer::Base), layers, tile);
}

int UIMapView3D::createTileWithLayers(unsigned mask, KTCore::Stream** layers, void** tile) const {
    // The tile can let go of its pixels while the camera looks away from it, and compose them again when it turns back.
    *tile = KTRender3D::Texture::create(nullptr, groundTileSource(mask, layers, m_nightMode));
    return *tile ? KTCore::ERROR_NONE : KTCore::ERROR_FAILED;
}

// What is in view.

GeoPoint UIMapView3D::centerPoint() const {
    return m_view ? m_view->getCenter() : GeoPoint();
}

void UIMapView3D::setCenterPoint(const GeoPoint& center) {
    m_cachedCenter = center;
    if (m_view) {
        m_view->setCenter(center);
    }
}

int UIMapView3D::getZoom() const {
    return m_view ? m_view->getZoom() : m_cachedZoom;
}

int UIMapView3D::getZoomMin() const {
    return m_view ? std::max({m_view->getZoomMin(), getZoomMax() - kZoomLevelsBelowMax, m_host.zoomMinOverride()}) : 0;
}

int UIMapView3D::getZoomMax() const {
    if (!m_view) {
        return 0;
    }
    const int limit = m_host.zoomMaxOverride();
    return limit != 0 ? std::min(limit, m_view->getZoomMax()) : m_view->getZoomMax();
}

void UIMapView3D::setZoom(int zoom) {
    if (m_view) {
        m_view->setZoom(std::min(std::max(zoom, getZoomMin()), getZoomMax()));
        m_renderer->clearLabels();
    }
}

void UIMapView3D::setHeading(float heading, float displayedHeading) {
    m_heading = heading;
    m_animatedHeading = displayedHeading;
}

Vector2i UIMapView3D::worldToView(const GeoPoint& point) const {
    if (!m_renderer || m_renderer->getViewBounds().isZero()) {
        return {};
    }
    const Vector2f pixel = m_renderer->worldToView(point);
    const KTCore::Bounds2f& viewport = m_renderer->getViewBounds();
    return {KTCore::truncateToInt32(pixel.x * (width() / viewport.width())),
            KTCore::truncateToInt32(pixel.y * (height() / viewport.height()))};
}

void UIMapView3D::setArrowType(ArrowType type) {
    if (static_cast<size_t>(type) < PerspectiveStyle::kArrowTypeCount) {
        m_arrowType = type;
    }
}

float UIMapView3D::maneuverArrowScale() const {
    return kFlatArrowScale;
}

void UIMapView3D::reportTap(const Touches& touches) {
    if (m_surface) {
        m_host.reportTap(touches);
    }
}

// Frames.

void UIMapView3D::drawView() {
    if (!m_view || m_host.inBackground() || !fitSurface()) {
        return;
    }
    const KTUI::Size projection = projectionSize();
    m_renderer->setExpandedOverride(m_host.expanded3DOverride());
    m_renderer->setViewport(0, 0, m_surfaceSize.x, m_surfaceSize.y, true, static_cast<int>(projection.width),
                            static_cast<int>(projection.height));
    m_renderer->beginFrame(rad2deg(m_animatedHeading), m_style.clearFillColor);
    const float scale = contentScale();
    for (const KTUI::Rect& area : m_host.excludedAreas()) {
        m_renderer->addLabelExclusion({Vector2f(area.x, area.y) * scale, Vector2f(area.right(), area.bottom()) * scale},
                                      EXCLUDE_SIGNS);
    }
    fitLabelsTo(scale / m_artScale);
    drawScene();
    // A frame that would look as the last one is neither drawn nor shown again: a car standing still costs little.
    const bool isNewFrame = m_renderer->endFrame();
    if (m_surface->takeError()) {
        // What the driver refused may have been the surface itself, so the next frame makes it again.
        m_surfaceSize.zero();
    }
    m_labelTextures.purge();
    if (isNewFrame) {
        setNeedsDisplay();
    }
    m_host.positionOverlays({}, 0, {});
}

/// Labels take the window's scale as everything else on the map does, not only the steps that the art is made for.
void UIMapView3D::fitLabelsTo(float scale) {
    m_style.labelOptions.m_scale = scale;
    if (m_labelTextures.scale() != scale) {
        m_labelTextures.setScale(scale);
        m_renderer->clearLabels();
    }
}

/// False when there is nothing to draw on; the next frame tries again.
bool UIMapView3D::fitSurface() {
    const Vector2i wanted(static_cast<int>(std::lround(width() * contentScale())),
                          static_cast<int>(std::lround(height() * contentScale())));
    if (wanted.x <= 0 || wanted.y <= 0) {
        return false;
    }
    if (std::exchange(m_surfaceSize, wanted) == wanted) {
        return true;
    }
    m_renderer->forgetLastFrame();
    if (!m_surface->resize(wanted.x, wanted.y)) {
        KTCore::Console::printError("KTNav::UIMapView3D", "failed to make complete framebuffer object of %d x %d",
                                    wanted.x, wanted.y);
        m_surfaceSize.zero();
        return false;
    }
    return true;
}

KTUI::Size UIMapView3D::projectionSize() const {
    if (m_externalDisplay) {
        return externalProjectionSize(m_externalDisplayRect.size());
    }
    // While the view's frame animates, the picture is squeezed into the size that shows.
    const KTUI::Size shown = shownPose().frame.size();
    const auto [shorter, longer] = std::minmax(shown.width, shown.height);
    if (shorter < 1) {
        return {static_cast<float>(m_surfaceSize.x), static_cast<float>(m_surfaceSize.y)};
    }
    if (longer <= kLargestProjection) {
        return shown;
    }
    // A desktop's window can be larger than that; seeing still further, the ground would end short of the sky and the
    // car sink towards the middle. It sees what the largest view sees, drawn at its own size.
    const float shrink = kLargestProjection / longer;
    return {shown.width * shrink, shown.height * shrink};
}

void UIMapView3D::drawScene() {
    const Route* route = m_host.getRoute();
    m_renderer->drawGrid(m_style.gridColor);
    m_renderer->drawTiles(m_style.defaultTileTexture.asset);
    if (route) {
        m_renderer->drawRoute(route, m_style.routeLineWidth, m_style.routeLineColor);
    }
    drawManeuverArrows(route);
    // The scene is drawn without a depth test, so the car comes after the flags: a stop that the car reaches or has
    // passed keeps its flag, and that flag must not stand over the car.
    if (route) {
        drawMarkers(*route);
    }
    drawMesh(m_indicatorPoint, m_style.positionIndicator.asset, m_style.arrow(m_arrowType), m_style.indicatorScale,
             rad2deg(m_indicatorRotation));
    if (m_style.horizonTexture.asset) {
        m_renderer->drawSky(m_style.horizonTexture.asset, m_style.fogTexture.asset, m_style.fogExtendTexture.asset);
    }
    if (m_uses3DLabels) {
        m_renderer->drawLabels(m_style.labelOptions);
    }
}

void UIMapView3D::drawManeuverArrows(const Route* route) {
    const auto metres = static_cast<float>(std::ldexp(kArrowMetres, kArrowMetresZoom - m_view->getZoom()));
    for (const ManeuverArrow& arrow : maneuverArrows(route, m_host.getManeuver(), m_style.drawAllManeuverArrows)) {
        // The host may still hold a maneuver of a route that has gone.
        if (arrow.maneuver->getRoute()) {
            m_renderer->drawManeuver(arrow.maneuver, metres, metres, m_style.routeLineWidth, kArrowHeadScale,
                                     arrow.selected ? m_style.maneuverFillColor : m_style.unselectedManeuverFillColor);
            if (arrow.selected) {
                m_renderer->setTurnStreet(arrow.maneuver->getStreet());
            }
        }
    }
}

void UIMapView3D::drawMarkers(const Route& route) {
    const float rotation = rad2deg(m_animatedHeading) + kMarkerTurnDegrees;
    for (int index = 0; index + 1 < route.getWaypointCount(); ++index) {
        drawMesh(route.getWaypoint(index).getPoint(), m_style.waypointMarker.asset, m_style.waypointMarkerShader.asset,
                 m_style.destinationMarkerScale, rotation);
    }
    drawMesh(route.getLastPoint(), m_style.destinationMarker.asset, m_style.destinationMarkerShader.asset,
             m_style.destinationMarkerScale, rotation);
}

void UIMapView3D::drawMesh(const GeoPoint& point, KTRender3D::Mesh* mesh, KTRender3D::Shader* material, float scale,
                           float rotationDegrees) {
    if (mesh && material && point.isValid()) {
        m_renderer->drawMesh(point, mesh, material, scale, rotationDegrees);
    }
}

void UIMapView3D::draw(KTUI::Canvas& canvas, const KTUI::Rect& bounds) {
    if (!m_surface) {
        return;
    }
    // The frame is read from the driver straight onto the screen, sparing a copy a frame. In the background, where no
    // frames are drawn, the picture serves.
    if (m_surface->hasFrame() && !m_host.inBackground() &&
        canvas.writePixels(
            m_surface->width(), m_surface->height(), bounds,
            [this](uint8_t* pixels, std::ptrdiff_t bytesPerLine) { m_surface->readFrame(pixels, bytesPerLine); })) {
        return;
    }
    if (const KTCore::Image* picture = m_surface->picture()) {
        canvas.drawPixels(picture->getBuffer(), picture->getWidth(), picture->getHeight(), bounds);
    }
}

bool UIMapView3D::isOpaque() const {
    return m_surface && m_surface->hasFrame() && cornerRadius() <= 0;
}

} // namespace KTNav
