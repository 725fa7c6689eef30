#pragma once

#include "KTCore/object/ObjectRef.h"
#include "KTCore/system/ScopedTimer.h"
#include "KTMap/MapViewDelegate.h"
#include "KTMap/flat/RoutePainter.h"
#include "KTNav/geo/GeoBounds.h"

#include <atomic>
#include <memory>
#include <vector>

namespace KTCore {
class Stream;
}

namespace KTNav {

class MapDrawView;
class TileGridView;
class UIMapView;

/// The flat map: raster tiles, scaled between zoom levels and turned by the heading, under the route and its arrows.
/// One finger drags it and two zoom it. For a provider without tiles it shows nothing and only remembers its centre
/// and zoom. Main thread only, but tiles are decoded on workers.
class UIMapView2D : public MapViewDelegate {
public:
    UIMapView2D(UIMapView& host, const KTUI::Rect& frame, Context::Type context, MapStyle style);
    ~UIMapView2D() override;
    void teardown() override;

    MapStyle getStyle() const { return m_style; }
    Context::Type getContext() const { return m_context; }
    /// Whether some tile of the grid has not arrived yet.
    bool isLoadingTiles() const { return m_tiles && m_loadingTiles; }
    /// While the three-dimensional view covers it, it lets go of its tiles; awake, it asks for them again.
    void setDormant(bool dormant);
    /// Null for a provider without tiles, and after teardown().
    TiledMapView* tiledMapView() const { return m_tiles; }
    void setConfig(KTCore::Dictionary* config) override;
    /// A new mode reloads every tile.
    void setNightMode(NightMode mode) override;
    void setDefaultImage(const KTUI::Image& image) override;
    void setPrecache(bool precache) override;

    GeoPoint centerPoint() const override;
    void setCenterPoint(const GeoPoint& center) override;
    void moveCenterPoint(KTUI::Point offset) override;
    void centerOffsetChanged() override;

    int getZoom() const override;
    int getZoomMin() const override;
    int getZoomMax() const override;
    /// Also returns to the scale 1. The host's delegate is not told.
    void setZoom(int zoom) override;
    /// How much the tiles of the present level are enlarged.
    float getGraphicalScale() const { return m_scale; }
    /// Keeps the scale for a value that is none, such as 0.
    void setGraphicScale(float scale);
    /// Returns 0, or 1 without points, tiles or a size.
    int encompassPoints(const std::vector<GeoPoint>& points, const KTUI::Insets& margins);

    /// The heading that shows.
    float heading() const override { return m_heading; }
    void setHeading(float heading, float displayedHeading) override;

    /// Leaves the centre offset out.
    KTCore::Vector2i worldToView(const GeoPoint& point) const override;
    KTCore::Vector2i worldToViewRotated(const GeoPoint& point) const override;
    GeoPoint getGeoPointFromBaseGeoPoint(const GeoPoint& base, double xOffset, double yOffset) const;
    double viewToMeters(int points) const;
    GeoBounds getBounds() const;

    void setRoute(Route* route) override;
    void setManeuver(Maneuver* maneuver) override;
    KTCore::Color routeLineColor() const override { return m_look.routeLineColor; }
    float routeLineWidth() const override { return m_look.routeLineWidth; }
    KTCore::Color maneuverBorderColor() const override { return m_look.maneuverBorderColor; }
    KTCore::Color maneuverFillColor() const override { return m_look.maneuverFillColor; }
    float maneuverScale() const override { return m_look.maneuverScale; }
    float maneuverArrowScale() const override { return m_look.maneuverArrowScale; }
    void setRouteLineColor(KTCore::Color color) override { restyle(m_look.routeLineColor, color); }
    void setRouteLineWidth(float width) override { restyle(m_look.routeLineWidth, width); }
    void setManeuverBorderColor(KTCore::Color color) override { restyle(m_look.maneuverBorderColor, color); }
    void setManeuverFillColor(KTCore::Color color) override { restyle(m_look.maneuverFillColor, color); }
    void setManeuverScale(float scale) override { restyle(m_look.maneuverScale, scale); }
    void setManeuverArrowScale(float scale) override { restyle(m_look.maneuverArrowScale, scale); }

    void refresh() override { recenterCanvas(); }
    void refreshNow() override;
    void frameDidChange() override;
    void onViewChanged() override;

    void panStart(const Touches& touches) override;
    void panUpdate(const Touches& touches) override;
    void touchesBegan(const KTUI::TouchEvent& event) override;
    void touchesMoved(const KTUI::TouchEvent& event) override;
    void touchesEnded(const KTUI::TouchEvent& event) override;
    void touchesCancelled(const KTUI::TouchEvent& event) override { touchesEnded(event); }
    void externalTouchesBegan(const Touches& touches) override;
    void externalTouchesMoved(const Touches& touches) override;
    void externalTouchesEnded(const Touches& touches) override;
    void externalTouchesCancelled(const Touches& touches) override { externalTouchesEnded(touches); }
    /// For touches whose end will go to another view: forgets them, and lets tiles load again.
    void abandonGesture();

protected:
    void boundsDidChange(const KTUI::Rect& oldBounds) override;

private:
    enum class Gesture { None, Pan, Pinch };

    void registerTiledMapViewDelegates();
    int createMapTile(KTCore::Stream* data, void** tile) const;
    int createMapTileWithLayers(unsigned layerMask, KTCore::Stream** layers, void** tile) const;
    void setupTiles();
    void recenterCanvas();
    /// Once the map has stood still a while, its tiles keep only their encoded images.
    void awaitRest();
    void letGoOfDecodedTiles();
    KTCore::Vector2i screenCenter() const;
    KTUI::Transform headingTurn() const;
    KTUI::Transform canvasToScreen() const;
    void drawMapGraphics(KTUI::Canvas& canvas);
    void redrawRoute();
    template <typename Value>
    void restyle(Value& member, Value value) {
        member = value;
        redrawRoute();
    }

    void reportCenter();
    void reportTap(const Touches& ended);
    void reportPanEnd();
    void finishGesture();
    void zoomStart(const Touches& touches);
    void zoomUpdate(const Touches& touches);
    void adjustZoomLevel();
    float fingerDistance(const Touches& touches) const;

    UIMapView& m_host;
    const Context::Type m_context;
    const MapStyle m_style;
    std::atomic<NightMode> m_nightMode = NightMode::None;
    /// Null for a provider without tiles, and after teardown(); the host is used only while there is one.
    KTCore::ObjectRef<TiledMapView> m_tiles;
    bool m_loadingTiles = false;
    std::shared_ptr<TileGridView> m_grid;
    std::shared_ptr<MapDrawView> m_drawView;
    RouteLook m_look;

    GeoPoint m_cachedCenter;
    KTCore::Vector2i m_centerOffset;
    float m_heading = 0;
    /// The fractional level during a pinch.
    float m_zoom = 1;
    float m_scale = 1;

    Gesture m_gesture = Gesture::None;
    bool m_hasPanned = false;
    bool m_hasPinched = false;
    GeoPoint m_panStartCenter;
    KTUI::Point m_panStartPoint;
    float m_pinchStartDistance = 1;
    float m_pinchStartScale = 1;
    KTCore::ScopedTimer m_restTimer;
};

} // namespace KTNav
