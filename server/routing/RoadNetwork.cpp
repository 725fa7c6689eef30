#include "server/routing/RoadNetwork.h"

#include <algorithm>
#include <numeric>

namespace Services {
namespace {

constexpr double kWalkingMetresPerSecond = 1.35;
constexpr size_t kRoadsAtAJunction = 3;

} // namespace

RoadNetwork::RoadNetwork(const Map& map)
    : m_map(map), m_made(map.pieces ? nullptr : std::make_shared<const RoadPieces>(RoadPieces::of(map))),
      m_pieces(map.pieces ? *map.pieces : *m_made) {}

LineView RoadNetwork::forwardPointsOf(Arc arc) const {
    const Piece& piece = pieceOf(arc);
    const Line& points = roadOf(arc).points;
    return LineView(points).subspan(piece.firstPoint,
                                    m_pieces.lastPointOf(arc / 2, points.size()) - piece.firstPoint + 1);
}

const Carriageway& RoadNetwork::carriagewayOf(Arc arc) const {
    return isBackward(arc) ? roadOf(arc).backward : roadOf(arc).forward;
}

NodeId RoadNetwork::endOf(Arc arc) const {
    const std::vector<NodeId>& nodes = roadOf(arc).nodes;
    return nodes[isBackward(arc) ? pieceOf(arc).firstPoint : m_pieces.lastPointOf(arc / 2, nodes.size())];
}

LatLon RoadNetwork::endPointOf(Arc arc) const {
    const Line& points = roadOf(arc).points;
    return points[isBackward(arc) ? pieceOf(arc).firstPoint : m_pieces.lastPointOf(arc / 2, points.size())];
}

double RoadNetwork::secondsOf(Arc arc, Mode mode) const {
    return mode == Mode::Walking ? metresOf(arc) / kWalkingMetresPerSecond : m_pieces.arcs[arc].drivingSeconds;
}

Line RoadNetwork::pointsOf(Arc arc) const {
    const LineView points = forwardPointsOf(arc);
    return isBackward(arc) ? Line(points.rbegin(), points.rend()) : Line(points.begin(), points.end());
}

bool RoadNetwork::allows(Arc arc, Mode mode) const {
    const Road& road = roadOf(arc);
    if (mode == Mode::Walking) {
        return road.isWalkable;
    }
    return road.carAccess != CarAccess::Closed && !(road.isOneWay && isBackward(arc));
}

std::span<const Arc> RoadNetwork::arcsAfter(Arc arc) const {
    const NodeId node = endOf(arc);
    const std::vector<Arc>& leaving = m_pieces.leavingArcs;
    return {leaving.begin() + m_pieces.firstLeavingArc[node], leaving.begin() + m_pieces.firstLeavingArc[node + 1]};
}

std::vector<Arc> RoadNetwork::arcsOf(RoadId road) const {
    std::vector<Arc> arcs(m_pieces.firstArcOfRoad[road + 1] - m_pieces.firstArcOfRoad[road]);
    std::iota(arcs.begin(), arcs.end(), m_pieces.firstArcOfRoad[road]);
    return arcs;
}

double RoadNetwork::turnAngle(Arc from, Arc to) const {
    return turnBetween(m_pieces.arcs[reverseOf(from)].leavingBearing + kHalfCircle, m_pieces.arcs[to].leavingBearing);
}

bool RoadNetwork::endsAtJunction(Arc arc, Mode mode) const {
    size_t roads = 0;
    for (const Arc other : arcsAfter(arc)) {
        roads += mode == Mode::Walking || traitsOf(other).roadClass != RoadClass::Path;
    }
    return roads >= kRoadsAtAJunction;
}

NearestPoint RoadNetwork::nearestOn(Arc arc, LatLon point) const {
    NearestPoint nearest = Services::nearestOn(forwardPointsOf(arc), point);
    if (isBackward(arc)) {
        nearest.alongMetres = std::max(0.0, metresOf(arc) - nearest.alongMetres);
        nearest.bearing += kHalfCircle;
    }
    return nearest;
}

} // namespace Services
