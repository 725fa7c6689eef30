#pragma once

#include "KTCore/containers/Dictionary.h"
#include "KTCore/object/ObjectRef.h"
#include "KTMap/HeadingAnimation.h"
#include "KTMap/MapViewDelegate.h"
#include "KTMap/UIMapViewDelegate.h"
#include "KTMap/UIMapViewOverlay.h"
#include "KTNav/route/Route.h"
#include "KTUI/Timer.h"

#include <memory>
#include <optional>
#include <vector>

namespace KTNav {

class MapView3DDelegate;
class UIMapView2D;

/// The map that screens place in their layouts. It draws nothing itself: it shows either the flat or the
/// three-dimensional view, and keeps what must survive a switch between them, the overlays and the frame timer.
/// Make it after the navigation library has started. Main thread only; angles are radians.
class UIMapView : public KTUI::View, public KTUI::ExternalTouchReceiver {
public:
    using OverlayPtr = std::shared_ptr<UIMapViewOverlay>;

    static constexpr double kAnimationIntervalSeconds = 1.0 / 15;

    explicit UIMapView(const KTUI::Rect& frame = {});
    ~UIMapView() override;

    /// Not held; it may be null.
    UIMapViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(UIMapViewDelegate* delegate) { m_delegate = delegate; }

    /// The frame timer, which turns the map and draws the three-dimensional view.
    void startAnimation();
    void stopAnimation();
    void animationTic();

    // Style.

    /// MapStyle::Perspective brings up the three-dimensional view, or where that cannot be had the flat road map.
    void setStyle(MapStyle style, Context::Type context, bool uses3DLabels);
    MapStyle getStyle() const { return m_style; }
    Context::Type getContext() const { return m_context; }
    /// Whether the three-dimensional view is the one that shows.
    bool is3D() const { return m_view3D != nullptr; }
    /// Whether the flat map shows and still waits for some of its tiles.
    bool isLoadingTiles() const;
    /// Keeps a reference to the style dictionary, hands it to both views and applies its zoom limits.
    void setConfig(KTCore::Dictionary* config);
    KTCore::Dictionary* config() const { return m_config; }
    /// The style's limits; 0 for none.
    int zoomMinOverride() const { return m_zoomMinOverride; }
    int zoomMaxOverride() const { return m_zoomMaxOverride; }
    NightMode nightMode() const { return m_nightMode; }
    void setNightMode(NightMode mode);
    const KTUI::Image& defaultImage() const { return m_defaultImage; }
    void setDefaultImage(const KTUI::Image& image);
    bool expanded3DOverride() const { return m_expanded3DOverride; }
    void setExpanded3DOverride(bool expanded) { m_expanded3DOverride = expanded; }

    // Centre, zoom and heading.

    /// The centre as it was last set, dragged or fitted.
    const GeoPoint& centerPoint() const { return m_centerPoint; }
    void setCenterPoint(const GeoPoint& center);
    void moveCenterPoint(KTUI::Point offset);
    /// Where the centre lies, in points from the middle of the view.
    int centerOffsetX() const { return m_centerOffset.x; }
    int centerOffsetY() const { return m_centerOffset.y; }
    void setCenterOffsetX(int points);
    void setCenterOffsetY(int points);

    /// Of the flat view, even while the other one shows.
    int zoom() const;
    void setZoom(int zoom);
    float scale() const;
    /// Of the three-dimensional view, or for the next one; 0 before there was any.
    int zoom3D() const;
    void setZoom3D(int zoom);
    /// Of the view that shows.
    bool canZoomIn() const;
    bool canZoomOut() const;

    /// The flat map follows the heading only while course-up is on.
    void setHeading(float heading, bool animate);
    void animateHeading(float heading);
    bool isHeadingAnimating() const { return m_shownHeading.isRunning(); }
    float displayedHeading() const { return m_shownHeading.current(); }
    bool enableCourseUp() const { return m_courseUp; }
    void setEnableCourseUp(bool enabled);
    bool shouldRotateOverlays() const { return !m_courseUp; }

    // What is drawn on the map.

    Route* getRoute() const { return m_route; }
    bool hasRoute() const { return !m_route.isNull(); }
    void setRoute(Route* route);
    Maneuver* getManeuver() const { return m_maneuver; }
    void setManeuver(Maneuver* maneuver);

    /// These reach only the view that shows, and last until the next style dictionary.
    void setRouteLineColor(KTCore::Color color);
    void setRouteLineWidth(float width);
    void setManeuverBorderColor(KTCore::Color color);
    void setManeuverFillColor(KTCore::Color color);
    void setManeuverScale(float scale);
    void setManeuverArrowScale(float scale);

    /// The position indicator belongs to the three-dimensional view; without one these are lost, and read as zero.
    void setArrowType(ArrowType type);
    GeoPoint indicatorPoint() const;
    void setIndicatorPoint(const GeoPoint& point);
    float indicatorRotation() const;
    void setIndicatorRotation(float rotation);

    /// A colour for the flat map's position marker in place of its own; this view has none.
    virtual std::optional<KTCore::Color> getCurrentPositionOverlayColor() const { return std::nullopt; }

    void refresh();
    void refreshNow();
    void frameDidChange();
    void onViewChanged();
    void setNeedsDisplay() override;

    // Overlays.

