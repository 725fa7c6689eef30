#include "server/map/RoadPieces.h"

#include "server/map/Map.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace Services {
namespace {

/// How far along a road its direction is judged: the first few metres often only round the corner off.
constexpr double kSightMetres = 20;
constexpr double kLinkMetresPerSecond = 15;
/// By road class.
constexpr std::array kUsualMetresPerSecond = {27.0, 21.0, 15.5, 14.0, 12.0, 10.0, 4.5, 3.0};
/// Nobody keeps to the limit all along a side street.
constexpr double kSideStreetShareOfLimit = 0.8;

double drivingSpeedOn(const Road& road, const SpeedLimit& limit) {
    if (limit.value > 0) {
        return limit.metresPerSecond() * (road.roadClass >= RoadClass::Residential ? kSideStreetShareOfLimit : 1);
    }
    const double usual = kUsualMetresPerSecond[static_cast<size_t>(road.roadClass)];
    return road.isLink ? std::min(usual, kLinkMetresPerSecond) : usual;
}

class Cutter {
public:
    explicit Cutter(const Map& map) : m_map(map) {}

    RoadPieces cut() && {
        cutRoads();
        measureArcs();
        linkArcs();
        return std::move(m_result);
    }

private:
    using Piece = RoadPieces::Piece;

    static bool isBackward(uint32_t arc) { return arc & 1; }
    const Piece& pieceOf(uint32_t arc) const { return m_result.pieces[arc / 2]; }
    const Road& roadOf(uint32_t arc) const { return m_map.roads[pieceOf(arc).road]; }

    LineView forwardPointsOf(uint32_t arc) const {
        const Piece& piece = pieceOf(arc);
        const Line& points = roadOf(arc).points;
        return LineView(points).subspan(piece.firstPoint,
                                        m_result.lastPointOf(arc / 2, points.size()) - piece.firstPoint + 1);
    }

    NodeId endOf(uint32_t arc) const {
        const std::vector<NodeId>& nodes = roadOf(arc).nodes;
        return nodes[isBackward(arc) ? pieceOf(arc).firstPoint : m_result.lastPointOf(arc / 2, nodes.size())];
    }

    void cutRoads() {
        std::vector<uint32_t> uses(m_map.nodeCount);
        for (const Road& road : m_map.roads) {
            for (const NodeId node : road.nodes) {
                ++uses[node];
            }
        }
        for (const NodeId barrier : m_map.carBarriers) {
            ++uses[barrier];
        }
        for (uint32_t id = 0; id < m_map.roads.size(); ++id) {
            const Road& road = m_map.roads[id];
            m_result.firstArcOfRoad.push_back(2 * m_result.pieces.size());
            for (uint32_t first = 0, last = 1; last < road.nodes.size(); ++last) {
                if (uses[road.nodes[last]] > 1 || last + 1 == road.nodes.size()) {
                    const RoadTraits traits{road.roadClass, road.carAccess, road.isToll, road.isCarpoolOnly};
                    m_result.pieces.push_back(
                        Piece{id, first, traits, lengthOf(LineView(road.points).subspan(first, last - first + 1))});
                    first = last;
                }
            }
        }
        m_result.firstArcOfRoad.push_back(2 * m_result.pieces.size());
        m_result.pieces.shrink_to_fit();
    }

    void measureArcs() {
        const uint32_t arcCount = m_result.firstArcOfRoad.back();
        m_result.arcs.reserve(arcCount);
        Line reversed;
        for (uint32_t arc = 0; arc < arcCount; ++arc) {
            LineView points = forwardPointsOf(arc);
            if (isBackward(arc)) {
                reversed.assign(points.rbegin(), points.rend());
                points = reversed;
            }
            const Carriageway& carriageway = isBackward(arc) ? roadOf(arc).backward : roadOf(arc).forward;
            const double seconds = pieceOf(arc).metres / drivingSpeedOn(roadOf(arc), carriageway.limit);
            const LatLon ahead = pointAlong(points, kSightMetres);
            const double bearing = bearingBetween(points.front(), ahead == points.front() ? points[1] : ahead);
            m_result.arcs.push_back({static_cast<float>(seconds), static_cast<float>(bearing)});
        }
    }

    void linkArcs() {
        const uint32_t arcCount = m_result.firstArcOfRoad.back();
        std::vector<uint32_t>& first = m_result.firstLeavingArc;
        first.resize(m_map.nodeCount + 1);
        for (uint32_t arc = 0; arc < arcCount; ++arc) {
            ++first[endOf(arc)];
        }
        std::partial_sum(first.begin(), first.end(), first.begin());
        m_result.leavingArcs.resize(arcCount);
        for (uint32_t arc = 0; arc < arcCount; ++arc) {
            // The reverse of an arc leaves the node where the arc ends.
            m_result.leavingArcs[--first[endOf(arc)]] = arc ^ 1;
        }
    }

    const Map& m_map;
    RoadPieces m_result;
};

} // namespace

RoadPieces RoadPieces::of(const Map& map) {
    return Cutter(map).cut();
}

} // namespace Services
