#pragma once

#include "KTMap/labels/MapLabels.h"
#include "KTMap/renderer/MapCamera.h"
#include "KTMap/renderer/Render3DLineRenderer.h"
#include "KTMap/renderer/RouteRuns.h"
#include "KTMap/renderer/Scene.h"
#include "KTRender3D/RenderContext.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace KTRender3D {
class Mesh;
class Shader;
} // namespace KTRender3D

namespace KTNav {

class Maneuver;
class Route;
class TiledMapView;

/// Draws a tiled map view as the ground of a scene, with the route, arrows, markers, sky and labels on top.
///
/// A frame is setViewport(), beginFrame(), the draw operations from back to front, and endFrame(), which replays
/// them; whatever they were given must live until then. All share one small vertex buffer, and what does not fit is
/// left out. Main thread only, but for the two operations that create tiles.
class Render3DTiledMapRenderer : public KTCore::Object, private LabelSurface {
public:
    /// As a clear colour: leave the last frame's pixels.
    static constexpr KTCore::Color kNoClear{0x01010101};

    /// The expanded preset is for a tablet's own screen.
    explicit Render3DTiledMapRenderer(bool expanded);
    ~Render3DTiledMapRenderer() override;

    /// Makes itself the tiled view's renderer. The tiled view must be released before the renderer, and the surface
    /// after it. Returns 0 or the render context's error.
    int initialize(KTRender3D::OpenGLIPhoneAdapter* surface, TiledMapView* view);
    void shutdown();

    /// Takes effect with the next setViewport().
    void setExpandedOverride(bool isOn) { m_expandedOverride = isOn; }
    /// In pixels. The projection size decides the field of view; 0 stands for the viewport's own.
    void setViewport(int x, int y, int width, int height, bool perspective, int projectionWidth = 0,
                     int projectionHeight = 0);

    void beginFrame(float headingDegrees, KTCore::Color clearColor);
    /// Replays the frame, unless it would look just as the last one replayed, on a surface that still shows that.
    /// Returns whether it replayed.
    bool endFrame();
    /// The next frame is replayed whatever it holds: the surface has lost the last one.
    void forgetLastFrame() { m_lastFrame.reset(); }

    void drawGrid(KTCore::Color color);
    /// Missing tiles show the default texture, or nothing when that is null.
    void drawTiles(KTRender3D::Texture* defaultTile);
    /// Widths are in the map's pixels.
    void drawRoute(const Route* route, float width, KTCore::Color color);
    /// The maneuver must belong to a route.
    void drawManeuver(const Maneuver* maneuver, float metresBefore, float metresAfter, float width, float arrowScale,
                      KTCore::Color color);
    /// A null material means the mesh's own.
    void drawMesh(const GeoPoint& point, KTRender3D::Mesh* mesh, KTRender3D::Shader* material, float scale,
                  float rotationDegrees);
    /// The two fog textures may be null.
    void drawSky(KTRender3D::Texture* sky, KTRender3D::Texture* fog, KTRender3D::Texture* fogExtension);
    void drawLabels(const LabelOptions& options);
    /// Draws in screen pixels; call setOrthographic(true) first.
    void drawSprite(KTRender3D::Texture* texture, const KTCore::Vector2f& corner, const KTCore::Vector2f& size,
                    const KTCore::Bounds2f& textureBox) override;
    /// Switches between screen pixels and the camera.
    void setOrthographic(bool isOn);

    /// Keeps labels of some kinds out of a screen rectangle, for this frame.
    void addLabelExclusion(const KTCore::Bounds2f& rect, unsigned char kinds) { m_labels.addExclusion(rect, kinds); }
    /// The street of the maneuver being guided to, whose sign goes before the others in this frame.
    void setTurnStreet(const Street& street) { m_labels.setTurnStreet(street); }
    void showRMDLabels(bool show) { m_labels.showStreetLabels(show); }
    void clearLabels() { m_labels.clear(); }
    MapLabels& labels() { return m_labels; }

    /// The screen pixel of a point, as of the last frame begun.
    KTCore::Vector2f worldToView(const GeoPoint& point) const override;
    bool showsGround(const GeoPoint& point) const override;
    const KTCore::Bounds2f& getViewBounds() const { return m_camera.viewBounds(); }
    const MapCamera& camera() const override { return m_camera; }
    KTRender3D::RenderContext* getRenderContext() const { return m_renderContext.get(); }

    /// Both hand out a texture with one reference, and return 0, or 1 when no layer gave an image.
    static int createTile(KTCore::Stream* stream, void** tile);
    static int createTileWithLayers(unsigned mask, KTCore::Stream** layers, void** tile);
    static void destroyTile(void* tile);

private:
    bool hasRoomForQuads(int count) const override;
    float hazeHeight() const override { return m_hazeHeight; }
    void drawTile(void* tile, const KTCore::Vector2i* position, const KTCore::Vector2i* size);
    void drawGridLine(const KTCore::Vector2i* from, const KTCore::Vector2i* to, void* context);
    void drawQuad(KTRender3D::Texture* texture, const KTCore::Bounds2f& rect, const KTCore::Bounds2f& textureBox,
                  unsigned flags);
    void loadProjection();
    void keepLabelsOff(const KTCore::Bounds3f& box, const KTCore::Matrix4f& modelview);
    /// The pieces of the route's runs, drawn `width` wide, that lie in front of the camera, as the screen shows them.
    LabelShapes::ScreenLine onScreen(const std::vector<RouteRun>& runs, float width) const;
    /// Of everything that the recorded frame would put on the surface.
    std::uint64_t fingerprint() const;
    KTCore::Vector2f groundPoint(const GeoPoint& point) const;

    TiledMapView* m_view = nullptr;
    std::unique_ptr<KTRender3D::RenderContext> m_renderContext;
    KTCore::ObjectRef<KTRender3D::VertexBuffer> m_vertexBuffer;
    KTCore::ObjectRef<KTRender3D::IndexBuffer> m_indexBuffer;
    KTCore::ObjectRef<KTRender3D::CommandBuffer> m_commandBuffer;
    MapCamera m_camera;
    Render3DLineRenderer m_lineRenderer;
    MapLabels m_labels;
    /// Set only during drawTiles().
    KTRender3D::Texture* m_defaultTile = nullptr;
    /// As of the last sky drawn.
    float m_hazeHeight = 0;
    bool m_expandedOverride = false;
    bool m_orthographic = false;
    /// The frame being recorded draws over what the last one left.
    bool m_keepsLastPixels = false;
    /// The fingerprint of the last frame replayed.
    std::optional<std::uint64_t> m_lastFrame;
};

} // namespace KTNav
