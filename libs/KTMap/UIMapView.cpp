#include "KTMap/UIMapView.h"

#include "KTCore/system/Console.h"
#include "KTMap/MapView3DDelegate.h"
#include "KTMap/flat/UIMapView2D.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace KTNav {

using KTCore::Vector2i;
using KTUI::send;

namespace {

void copyDrawingValues(const MapViewDelegate& from, MapViewDelegate& to) {
    to.setRouteLineColor(from.routeLineColor());
    to.setRouteLineWidth(from.routeLineWidth());
    to.setManeuverBorderColor(from.maneuverBorderColor());
    to.setManeuverFillColor(from.maneuverFillColor());
    to.setManeuverArrowScale(from.maneuverArrowScale());
    to.setManeuverScale(from.maneuverScale());
}

std::pair<int, long> stackingOrder(UIMapViewOverlay& overlay) {
    return {overlay.layer(), std::lround(overlay.getUIView()->frame().bottom())};
}

} // namespace

UIMapView::UIMapView(const KTUI::Rect& frame) : View(frame) {
    setAutoresizingMask(KTUI::FlexibleSize);
    setMultipleTouchEnabled(true);
    setClipsToBounds(true);
    m_view2D = add<UIMapView2D>(*this, bounds(), m_context, m_style);
    setNightMode(NightMode::Unset);
}

UIMapView::~UIMapView() {
    m_delegate = nullptr;
    send(m_view3D, &MapViewDelegate::teardown);
    m_view2D->teardown();
}

bool UIMapView::isLoadingTiles() const {
    return !is3D() && m_view2D->isLoadingTiles();
}

std::shared_ptr<MapViewDelegate> UIMapView::activeView() const {
    if (m_view3D) {
        return m_view3D;
    }
    return m_view2D;
}

// The frame timer and the heading.

void UIMapView::startAnimation() {
    m_animates = true;
    updateAnimationTimer();
}

void UIMapView::stopAnimation() {
    m_animates = false;
    updateAnimationTimer();
}

void UIMapView::updateAnimationTimer() {
    const bool isAtRest = !is3D() && !isHeadingAnimating() && displayedHeading() == (m_courseUp ? m_heading : 0);
    if (!m_animates || isAtRest) {
        m_animationTimer.stop();
    } else if (!m_animationTimer.isRunning()) {
        m_animationTimer.repeat(kAnimationIntervalSeconds, [this] { animationTic(); });
    }
}

void UIMapView::animateHeading(float heading) {
    m_shownHeading.turnTo(heading);
    updateAnimationTimer();
}

void UIMapView::setEnableCourseUp(bool enabled) {
    m_courseUp = enabled;
    updateAnimationTimer();
}

void UIMapView::animationTic() {
    if (!is3D()) {
        animateHeading(m_courseUp ? m_heading : 0);
    }
    if (m_shownHeading.step()) {
        activeView()->setHeading(m_heading, m_shownHeading.current());
    }
    activeView()->animationTic();
}

void UIMapView::setHeading(float heading, bool animate) {
    m_heading = heading;
    if (!animate) {
        m_shownHeading.jumpTo(followsHeading() ? heading : 0);
    } else if (followsHeading()) {
        animateHeading(heading);
    }
    activeView()->setHeading(m_heading, m_shownHeading.current());
}

// Choosing the view.

void UIMapView::setStyle(MapStyle style, Context::Type context, bool uses3DLabels) {
    if (style == m_style && context == m_context && uses3DLabels == m_uses3DLabels) {
        return;
    }
    m_style = style;
    m_context = context;
    m_uses3DLabels = uses3DLabels;
    selectView();
}

void UIMapView::selectView() {
    const bool wants3D = m_style == MapStyle::Perspective;
    if (!wants3D || !(is3D() || bringUp3D())) {
        const MapStyle flatStyle = wants3D ? MapStyle::Road : m_style;
        if (m_context != m_view2D->getContext() || flatStyle != m_view2D->getStyle()) {
            rebuild2D(flatStyle);
        }
        if (is3D()) {
            bringUp2D();
        }
    }
    const auto view = activeView();
    view->setInBackground(m_inBackground);
    view->setMapStyle(m_style, m_context, m_uses3DLabels);
    view->refresh();
    setNeedsDisplay();
    updateAnimationTimer();
}

