#pragma once

#include "KTMap/MapView3DDelegate.h"
#include "KTMap/perspective/LabelTextures.h"
#include "KTMap/perspective/PerspectiveStyle.h"
#include "KTMap/renderer/Render3DTiledMapRenderer.h"
#include "KTNav/tiles/TiledMapView.h"
#include "KTRender3D/OffscreenView.h"

#include <atomic>
#include <memory>

namespace KTNav {

/// The map in perspective: every tick draws a frame off screen with OpenGL, which the view then shows. Its look comes
/// from the style dictionary alone, and the route and maneuver from the host. For a provider without tiles it draws
/// nothing. Make it with createMapView3D(). Main thread only, but tiles are decoded and uploaded on workers.
class UIMapView3D : public MapView3DDelegate {
public:
    UIMapView3D(UIMapView& host, const KTUI::Rect& frame, std::unique_ptr<KTRender3D::OffscreenView> surface);
    ~UIMapView3D() override;
    void teardown() override { forceGLRelease(); }
    void forceGLRelease() override;

    /// Without labels of its own it shows the road style, whose tiles have them drawn in. Centre and zoom stay.
    void setMapStyle(MapStyle style, Context::Type context, bool uses3DLabels) override;
    void setConfig(KTCore::Dictionary* config) override;
    void setPrecache(bool precache) override;
    void setExternalDisplay(bool external) override;
    void setExternalDisplayRect(const KTUI::Rect& rect) override { m_externalDisplayRect = rect; }

    GeoPoint centerPoint() const override;
    void setCenterPoint(const GeoPoint& center) override;
    int getZoom() const override;
    /// No more than three levels below the largest.
    int getZoomMin() const override;
    int getZoomMax() const override;
    void setZoom(int zoom) override;
    float heading() const override { return m_heading; }
    void setHeading(float heading, float displayedHeading) override;

    /// As of the last frame; (0, 0) when there is none.
    KTCore::Vector2i worldToView(const GeoPoint& point) const override;
    KTCore::Vector2i worldToViewRotated(const GeoPoint& point) const override { return worldToView(point); }

    void setArrowType(ArrowType type) override;
    GeoPoint indicatorPoint() const override { return m_indicatorPoint; }
    void setIndicatorPoint(const GeoPoint& point) override { m_indicatorPoint = point; }
    float indicatorRotation() const override { return m_indicatorRotation; }
    void setIndicatorRotation(float rotation) override { m_indicatorRotation = rotation; }

    KTCore::Color routeLineColor() const override { return m_style.routeLineColor; }
    float routeLineWidth() const override { return m_style.routeLineWidth; }
    KTCore::Color maneuverBorderColor() const override { return KTCore::ColorBlack; }
    KTCore::Color maneuverFillColor() const override { return m_style.maneuverFillColor; }
    float maneuverScale() const override { return 1; }
    float maneuverArrowScale() const override;

    void refreshNow() override { drawView(); }
    void animationTic() override { drawView(); }
    void layoutSubviews() override { drawView(); }
    void draw(KTUI::Canvas& canvas, const KTUI::Rect& bounds) override;
    /// Once a frame has been drawn, it fills the view.
    bool isOpaque() const override;

    void touchesEnded(const KTUI::TouchEvent& event) override { reportTap(event.touches); }
    void externalTouchesEnded(const Touches& touches) override { reportTap(touches); }

    const PerspectiveStyle& style() const { return m_style; }
    /// Both are null for a provider without tiles, and after forceGLRelease().
    TiledMapView* tiledMapView() const { return m_view; }
    Render3DTiledMapRenderer* renderer() const { return m_renderer; }
    /// Null without a driver.
    KTRender3D::OffscreenView* surface() const { return m_surface.get(); }

private:
    void rebuild();
    void releaseMap();
    int createTile(KTCore::Stream* stream, void** tile) const;
    int createTileWithLayers(unsigned mask, KTCore::Stream** layers, void** tile) const;
    void reportTap(const Touches& touches);

    void drawView();
    bool fitSurface();
    KTUI::Size projectionSize() const;
    void fitLabelsTo(float scale);
    void drawScene();
    void drawManeuverArrows(const Route* route);
    void drawMarkers(const Route& route);
    void drawMesh(const GeoPoint& point, KTRender3D::Mesh* mesh, KTRender3D::Shader* material, float scale,
                  float rotationDegrees);

    /// Used only while there is a surface.
    UIMapView& m_host;
    std::unique_ptr<KTRender3D::OffscreenView> m_surface;
    /// What the surface was last fitted to, in pixels; zero when that failed.
    KTCore::Vector2i m_surfaceSize;
    KTCore::ObjectRef<Render3DTiledMapRenderer> m_renderer;
    KTCore::ObjectRef<TiledMapView> m_view;
    Context::Type m_context = Context::Type::None;
    MapStyle m_tileStyle = MapStyle::Road;
    bool m_uses3DLabels = false;
    /// Kept while there is no tiled view.
    GeoPoint m_cachedCenter;
    int m_cachedZoom = 0;

    KTCore::ObjectRef<KTCore::Dictionary> m_config;
    PerspectiveStyle m_style;
    LabelTextures m_labelTextures{m_style};
    /// That of the screen which the style's art and fonts were measured for.
    float m_artScale = 1;
    /// The style's, for the workers.
    std::atomic<NightMode> m_nightMode = NightMode::None;

    float m_heading = 0;
    float m_animatedHeading = 0;
    ArrowType m_arrowType = ArrowType::Plain;
    GeoPoint m_indicatorPoint;
    float m_indicatorRotation = 0;
    bool m_externalDisplay = false;
    KTUI::Rect m_externalDisplayRect;
};

} // namespace KTNav
