#pragma once

#include "KTCore/math/Color.h"
#include "KTCore/math/Vector.h"
#include "KTUI/Path.h"

#include <vector>

namespace KTUI {
class Canvas;
}

namespace KTNav {

class GeoPoint;
class Maneuver;
class Route;
class TiledMapView;

/// How a flat map draws its route.
struct RouteLook {
    KTCore::Color routeLineColor{1.0F, 0.0F, 1.0F, 0.5F};
    float routeLineWidth = 5;
    KTCore::Color maneuverBorderColor = KTCore::ColorBlack;
    KTCore::Color maneuverFillColor = KTCore::ColorWhite;
    KTCore::Color unselectedManeuverFillColor = KTCore::ColorWhite;
    /// An arrow's body against the route line, and its head against its body.
    float maneuverScale = 2;
    float maneuverArrowScale = 1.5F;
    bool drawAllManeuverArrows = false;
};

/// One pass of drawing the route line and the maneuver arrows over a flat map. It keeps references to its arguments.
class RoutePainter {
public:
    struct Viewpoint {
        /// From pixels of the tiles' canvas to points of the view.
        KTUI::Transform placement;
        /// The fractional level that shows.
        float zoom = 0;
        /// The level at which arrows have their full size.
        int zoomMax = 0;
    };

    RoutePainter(KTUI::Canvas& canvas, TiledMapView& tiles, const RouteLook& look, const Viewpoint& viewpoint);

    /// `current` may be null.
    void draw(const Route& route, Maneuver* current);

private:
    using Polyline = std::vector<KTUI::Point>;

    struct Arrow {
        Polyline body;
        /// The unit vector along which the head points, from the body's last point.
        KTUI::Point direction;
    };

    Polyline project(const std::vector<GeoPoint>& points, int tolerance) const;
    void drawRouteLine(const Route& route);
    void drawManeuver(const Route& route, const Maneuver& maneuver, KTCore::Color color);
    Arrow uTurnArrow(const Polyline& path, const Maneuver& maneuver) const;
    void drawArrow(const Arrow& arrow, KTCore::Color color);

    KTUI::Canvas& m_canvas;
    TiledMapView& m_tiles;
    const RouteLook& m_look;
    const Viewpoint m_viewpoint;
    const float m_zoomFactor;
    const float m_bodyWidth;
};

} // namespace KTNav
