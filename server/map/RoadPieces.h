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
    struct Piece {
        uint32_t road;
        uint32_t firstPoint;
        uint32_t pointCount;
        RoadTraits traits;
        double metres;
    };
    struct ArcFacts {
        float drivingSeconds;
        float leavingBearing;
    };

    static RoadPieces of(const Map& map);

    std::vector<Piece> pieces;
    std::vector<ArcFacts> arcs;
    /// For each road, and one beyond the last.
    std::vector<uint32_t> firstArcOfRoad;
    /// Arcs in the order of the nodes that they leave, and for each node where its arcs begin.
    std::vector<uint32_t> leavingArcs;
    std::vector<uint32_t> firstLeavingArc;
};

} // namespace Services
