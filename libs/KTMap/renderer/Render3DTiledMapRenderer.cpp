#include "KTMap/renderer/Render3DTiledMapRenderer.h"

#include "KTRender3D/Fingerprint.h"

#include "KTCore/Errors.h"
#include "KTCore/math/Math.h"
#include "KTMap/renderer/TileImages.h"
#include "KTNav/geo/GeoMath.h"
#include "KTNav/route/Route.h"
#include "KTNav/tiles/TiledMapView.h"
#include "KTRender3D/RenderManager.h"
#include "KTRender3D/resources/Mesh.h"

#include <cmath>

namespace KTNav {
namespace {

using namespace KTRender3D;
using KTCore::Bounds2f;
using KTCore::Color;
using KTCore::Vector2f;
using KTCore::Vector2i;

constexpr int kVertexCapacity = 1000;
constexpr int kIndexCapacity = 3000;
/// What the route leaves for the arrows, the sky and the labels, which are drawn after it.
constexpr int kVerticesAfterRoute = 300;

constexpr float kGridZ = -0.2f;
constexpr float kOverlayZ = -1.0f;
constexpr float kDefaultTileRepeat = 16;
constexpr float kQuarterTurnDegrees = 90;

/// So small that a line's last point is almost always kept.
constexpr float kLastPointSpacing = 0.1f;

constexpr float kArrowBorderPixels = 2;
constexpr Color kArrowBorderColor{50, 50, 50};
constexpr float kArrowLengthPerWidth = 2;
/// An arrow that turns further than this is shifted sideways, so that its two legs lie apart.
constexpr float kHairpinDegrees = 130;
constexpr float kHairpinOffsetWidths = 1.2f;

float arrowOffset(const Maneuver& maneuver, float width) {
    const float angle = maneuver.getTurnAngle();
    return std::abs(angle) > kHairpinDegrees ? std::copysign(kHairpinOffsetWidths * width, angle) : 0;
}

int turnSegment(const Maneuver& maneuver) {
    return maneuver.getRouteSegment() + maneuver.getRouteSegmentCount();
}

/// The route around a maneuver, reaching neither back into the leg before nor beyond the next turn.
std::vector<GeoPoint> arrowPath(const Maneuver& maneuver, float metresBefore, float metresAfter) {
    const Route& route = *maneuver.getRoute();
    const Route::Position turn(turnSegment(maneuver));
    Route::Position from = route.getRelativePosition(turn, -metresBefore);
    Route::Position to = route.getRelativePosition(turn, metresAfter);
    if (from.segment < maneuver.getRouteSegment()) {
        from = Route::Position(maneuver.getRouteSegment());
    }
    const Maneuver* next = maneuver.getNext();
    if (next && next->isImmediateCompound()) {
        next = next->getNext();
    }
    if (next && to.segment >= turnSegment(*next)) {
        to = Route::Position(turnSegment(*next));
    }

    std::vector<GeoPoint> path{route.getPoint(from)};
    for (int index = from.segment + 1; index <= to.segment; ++index) {
        path.push_back(route.getGeometry()[index]);
    }
    if (to.fraction > 0) {
        path.push_back(route.getPoint(to));
    }
    return path;
}

} // namespace

Render3DTiledMapRenderer::Render3DTiledMapRenderer(bool expanded) : m_camera(expanded), m_labels(*this) {}

Render3DTiledMapRenderer::~Render3DTiledMapRenderer() {
    shutdown();
}

int Render3DTiledMapRenderer::initialize(OpenGLIPhoneAdapter* surface, TiledMapView* view) {
    RenderContext* context = nullptr;
    if (const int result = RenderManager::createRenderContext(surface, &context); result != KTCore::ERROR_NONE) {
        return result;
    }
    m_renderContext.reset(context);
    m_view = view;

    m_vertexBuffer.consume(
        VertexBuffer::create(kVertexCapacity, VertexBuffer::Position | VertexBuffer::TextureCoordinate));
    m_indexBuffer.consume(IndexBuffer::create(kIndexCapacity));
    m_commandBuffer.consume(CommandBuffer::create());
    m_lineRenderer.setVertexBuffer(m_vertexBuffer);
    m_lineRenderer.setIndexBuffer(m_indexBuffer);
    m_lineRenderer.setCommandBuffer(m_commandBuffer);
    m_lineRenderer.setZ(kOverlayZ);

    view->createTileDelegate = &createTile;
    view->createTileWithLayersDelegate = &createTileWithLayers;
    view->destroyTileDelegate = &destroyTile;
    view->drawTileDelegate = {this, &Render3DTiledMapRenderer::drawTile};
    view->drawGridLineDelegate = {this, &Render3DTiledMapRenderer::drawGridLine};
    return KTCore::ERROR_NONE;
}

void Render3DTiledMapRenderer::shutdown() {
    m_labels.clear();
    m_labels.releaseStreets();
    m_view = nullptr;
    m_lineRenderer = {};
    m_vertexBuffer.null();
    m_indexBuffer.null();
    m_commandBuffer.null();
    m_renderContext.reset();
}

void Render3DTiledMapRenderer::setViewport(int x, int y, int width, int height, bool perspective, int projectionWidth,
                                           int projectionHeight) {
    const Vector2i projectionSize(projectionWidth ? projectionWidth : width,
                                  projectionHeight ? projectionHeight : height);
    const MapCamera::Viewport viewport{{width, height}, projectionSize, perspective, m_expandedOverride};
    if (viewport == m_camera.viewport()) {
        return;
    }
    m_camera.setViewport(viewport);
    m_view->setSize(m_camera.viewSize(), m_camera.viewSize());
    m_renderContext->setViewport(x, y, width, height);
    forgetLastFrame();
}

void Render3DTiledMapRenderer::beginFrame(float headingDegrees, Color clearColor) {
    m_orthographic = false;
    m_vertexBuffer->clear();
    m_indexBuffer->clear();
    m_camera.setHeading(headingDegrees);
    m_hazeHeight = m_camera.skyHeight();
    m_commandBuffer->beginFrame();
    m_keepsLastPixels = clearColor == kNoClear;
    if (!m_keepsLastPixels) {
        m_commandBuffer->clear(clearColor);
    }
    loadProjection();
    m_commandBuffer->matrixSet(m_camera.modelview());
}

bool Render3DTiledMapRenderer::endFrame() {
    m_labels.endFrame();
    setOrthographic(false);
    m_commandBuffer->endFrame();
    const std::uint64_t frame = fingerprint();
    // A frame that draws over the last one would not leave the same pixels twice.
    if (m_lastFrame == frame && !m_keepsLastPixels) {
        return false;
    }
    m_renderContext->execute(m_commandBuffer);
    m_lastFrame = frame;
    return true;
}

std::uint64_t Render3DTiledMapRenderer::fingerprint() const {
    KTRender3D::Fingerprint print;
    print.addValue(m_commandBuffer->fingerprint());
    const int vertices = m_vertexBuffer->getCount();
    print.add(m_vertexBuffer->positions(), sizeof(*m_vertexBuffer->positions()) * vertices);
    print.add(m_vertexBuffer->textureCoordinates(), sizeof(*m_vertexBuffer->textureCoordinates()) * vertices);
    print.add(m_indexBuffer->data(), sizeof(*m_indexBuffer->data()) * m_indexBuffer->getCount());
    return print.value();
}

void Render3DTiledMapRenderer::loadProjection() {
    m_commandBuffer->setRenderState(RENDER_STATE_MATRIX_MODE, MATRIX_PROJECTION);
    m_commandBuffer->matrixSet(m_camera.projection());
    m_commandBuffer->setRenderState(RENDER_STATE_MATRIX_MODE, MATRIX_MODELVIEW);
}

void Render3DTiledMapRenderer::setOrthographic(bool isOn) {
    if (std::exchange(m_orthographic, isOn) == isOn) {
        return;
    }
    if (isOn) {
        const Vector2i& size = m_camera.viewport().size;
        m_commandBuffer->setOrthographic(0, 0, size.x, size.y, KTX_FTOX(-kFlatDepth), KTX_FTOX(kFlatDepth));
        m_commandBuffer->matrixPush();
        m_commandBuffer->matrixIdentity();
    } else {
        loadProjection();
        m_commandBuffer->matrixPop();
    }
}

int Render3DTiledMapRenderer::createTile(KTCore::Stream* stream, void** tile) {
    return TileImages::upload(TileImages::decode(stream), tile);
}

int Render3DTiledMapRenderer::createTileWithLayers(unsigned mask, KTCore::Stream** layers, void** tile) {
    return TileImages::upload(TileImages::blendLayers(nullptr, mask, layers), tile);
}

void Render3DTiledMapRenderer::destroyTile(void* tile) {
    static_cast<Texture*>(tile)->release();
}

void Render3DTiledMapRenderer::drawTiles(Texture* defaultTile) {
    setOrthographic(false);
    m_defaultTile = defaultTile;
    m_view->drawTiles();
    m_defaultTile = nullptr;
    // The ground is most of a frame's drawing: the driver starts on it while the rest of the frame is replayed.
    m_commandBuffer->flush();
}

void Render3DTiledMapRenderer::drawTile(void* tile, const Vector2i* position, const Vector2i* size) {
    const Vector2f corner = toFloats(*position) - Vector2f(kPixelShift, kPixelShift);
    const Bounds2f rect(corner, corner + toFloats(*size));
    auto* texture = static_cast<Texture*>(tile);
    if (m_camera.clip(KTCore::Bounds3f(rect.min, rect.max))) {
        if (texture) {
            texture->leftOutOfFrame();
        }
        return;
    }
    if (texture && !texture->prepareForFrame()) {
        texture = nullptr;
    }
    const bool isAligned =
        !m_camera.viewport().isPerspective && std::fmod(m_camera.heading(), kQuarterTurnDegrees) == 0;
    const unsigned filter = isAligned ? 0 : unsigned{DRAW_FILTER};
    if (texture) {
        drawQuad(texture, rect, kWholeTexture, filter);
    } else if (m_defaultTile) {
        drawQuad(m_defaultTile, rect, {{}, {kDefaultTileRepeat, kDefaultTileRepeat}},
                 filter | DRAW_WRAP_S | DRAW_WRAP_T);
    }
}

void Render3DTiledMapRenderer::drawGrid(Color color) {
    setOrthographic(false);
    const int firstIndex = m_indexBuffer->getCount();
    m_view->drawGrid(nullptr);
    m_commandBuffer->bindTexture(nullptr);
    m_commandBuffer->setRenderState(RENDER_STATE_LINE_WIDTH, KTXC_ONE);
    m_commandBuffer->pushColor(color);
    m_commandBuffer->drawPrimatives(PRIMATIVE_LINE_LIST, m_vertexBuffer, m_indexBuffer, firstIndex,
                                    (m_indexBuffer->getCount() - firstIndex) / 2, 0);
    m_commandBuffer->popColor();
}

void Render3DTiledMapRenderer::drawGridLine(const Vector2i* from, const Vector2i* to, void*) {
    const std::array ends{toFloats(*from), toFloats(*to)};
    if (!m_vertexBuffer->canAdd(std::ssize(ends))) {
        return;
    }
    for (const Vector2f& end : ends) {
        m_indexBuffer->add(m_vertexBuffer->add({end.x, end.y, kGridZ}));
    }
}

void Render3DTiledMapRenderer::drawRoute(const Route* route, float width, Color color) {
    setOrthographic(false);
    m_lineRenderer.setBorder(0, KTCore::ColorBlack);
    m_lineRenderer.setWidth(width);
    m_lineRenderer.setColor(color);
    m_lineRenderer.setArrow(false);
    m_lineRenderer.setOffset(0);

    const int budget = kVertexCapacity - m_vertexBuffer->getCount() - kVerticesAfterRoute;
    const std::vector<RouteRun> runs = visibleRouteRuns(*route, *m_view, m_camera, width, budget);
    for (const RouteRun& run : runs) {
        m_lineRenderer.begin();
        for (const Vector2f& point : run) {
            m_lineRenderer.point(point, kLastPointSpacing);
        }
        m_lineRenderer.end();
    }
    m_labels.setRouteLine(onScreen(runs, width));
}

LabelShapes::ScreenLine Render3DTiledMapRenderer::onScreen(const std::vector<RouteRun>& runs, float width) const {
    const auto project = [this](const Vector2f& ground) {
        return m_renderContext->worldToScreen(KTCore::Vector3f(ground.x, ground.y, 0), m_camera.projection(),
                                              m_camera.modelview());
    };
    // Between the near and the far plane; a point behind the camera projects to nonsense.
    const auto isSeen = [](const KTCore::Vector3f& place) { return place.z >= 0 && place.z <= 1; };
    LabelShapes::ScreenLine line;
    for (const RouteRun& run : runs) {
        for (size_t index = 1; index < run.size(); ++index) {
            const Vector2f along = run[index] - run[index - 1];
            if (along.lengthSquared() == 0) {
                continue;
            }
            const Vector2f side = along.perpendicular() * (width / 2 / along.length());
            LabelShapes::LinePiece piece{.halfWidth = 0};
            bool isWhole = true;
            for (const auto& [end, ground] : {std::pair(&LabelShapes::LinePiece::start, run[index - 1]),
                                              std::pair(&LabelShapes::LinePiece::end, run[index])}) {
                const KTCore::Vector3f middle = project(ground);
                const KTCore::Vector3f edge = project(ground + side);
                isWhole = isWhole && isSeen(middle) && isSeen(edge);
                piece.*end = Vector2f(middle.x, middle.y);
                piece.halfWidth = std::max(piece.halfWidth, (Vector2f(edge.x, edge.y) - piece.*end).length());
            }
            if (isWhole) {
                line.push_back(piece);
            }
        }
    }
    return line;
}

void Render3DTiledMapRenderer::drawManeuver(const Maneuver* maneuver, float metresBefore, float metresAfter,
                                            float width, float arrowScale, Color color) {
    if (!m_view->getBounds().contains(maneuver->getPoint())) {
        return;
    }
    setOrthographic(false);
    m_lineRenderer.setBorder(kArrowBorderPixels, kArrowBorderColor);
    m_lineRenderer.setWidth(width);
    m_lineRenderer.setColor(color);
    m_lineRenderer.setArrow(true);
    m_lineRenderer.setArrowScale(arrowScale, kArrowLengthPerWidth * arrowScale);
    m_lineRenderer.setOffset(arrowOffset(*maneuver, width));

    m_lineRenderer.begin();
    for (const GeoPoint& point : arrowPath(*maneuver, metresBefore, metresAfter)) {
        m_lineRenderer.point(groundPoint(point), Render3DLineRenderer::kPointSpacing);
    }
    m_lineRenderer.end();

    // A box beside or behind the camera projects to nonsense, which could cover the whole screen.
    if (const KTCore::Bounds3f box = m_lineRenderer.getBounds(); !box.isZero() && !m_camera.clip(box)) {
        keepLabelsOff(box, m_camera.modelview());
    }
}

void Render3DTiledMapRenderer::drawMesh(const GeoPoint& point, Mesh* mesh, Shader* material, float scale,
                                        float rotationDegrees) {
    if (!m_view->getBounds().contains(point)) {
        return;
    }
    const Vector2f place = groundPoint(point);
    KTCore::Matrix4f placement;
    placement.scale(scale);
    placement.rotate(0, 0, 1, KTCore::Math::Float::deg2rad(rotationDegrees));
    placement.translate(place.x, place.y, kOverlayZ);
    if (m_camera.clip(mesh->getBounds(), placement)) {
        return;
    }
    const KTCore::Matrix4f modelview = placement * m_camera.modelview();
    setOrthographic(false);
    m_commandBuffer->matrixPush();
    m_commandBuffer->matrixSet(modelview);
    m_commandBuffer->drawMesh(mesh, material, DRAW_FILTER | DRAW_CULL_BACK);
    m_commandBuffer->matrixPop();
    keepLabelsOff(mesh->getBounds(), modelview);
}

void Render3DTiledMapRenderer::keepLabelsOff(const KTCore::Bounds3f& box, const KTCore::Matrix4f& modelview) {
    const KTCore::Bounds3f onScreen = m_renderContext->worldToScreen(box, m_camera.projection(), modelview);
    addLabelExclusion({onScreen.min, onScreen.max}, EXCLUDE_SIGNS | EXCLUDE_SHIELDS);
}

void Render3DTiledMapRenderer::drawSky(Texture* sky, Texture* fog, Texture* fogExtension) {
    const int bandCount = 1 + (fog ? 1 : 0) + (fog && fogExtension ? 1 : 0);
    if (!m_camera.viewport().isPerspective || !hasRoomForQuads(bandCount)) {
        return;
    }
    setOrthographic(true);
    float top = 0;
    const auto drawBand = [&](Texture* texture, float height, const Bounds2f& textureBox, unsigned flags) {
        drawQuad(texture, {{0, top}, {getViewBounds().width(), top + height}}, textureBox, DRAW_FILTER | flags);
    };

    const float left = m_camera.heading() / static_cast<float>(GeoMath::kFullCircleDegrees) * MapCamera::kSkyRepeat;
    drawBand(sky, m_camera.skyHeight(), {{left, 0}, {left + m_camera.skySpan(), 1}}, DRAW_WRAP_S);
    top += m_camera.skyHeight();
    if (fogExtension && m_camera.fogExtendHeight() > 0) {
        drawBand(fogExtension, m_camera.fogExtendHeight(), kWholeTexture, 0);
    }
    top += m_camera.fogExtendHeight();
    // The ground is read through the fog, so a label may stand there, but not in the sky or the solid haze under it.
    m_hazeHeight = top;
    if (fog) {
        drawBand(fog, sizeOf(*fog).y * m_camera.fogScale(), kWholeTexture, 0);
    }
}

void Render3DTiledMapRenderer::drawLabels(const LabelOptions& options) {
    setOrthographic(true);
    m_labels.draw(*m_view, options);
}

void Render3DTiledMapRenderer::drawSprite(Texture* texture, const Vector2f& corner, const Vector2f& size,
                                          const Bounds2f& textureBox) {
    const Vector2f start = floored(corner) - Vector2f(kPixelShift, kPixelShift);
    drawQuad(texture, {start, start + size}, textureBox, 0);
}

bool Render3DTiledMapRenderer::hasRoomForQuads(int count) const {
    return m_vertexBuffer->canAdd(count * kVerticesPerQuad) && m_indexBuffer->canAdd(count * kVerticesPerQuad);
}

void Render3DTiledMapRenderer::drawQuad(Texture* texture, const Bounds2f& rect, const Bounds2f& textureBox,
                                        unsigned flags) {
    constexpr int kTrianglesPerQuad = 2;
    if (!hasRoomForQuads(1)) {
        return;
    }
    const int firstIndex = m_indexBuffer->getCount();
    for (const auto row : {&Bounds2f::min, &Bounds2f::max}) {
        for (const auto column : {&Bounds2f::min, &Bounds2f::max}) {
            m_indexBuffer->add(m_vertexBuffer->add({(rect.*column).x, (rect.*row).y, 0},
                                                   {(textureBox.*column).x, (textureBox.*row).y}));
        }
    }
    m_commandBuffer->bindTexture(texture);
    m_commandBuffer->drawPrimatives(PRIMATIVE_TRIANGLE_STRIP, m_vertexBuffer, m_indexBuffer, firstIndex,
                                    kTrianglesPerQuad, flags);
}

Vector2f Render3DTiledMapRenderer::groundPoint(const GeoPoint& point) const {
    return toFloats(m_view->worldToView(point));
}

bool Render3DTiledMapRenderer::showsGround(const GeoPoint& point) const {
    return m_view->getBounds().contains(point) && !m_camera.isBeyondFarPlane(groundPoint(point));
}

Vector2f Render3DTiledMapRenderer::worldToView(const GeoPoint& point) const {
    return floored(m_renderContext->worldToScreen(KTCore::Vector3f(groundPoint(point)), m_camera.projection(),
                                                  m_camera.modelview()));
}

} // namespace KTNav