bool UIMapView::bringUp3D() {
    m_view3D = createMapView3D(*this, bounds(), m_context, m_style, m_uses3DLabels);
    if (!m_view3D) {
        KTCore::Console::printError("KTNav::UIMapView", "No usable OpenGL driver; showing the flat map instead");
        return false;
    }
    m_shownHeading.jumpTo(m_heading);
    setOverlaysIn3D(true);
    m_view3D->setUserInteractionEnabled(false);
    m_view3D->setConfig(m_config);
    m_view3D->setHeading(m_heading, m_shownHeading.current());
    m_view3D->setCenterPoint(m_centerPoint);
    m_view3D->setZoom(m_previous3DZoom != 0 ? m_previous3DZoom : m_view3D->getZoomMax());
    m_view3D->setExternalDisplayRect(m_externalDisplayRect);
    m_view3D->setExternalDisplay(m_externalDisplay);
    addSubview(m_view3D);
    animationTic();

    m_view2D->abandonGesture();
    m_view2D->setHidden(true);
    m_view2D->setDormant(true);
    sendSubviewToBack(m_view2D);
    return true;
}

void UIMapView::bringDown3D() {
    setOverlaysIn3D(false);
    const auto view = std::exchange(m_view3D, nullptr);
    m_previous3DZoom = view->getZoom();
    view->teardown();
    view->removeFromSuperview();
}

void UIMapView::bringUp2D() {
    copyDrawingValues(*m_view3D, *m_view2D);
    bringDown3D();
    m_shownHeading.jumpTo(m_heading);
    m_view2D->setHeading(m_heading, m_shownHeading.current());
    m_view2D->setCenterPoint(m_centerPoint);
    m_view2D->centerOffsetChanged();
    m_view2D->setDormant(false);
    m_view2D->setHidden(false);
    for (const OverlayPtr& overlay : m_overlays) {
        overlay->setSuppressed(false);
        bringSubviewToFront(overlay->getUIView());
    }
    m_view2D->setConfig(m_config);
    m_view2D->refreshNow();
}

void UIMapView::rebuild2D(MapStyle style) {
    const int zoom = m_view2D->getZoom();
    const float scale = m_view2D->getGraphicalScale();
    const float heading = m_view2D->heading();
    const auto former = std::exchange(m_view2D, std::make_shared<UIMapView2D>(*this, bounds(), m_context, style));
    former->teardown();
    former->removeFromSuperview();

    m_view2D->setDefaultImage(m_defaultImage);
    m_view2D->setZoom(zoom);
    m_view2D->setGraphicScale(scale);
    m_view2D->setHeading(m_heading, heading);
    m_view2D->setNightMode(m_nightMode);
    m_view2D->setConfig(m_config);
    // Last, so that the tiles are requested once, in their final colours.
    m_view2D->setCenterPoint(m_centerPoint);
    insertSubview(m_view2D, 0);
}

// Style.

void UIMapView::setConfig(KTCore::Dictionary* config) {
    m_config = config;
    m_zoomMaxOverride = config ? config->getInt32("ZoomMax") : 0;
    m_zoomMinOverride = config ? config->getInt32("ZoomMin") : 0;
    send(m_view3D, &MapViewDelegate::setConfig, config);
    m_view2D->setConfig(config);

    if (m_zoomMinOverride != 0 && activeView()->getZoom() < m_zoomMinOverride) {
        setZoom(m_zoomMinOverride);
    }
    if (m_zoomMaxOverride != 0 && activeView()->getZoom() > m_zoomMaxOverride) {
        setZoom(m_zoomMaxOverride);
    }
}

void UIMapView::setNightMode(NightMode mode) {
    if (mode == m_nightMode) {
        return;
    }
    m_nightMode = mode;
    m_view2D->setNightMode(mode);
    send(m_view3D, &MapViewDelegate::setNightMode, mode);
}

void UIMapView::setDefaultImage(const KTUI::Image& image) {
    m_defaultImage = image;
    m_view2D->setDefaultImage(image);
    send(m_view3D, &MapViewDelegate::setDefaultImage, image);
}

// Centre and zoom.

void UIMapView::setCenterPoint(const GeoPoint& center) {
    m_centerPoint = center;
    activeView()->setCenterPoint(center);
}

void UIMapView::moveCenterPoint(KTUI::Point offset) {
    activeView()->moveCenterPoint(offset);
}

void UIMapView::setCenterOffsetX(int points) {
    m_centerOffset.x = points;
    activeView()->centerOffsetChanged();
}

