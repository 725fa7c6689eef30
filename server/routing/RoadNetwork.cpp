#include "server/routing/RoadNetwork.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace Services {
namespace {

/// How far along a road its direction is judged: the first few metres often only round the corner off.
constexpr double kSightMetres = 20;
constexpr double kWalkingMetresPerSecond = 1.35;
constexpr double kLinkMetresPerSecond = 15;
/// By road class.
constexpr std::array kUsualMetresPerSecond = {27.0, 21.0, 15.5, 14.0, 12.0, 10.0, 4.5, 3.0};
/// Nobody keeps to the limit all along a side street.
constexpr double kSideStreetShareOfLimit = 0.8;
constexpr size_t kRoadsAtAJunction = 3;

double drivingSpeedOn(const Road& road, const SpeedLimit& limit) {
    if (limit.value > 0) {
        return limit.metresPerSecond() * (road.roadClass >= RoadClass::Residential ? kSideStreetShareOfLimit : 1);
    }
    const double usual = kUsualMetresPerSecond[static_cast<size_t>(road.roadClass)];
    return road.isLink ? std::min(usual, kLinkMetresPerSecond) : usual;
}

} // namespace

RoadNetwork::RoadNetwork(const Map& map) : m_map(map) {
    cutRoads();
    measureArcs();
    linkArcs();
}

void RoadNetwork::cutRoads() {
    std::vector<uint32_t> uses(m_map.nodeCount);
    for (const Road& road : m_map.roads) {
        for (const NodeId node : road.nodes) {
            ++uses[node];
        }
    }
    for (const NodeId barrier : m_map.carBarriers) {
        ++uses[barrier];
    }
    for (RoadId id = 0; id < m_map.roads.size(); ++id) {
        const std::vector<NodeId>& nodes = m_map.roads[id].nodes;
        m_firstArcOfRoad.push_back(2 * m_pieces.size());
        for (uint32_t first = 0, last = 1; last < nodes.size(); ++last) {
            if (uses[nodes[last]] > 1 || last + 1 == nodes.size()) {
                const Road& road = m_map.roads[id];
                const RoadTraits traits{road.roadClass, road.carAccess, road.isToll, road.isCarpoolOnly};
                Piece& piece = m_pieces.emplace_back(Piece{id, first, last - first + 1, traits, 0});
                piece.metres = lengthOf(forwardPointsOf(piece));
                first = last;
            }
        }
    }
    m_firstArcOfRoad.push_back(2 * m_pieces.size());
}

void RoadNetwork::measureArcs() {
    for (Arc arc = 0; arc < m_firstArcOfRoad.back(); ++arc) {
        const Line points = pointsOf(arc);
        const double seconds = metresOf(arc) / drivingSpeedOn(roadOf(arc), carriagewayOf(arc).limit);
        const LatLon ahead = pointAlong(points, kSightMetres);
        const double bearing = bearingBetween(points.front(), ahead == points.front() ? points[1] : ahead);
        m_arcs.push_back({static_cast<float>(seconds), static_cast<float>(bearing)});
    }
}

void RoadNetwork::linkArcs() {
    m_firstLeavingArc.resize(m_map.nodeCount + 1);
    for (Arc arc = 0; arc < arcCount(); ++arc) {
        ++m_firstLeavingArc[endOf(arc)];
    }
    std::partial_sum(m_firstLeavingArc.begin(), m_firstLeavingArc.end(), m_firstLeavingArc.begin());
    m_leavingArcs.resize(arcCount());
    for (Arc arc = 0; arc < arcCount(); ++arc) {
        m_leavingArcs[--m_firstLeavingArc[endOf(arc)]] = reverseOf(arc);
    }
}

LineView RoadNetwork::forwardPointsOf(const Piece& piece) const {
    return LineView(m_map.roads[piece.road].points).subspan(piece.firstPoint, piece.pointCount);
}

const Carriageway& RoadNetwork::carriagewayOf(Arc arc) const {
    return isBackward(arc) ? roadOf(arc).backward : roadOf(arc).forward;
}

NodeId RoadNetwork::endOf(Arc arc) const {
    const Piece& piece = pieceOf(arc);
    return roadOf(arc).nodes[piece.firstPoint + (isBackward(arc) ? 0 : piece.pointCount - 1)];
}

double RoadNetwork::secondsOf(Arc arc, Mode mode) const {
    return mode == Mode::Walking ? metresOf(arc) / kWalkingMetresPerSecond : m_arcs[arc].drivingSeconds;
}

Line RoadNetwork::pointsOf(Arc arc) const {
    const LineView points = forwardPointsOf(pieceOf(arc));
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
    return {m_leavingArcs.begin() + m_firstLeavingArc[node], m_leavingArcs.begin() + m_firstLeavingArc[node + 1]};
}

std::vector<Arc> RoadNetwork::arcsOf(RoadId road) const {
    std::vector<Arc> arcs(m_firstArcOfRoad[road + 1] - m_firstArcOfRoad[road]);
    std::iota(arcs.begin(), arcs.end(), m_firstArcOfRoad[road]);
    return arcs;
}

double RoadNetwork::turnAngle(Arc from, Arc to) const {
    return turnBetween(m_arcs[reverseOf(from)].leavingBearing + kHalfCircle, m_arcs[to].leavingBearing);
}

bool RoadNetwork::endsAtJunction(Arc arc, Mode mode) const {
    size_t roads = 0;
    for (const Arc other : arcsAfter(arc)) {
        roads += mode == Mode::Walking || roadOf(other).roadClass != RoadClass::Path;
    }
    return roads >= kRoadsAtAJunction;
}

NearestPoint RoadNetwork::nearestOn(Arc arc, LatLon point) const {
    NearestPoint nearest = Services::nearestOn(forwardPointsOf(pieceOf(arc)), point);
    if (isBackward(arc)) {
        nearest.alongMetres = std::max(0.0, metresOf(arc) - nearest.alongMetres);
        nearest.bearing += kHalfCircle;
    }
    return nearest;
}

} // namespace Services
