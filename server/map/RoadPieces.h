#pragma once

#include "server/map/Road.h"

#include <cstdint>
#include <vector>

namespace Services {

struct Map;

/// What a route's cost needs to know of a road, kept beside each piece of it so that a search stays in compact arrays.
struct RoadTraits {
    RoadClass roadClass;
    CarAccess carAccess;
    bool isToll;
    bool isCarpoolOnly;
};

/// The roads of a map cut at their junctions, in plain arrays, made once with the map. Each piece has two arcs, the
/// even one along the road's points and the odd one against them.
struct RoadPieces {
// In twenty bytes rather than twenty-four: a large map has millions.
#pragma pack(push, 4)
    /// A road's pieces follow one another along it, each from the last point of the one before.
    struct Piece {
        uint32_t road;
        uint32_t firstPoint;
        RoadTraits traits;
        double metres;
    };
#pragma pack(pop)
    struct ArcFacts {
        float drivingSeconds;
        float leavingBearing;
    };

    static RoadPieces of(const Map& map);

    /// The first point of the next piece of the same road, or the road's last point.
    uint32_t lastPointOf(size_t piece, size_t roadPoints) const {
        const bool isLastOfRoad = piece + 1 == pieces.size() || pieces[piece + 1].road != pieces[piece].road;
        return isLastOfRoad ? static_cast<uint32_t>(roadPoints - 1) : pieces[piece + 1].firstPoint;
    }

    std::vector<Piece> pieces;
    std::vector<ArcFacts> arcs;
    /// For each road, and one beyond the last.
    std::vector<uint32_t> firstArcOfRoad;
    /// Arcs in the order of the nodes that they leave, and for each node where its arcs begin.
    std::vector<uint32_t> leavingArcs;
    std::vector<uint32_t> firstLeavingArc;
};

} // namespace Services