void UIMapView::setCenterOffsetY(int points) {
    m_centerOffset.y = points;
    activeView()->centerOffsetChanged();
}

int UIMapView::zoom() const {
    return m_view2D->getZoom();
}

void UIMapView::setZoom(int zoom) {
    m_view2D->setZoom(zoom);
}

float UIMapView::scale() const {
    return m_view2D->getGraphicalScale();
}

int UIMapView::zoom3D() const {
    return m_view3D ? m_view3D->getZoom() : m_previous3DZoom;
}

void UIMapView::setZoom3D(int zoom) {
    send(m_view3D, &MapViewDelegate::setZoom, zoom);
    m_previous3DZoom = zoom;
}

bool UIMapView::canZoomIn() const {
    return activeView()->getZoom() < activeView()->getZoomMax();
}

bool UIMapView::canZoomOut() const {
    return activeView()->getZoom() > activeView()->getZoomMin();
}

// What is drawn.

void UIMapView::setRoute(Route* route) {
    m_route = route;
    activeView()->setRoute(route);
}

void UIMapView::setManeuver(Maneuver* maneuver) {
    m_maneuver = maneuver;
    activeView()->setManeuver(maneuver);
}

void UIMapView::setRouteLineColor(KTCore::Color color) {
    activeView()->setRouteLineColor(color);
}

void UIMapView::setRouteLineWidth(float width) {
    activeView()->setRouteLineWidth(width);
}

void UIMapView::setManeuverBorderColor(KTCore::Color color) {
    activeView()->setManeuverBorderColor(color);
}

void UIMapView::setManeuverFillColor(KTCore::Color color) {
    activeView()->setManeuverFillColor(color);
}

void UIMapView::setManeuverScale(float scale) {
    activeView()->setManeuverScale(scale);
}

void UIMapView::setManeuverArrowScale(float scale) {
    activeView()->setManeuverArrowScale(scale);
}

void UIMapView::setArrowType(ArrowType type) {
    send(m_view3D, &MapView3DDelegate::setArrowType, type);
}

GeoPoint UIMapView::indicatorPoint() const {
    return send(m_view3D, &MapView3DDelegate::indicatorPoint);
}

void UIMapView::setIndicatorPoint(const GeoPoint& point) {
    send(m_view3D, &MapView3DDelegate::setIndicatorPoint, point);
}

float UIMapView::indicatorRotation() const {
    return send(m_view3D, &MapView3DDelegate::indicatorRotation);
}

void UIMapView::setIndicatorRotation(float rotation) {
    send(m_view3D, &MapView3DDelegate::setIndicatorRotation, rotation);
}

void UIMapView::refresh() {
    activeView()->refresh();
}

void UIMapView::refreshNow() {
    activeView()->refreshNow();
}

void UIMapView::frameDidChange() {
    activeView()->frameDidChange();
}

void UIMapView::onViewChanged() {
    activeView()->onViewChanged();
}

void UIMapView::setNeedsDisplay() {
    View::setNeedsDisplay();
    if (m_view2D && !is3D()) {
        m_view2D->setNeedsDisplay();
    }
}

// Overlays.

void UIMapView::addOverlay(const OverlayPtr& overlay) {
    if (!overlay || std::count(m_overlays.begin(), m_overlays.end(), overlay) > 0) {
        return;
    }
    m_overlays.push_back(overlay);
    addSubview(overlay->getUIView());
    if (is3D()) {
        sendSubviewToBack(overlay->getUIView());
    }
    overlay->setIn3D(is3D());
}

void UIMapView::removeOverlay(const OverlayPtr& overlay) {
    // The argument may be the list's own element.
    const OverlayPtr leaving = overlay;
    if (std::erase(m_overlays, leaving) > 0) {
        leaving->getUIView()->removeFromSuperview();
    }
}

void UIMapView::setOverlaysIn3D(bool in3D) {
    for (const OverlayPtr& overlay : m_overlays) {
        overlay->setIn3D(in3D);
    }
}

void UIMapView::positionOverlays(Vector2i offset, float angle, Vector2i center) {
    const auto view = activeView();
    if (!view) {
        return;
    }
    const auto turn =
        m_courseUp ? KTUI::Transform::rotation(-angle, {1.0 * center.x, 1.0 * center.y}) : KTUI::Transform();
    for (const OverlayPtr& overlay : m_overlays) {
        const Vector2i projected = view->worldToView(overlay->geoPoint()) + offset;
        const KTUI::Point pinned = turn.apply(KTUI::Point(projected.x, projected.y));
        const KTCore::Vector2f shift = overlay->getOffset();
        overlay->setCenter({std::floor(pinned.x + shift.x), std::floor(pinned.y + shift.y)});
        overlay->getUIView()->setTransform(KTUI::Transform::rotation(overlay->getAngle()));
    }
    sortOverlays();
}