    /// Holds the overlay until it is removed. Adding it again changes nothing.
    void addOverlay(const OverlayPtr& overlay);
    void removeOverlay(const OverlayPtr& overlay);
    const std::vector<OverlayPtr>& overlays() const { return m_overlays; }
    bool enableOverlaySort() const { return m_sortsOverlays; }
    void setEnableOverlaySort(bool enabled) { m_sortsOverlays = enabled; }
    /// Stacks the views by layer, and within one the lower on the screen in front.
    void sortOverlays();
    /// For the two views, after they moved the map: shifts each projected point by `offset` and, on a course-up map,
    /// turns it against `angle` about `center`.
    void positionOverlays(KTCore::Vector2i offset, float angle, KTCore::Vector2i center);

    /// Rectangles of this view that the three-dimensional map keeps free of labels; the screen fills the list.
    std::vector<KTUI::Rect>& excludedAreas() { return m_excludedAreas; }
    const std::vector<KTUI::Rect>& excludedAreas() const { return m_excludedAreas; }

    // Surroundings.

    bool externalDisplay() const { return m_externalDisplay; }
    void setExternalDisplay(bool external);
    const KTUI::Rect& externalDisplayRect() const { return m_externalDisplayRect; }
    void setExternalDisplayRect(const KTUI::Rect& rect);
    bool inBackground() const { return m_inBackground; }
    void setInBackground(bool inBackground);
    /// Whether tiles are fetched ahead of the guided vehicle.
    bool precache() const { return m_precache; }
    void setPrecache(bool precache);
    /// Has the three-dimensional view release every OpenGL resource at once.
    void forceGLRelease();

    // Conversions.

    KTCore::Vector2i worldToView(const GeoPoint& point) const;
    KTCore::Vector2i worldToViewRotated(const GeoPoint& point) const;
    /// These three ask the flat view, whichever shows.
    GeoPoint getGeoPointFromBaseGeoPoint(const GeoPoint& base, double xOffset, double yOffset) const;
    /// Zooms and centres so that the points lie inside the margins. Returns 0, or 1 when there is nothing to fit.
    int encompassPoints(const std::vector<GeoPoint>& points, const KTUI::Insets& margins);
    /// The area of the loaded tiles, which is more than can be seen.
    GeoBounds getBounds() const;

    // Touches and news from the two views.

    void panStart(const Touches& touches);
    void panUpdate(const Touches& touches);
    void touchesBegan(const KTUI::TouchEvent& event) override;
    void touchesMoved(const KTUI::TouchEvent& event) override;
    void touchesEnded(const KTUI::TouchEvent& event) override;
    void touchesCancelled(const KTUI::TouchEvent& event) override;
    void externalTouchesBegan(const Touches& touches) override;
    void externalTouchesMoved(const Touches& touches) override;
    void externalTouchesEnded(const Touches& touches) override;
    void externalTouchesCancelled(const Touches& touches) override;

    /// Tells the delegate when the ended touches are the tap of one finger.
    void reportTap(const Touches& ended);
    /// The desktop's keys: + and - (or =) zoom a level, the arrows move the map by a quarter of the view; the delegate
    /// hears of it as of a pinch or a drag.
    bool keyCommand(const KTUI::KeyEvent& event) override;
    /// The wheel steps the three-dimensional map's zoom, a level a notch; the flat map takes it as a pinch.
    bool scrollByWheel(KTUI::Point delta) override;
    void onActivityChanged(bool loading);
    void onCenterMoved(const GeoPoint& center) { m_centerPoint = center; }

private:
    std::shared_ptr<MapViewDelegate> activeView() const;
    /// The point that the map shows `offset` points from its centre, as the three-dimensional map draws it.
    GeoPoint pointAtOffset3D(KTUI::Point offset) const;
    void selectView();
    bool bringUp3D();
    void bringDown3D();
    void bringUp2D();
    void rebuild2D(MapStyle style);
    void setOverlaysIn3D(bool in3D);
    /// The timer rests while a flat map has no turn to make.
    void updateAnimationTimer();
    bool followsHeading() const { return is3D() || m_courseUp; }

    UIMapViewDelegate* m_delegate = nullptr;
    /// Null only while the first one is being made.
    std::shared_ptr<UIMapView2D> m_view2D;
    std::shared_ptr<MapView3DDelegate> m_view3D;
    bool m_animates = false;
    KTUI::Timer m_animationTimer{this};

    MapStyle m_style = MapStyle::Road;
    Context::Type m_context = Context::Type::Bing;
    bool m_uses3DLabels = false;
    KTCore::ObjectRef<KTCore::Dictionary> m_config;
    int m_zoomMinOverride = 0;
    int m_zoomMaxOverride = 0;
    NightMode m_nightMode = NightMode::None;
    KTUI::Image m_defaultImage;
    bool m_expanded3DOverride = false;

    GeoPoint m_centerPoint;
    KTCore::Vector2i m_centerOffset;
    int m_previous3DZoom = 0;
    /// The wheel's turn towards the next level of the three-dimensional map.
    float m_wheelTurn = 0;
    float m_heading = 0;
    HeadingAnimation m_shownHeading;
    bool m_courseUp = false;

    KTCore::ObjectRef<Route> m_route;
    KTCore::ObjectRef<Maneuver> m_maneuver;
    std::vector<OverlayPtr> m_overlays;
    bool m_sortsOverlays = true;
    std::vector<KTUI::Rect> m_excludedAreas;

    bool m_externalDisplay = false;
    KTUI::Rect m_externalDisplayRect;
    bool m_inBackground = false;
    bool m_precache = false;
};

} // namespace KTNav
