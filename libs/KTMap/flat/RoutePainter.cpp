#include "KTMap/flat/RoutePainter.h"

#include "KTMap/MapViewTypes.h"
#include "KTMap/flat/ManeuverPath.h"
#include "KTNav/route/Route.h"
#include "KTNav/tiles/TiledMapView.h"
#include "KTUI/Canvas.h"

#include <algorithm>
#include <optional>

namespace KTNav {

using KTUI::Point;

namespace {

constexpr double kArrowLengthMetres = 50;
constexpr int kArrowTolerance = 1;
constexpr float kArrowOutlineWidth = 3;
/// Two points closer than this give no trustworthy direction.
constexpr float kDirectionDistance = 4;
/// Below it a line of full width would hide the traffic colours beside it.
constexpr float kFullWidthTrafficZoom = 14;

constexpr float kUTurnHalfGapInLineWidths = 1.7F;
constexpr float kUTurnShoulderInBodyWidths = 2;
constexpr float kUTurnCrownInBodyWidths = 3;
constexpr float kRightUTurnDegrees = 180;

KTUI::Color toUI(KTCore::Color color) {
    return KTUI::Color::rgba(color.getRaw());
}

KTUI::Path pathThrough(const std::vector<Point>& points) {
    KTUI::Path path;
    for (const Point& point : points) {
        path.lineTo(point);
    }
    return path;
}

KTUI::Stroke lineStroke(KTCore::Color color, float width) {
    return {toUI(color), width, KTUI::LineCap::Square, KTUI::LineJoin::Round};
}

Point unitVector(Point from, Point to) {
    const float length = (to - from).length();
    return length > 0 ? (to - from) * (1 / length) : Point();
}

Point perpendicular(Point direction) {
    return {direction.y, -direction.x};
}

/// The first point of a range that lies far enough from the range's start to give a direction.
template <typename Iterator>
Iterator firstDistinct(Iterator begin, Iterator end) {
    return std::find_if(begin, end, [&](Point point) { return (point - *begin).length() >= kDirectionDistance; });
}

Point finalDirection(const std::vector<Point>& path) {
    const auto earlier = firstDistinct(path.rbegin(), path.rend());
    return unitVector(earlier == path.rend() ? path.front() : *earlier, path.back());
}

} // namespace

RoutePainter::RoutePainter(KTUI::Canvas& canvas, TiledMapView& tiles, const RouteLook& look, const Viewpoint& viewpoint)
    : m_canvas(canvas), m_tiles(tiles), m_look(look), m_viewpoint(viewpoint),
      m_zoomFactor(static_cast<float>(tiles.getZoom()) / static_cast<float>(viewpoint.zoomMax)),
      m_bodyWidth(look.routeLineWidth * m_zoomFactor * look.maneuverScale) {}

void RoutePainter::draw(const Route& route, Maneuver* current) {
    drawRouteLine(route);
    for (const ManeuverArrow& arrow : maneuverArrows(&route, current, m_look.drawAllManeuverArrows)) {
        drawManeuver(route, *arrow.maneuver,
                     arrow.selected ? m_look.maneuverFillColor : m_look.unselectedManeuverFillColor);
    }
}

RoutePainter::Polyline RoutePainter::project(const std::vector<GeoPoint>& points, int tolerance) const {
    Polyline line;
    KTCore::Vector2i kept;
    for (const GeoPoint& point : points) {
        const KTCore::Vector2i pixel = m_tiles.worldToCanvas(point) + KTCore::Vector2i(0, m_tiles.getCanvasSize().y);
        if (line.empty() || std::abs(pixel.x - kept.x) >= tolerance || std::abs(pixel.y - kept.y) >= tolerance) {
            line.push_back(m_viewpoint.placement.apply(Point(pixel.x, pixel.y)));
            kept = pixel;
        }
    }
    return line;
}

void RoutePainter::drawRouteLine(const Route& route) {
    const bool isThin = m_tiles.isLayerEnabled(MapLayer::Traffic) && m_viewpoint.zoom < kFullWidthTrafficZoom;
    const KTUI::Stroke stroke = lineStroke(m_look.routeLineColor, m_look.routeLineWidth / (isThin ? 2.0F : 1.0F));
    const int tolerance = static_cast<int>(m_look.routeLineWidth / 2) + 1;

    std::vector<GeoPoint> run;
    RouteGeometry::SegmentIterator segment(route.getGeometry(), m_tiles.getBounds());
    for (segment.first(); !segment.isDone(); segment.next()) {
        if (segment.isGroupStart()) {
            run = {segment.getStartPoint()};
        }
        run.push_back(segment.getEndPoint());
        if (segment.isGroupEnd()) {
            m_canvas.strokePath(pathThrough(project(run, tolerance)), stroke);
        }
    }
}

void RoutePainter::drawManeuver(const Route& route, const Maneuver& maneuver, KTCore::Color color) {
    const Polyline path = project(maneuverPath(route, maneuver, kArrowLengthMetres), kArrowTolerance);
    if (path.size() < 2) {
        return;
    }
    const bool isUTurn = maneuver.getType() == Maneuver::Type::UTurn;
    drawArrow(isUTurn ? uTurnArrow(path, maneuver) : Arrow{path, finalDirection(path)}, color);
}

RoutePainter::Arrow RoutePainter::uTurnArrow(const Polyline& path, const Maneuver& maneuver) const {
    const auto ahead = firstDistinct(path.begin(), path.end());
    if (ahead == path.end()) {
        return {};
    }
    const Point back = unitVector(*ahead, path.front());
    const float halfGap = m_look.routeLineWidth * kUTurnHalfGapInLineWidths * m_zoomFactor;
    const Point side = perpendicular(back) * (maneuver.getTurnAngle() == kRightUTurnDegrees ? -halfGap : halfGap);
    const Point halfSide = side * 0.5F;

    const Point foot = path.back();
    const Point bend = path[path.size() - 2];
    const Point shoulder = bend - back * (kUTurnShoulderInBodyWidths * m_bodyWidth);
    const Point crown = bend - back * (kUTurnCrownInBodyWidths * m_bodyWidth);
    return {{foot + side, shoulder + side, crown + halfSide, crown - halfSide, shoulder - side, foot - side}, back};
}

void RoutePainter::drawArrow(const Arrow& arrow, KTCore::Color color) {
    if (arrow.body.empty()) {
        return;
    }
    const Point base = arrow.body.back();
    const Point reach = arrow.direction * (m_bodyWidth * m_look.maneuverArrowScale * m_zoomFactor);
    const KTUI::Path head =
        pathThrough({base + reach, base + perpendicular(reach), base - perpendicular(reach)}).close();
    const KTUI::Path body = pathThrough(arrow.body);

    m_canvas.strokePath(head, {KTUI::Color::black(), kArrowOutlineWidth, KTUI::LineCap::Butt, KTUI::LineJoin::Round});
    m_canvas.strokePath(body, lineStroke(m_look.maneuverBorderColor, m_bodyWidth + kArrowOutlineWidth));
    m_canvas.strokePath(body, lineStroke(color, m_bodyWidth));
    m_canvas.fillPath(head, toUI(color));
}

} // namespace KTNav