void UIMapView::sortOverlays() {
    if (!m_sortsOverlays) {
        return;
    }
    std::vector<OverlayPtr> sorted = m_overlays;
    std::stable_sort(sorted.begin(), sorted.end(), [](const OverlayPtr& first, const OverlayPtr& second) {
        return stackingOrder(*first) < stackingOrder(*second);
    });
    // Restacking repaints them all, and a resting map gets here with every location update.
    const auto isViewOf = [](const OverlayPtr& overlay, const KTUI::ViewPtr& view) {
        return overlay->getUIView() == view;
    };
    if (std::mismatch(sorted.rbegin(), sorted.rend(), subviews().rbegin(), subviews().rend(), isViewOf).first ==
        sorted.rend()) {
        return;
    }
    for (const OverlayPtr& overlay : sorted) {
        bringSubviewToFront(overlay->getUIView());
    }
}

// Surroundings.

void UIMapView::setExternalDisplay(bool external) {
    m_externalDisplay = external;
    send(m_view3D, &MapView3DDelegate::setExternalDisplay, external);
}

void UIMapView::setExternalDisplayRect(const KTUI::Rect& rect) {
    m_externalDisplayRect = rect;
    send(m_view3D, &MapView3DDelegate::setExternalDisplayRect, rect);
}

void UIMapView::setInBackground(bool inBackground) {
    m_inBackground = inBackground;
    activeView()->setInBackground(inBackground);
}

void UIMapView::setPrecache(bool precache) {
    m_precache = precache;
    activeView()->setPrecache(precache);
}

void UIMapView::forceGLRelease() {
    send(m_view3D, &MapView3DDelegate::forceGLRelease);
}

// Conversions.

Vector2i UIMapView::worldToView(const GeoPoint& point) const {
    return activeView()->worldToView(point);
}

Vector2i UIMapView::worldToViewRotated(const GeoPoint& point) const {
    return activeView()->worldToViewRotated(point);
}

GeoPoint UIMapView::getGeoPointFromBaseGeoPoint(const GeoPoint& base, double xOffset, double yOffset) const {
    return m_view2D->getGeoPointFromBaseGeoPoint(base, xOffset, yOffset);
}

int UIMapView::encompassPoints(const std::vector<GeoPoint>& points, const KTUI::Insets& margins) {
    return m_view2D->encompassPoints(points, margins);
}

GeoBounds UIMapView::getBounds() const {
    return m_view2D->getBounds();
}

// Touches and news.

void UIMapView::panStart(const Touches& touches) {
    activeView()->panStart(touches);
}

void UIMapView::panUpdate(const Touches& touches) {
    activeView()->panUpdate(touches);
}

void UIMapView::touchesBegan(const KTUI::TouchEvent& event) {
    activeView()->touchesBegan(event);
}

void UIMapView::touchesMoved(const KTUI::TouchEvent& event) {
    activeView()->touchesMoved(event);
}

void UIMapView::touchesEnded(const KTUI::TouchEvent& event) {
    activeView()->touchesEnded(event);
}

void UIMapView::touchesCancelled(const KTUI::TouchEvent& event) {
    activeView()->touchesCancelled(event);
}

void UIMapView::externalTouchesBegan(const Touches& touches) {
    activeView()->externalTouchesBegan(touches);
}

void UIMapView::externalTouchesMoved(const Touches& touches) {
    activeView()->externalTouchesMoved(touches);
}

void UIMapView::externalTouchesEnded(const Touches& touches) {
    activeView()->externalTouchesEnded(touches);
}

void UIMapView::externalTouchesCancelled(const Touches& touches) {
    activeView()->externalTouchesCancelled(touches);
}

void UIMapView::reportTap(const Touches& ended) {
    if (ended.size() == 1 && ended.front().tapCount > 0) {
        send(m_delegate, &UIMapViewDelegate::mapViewProcessTap, *this, ended.front());
    }
}

bool UIMapView::keyCommand(const KTUI::KeyEvent& event) {
    constexpr float kPanShare = 0.25F;
    using KTUI::Key;
    const bool zoomsIn = event.isText("+") || event.isText("=");
    if (zoomsIn || event.isText("-")) {
        const int step = zoomsIn ? 1 : -1;
        if (zoomsIn ? canZoomIn() : canZoomOut()) {
            is3D() ? setZoom3D(zoom3D() + step) : setZoom(zoom() + step);
            send(m_delegate, &UIMapViewDelegate::mapViewUserChangedZoom, *this,
                 static_cast<float>(is3D() ? zoom3D() : zoom()));
        }
        return true;
    }
    const float across = width() * kPanShare;
    const float down = height() * kPanShare;
    const std::map<Key, KTUI::Point> moves{
        {Key::Left, {-across, 0}}, {Key::Right, {across, 0}}, {Key::Up, {0, -down}}, {Key::Down, {0, down}}};
    const auto move = moves.find(event.key);
    if (event.control || move == moves.end()) {
        return false;
    }
    // The flat view's scale is not the one shown in three dimensions, where the map is also turned to the heading.
    setCenterPoint(is3D() ? pointAtOffset3D(move->second)
                          : getGeoPointFromBaseGeoPoint(m_centerPoint, move->second.x, move->second.y));
    send(m_delegate, &UIMapViewDelegate::mapViewUserChangedCenter, *this, m_centerPoint);
    send(m_delegate, &UIMapViewDelegate::mapViewUserChangedCenterDone, *this, m_centerPoint);
    return true;
}

GeoPoint UIMapView::pointAtOffset3D(KTUI::Point offset) const {
    // The perspective bends the ground, so the point is found in steps: two short moves, east and north, drawn from
    // where the last step ended give the scale and turn there, each measured at a length on screen that whole points
    // measure well.
    constexpr double kFirstProbeDegrees = 0.001;
    constexpr double kProbePoints = 64;
    constexpr int kRemeasurements = 2;
    constexpr int kSteps = 6;
    using Step = std::pair<double, double>;
    const Vector2i centre = m_view3D->worldToView(m_centerPoint);
    const auto drawnAt = [&](const GeoPoint& point) {
        const Vector2i at = m_view3D->worldToView(point);
        return Step(at.x - centre.x, at.y - centre.y);
    };
    const auto moved = [](const GeoPoint& point, double latitude, double longitude) {
        return GeoPoint(point.getLatitude() + latitude, point.getLongitude() + longitude);
    };
    GeoPoint found = m_centerPoint;
    double probe = kFirstProbeDegrees;
    for (int step = 0; step < kSteps; ++step) {
        const Step here = drawnAt(found);
        Step east;
        Step north;
        for (int measurement = 0; measurement <= kRemeasurements; ++measurement) {
            const Step toEast = drawnAt(moved(found, 0, probe));
            const Step toNorth = drawnAt(moved(found, probe, 0));
            east = {toEast.first - here.first, toEast.second - here.second};
            north = {toNorth.first - here.first, toNorth.second - here.second};
            const double longest = std::max(std::hypot(east.first, east.second), std::hypot(north.first, north.second));
            if (longest <= 0 || measurement == kRemeasurements) {
                break;
            }
            probe *= kProbePoints / longest;
        }
        const double determinant = east.first * north.second - east.second * north.first;
        if (determinant == 0) {
            break;
        }
        const double across = offset.x - here.first;
        const double down = offset.y - here.second;
        const double eastward = (across * north.second - down * north.first) / determinant;
        const double northward = (east.first * down - east.second * across) / determinant;
        found = moved(found, northward * probe, eastward * probe);
    }
    return found;
}

bool UIMapView::scrollByWheel(KTUI::Point delta) {
    // As many points as a notch of the wheel gives.
    constexpr float kPointsPerLevel = 60;
    if (!is3D()) {
        return false;
    }
    m_wheelTurn -= delta.y;
    while (std::abs(m_wheelTurn) >= kPointsPerLevel) {
        const bool zoomsIn = m_wheelTurn > 0;
        m_wheelTurn -= zoomsIn ? kPointsPerLevel : -kPointsPerLevel;
        keyCommand({KTUI::Key::None, zoomsIn ? "+" : "-"});
    }
    return true;
}

void UIMapView::onActivityChanged(bool loading) {
    send(m_delegate, &UIMapViewDelegate::mapViewActivityChanged, *this, loading);
}

} // namespace KTNav
