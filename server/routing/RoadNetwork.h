#pragma once

#include "server/map/Map.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Services {

/// A piece of road between two neighbouring junctions, taken in one direction.
using Arc = uint32_t;

enum class Mode { Driving, Walking };

/// A point on an arc.
struct ArcPosition {
    Arc arc = 0;
    double alongMetres = 0;
};

/// The roads of a map, cut at their junctions. Every piece has two arcs, whether or not both may be used.
class RoadNetwork {
public:
    explicit RoadNetwork(const Map& map);

    static Arc reverseOf(Arc arc) { return arc ^ 1; }

    const Map& map() const { return m_map; }
    size_t arcCount() const { return m_pieces.arcs.size(); }
    RoadId roadIdOf(Arc arc) const { return pieceOf(arc).road; }
    const Road& roadOf(Arc arc) const { return m_map.roads[roadIdOf(arc)]; }
    const Carriageway& carriagewayOf(Arc arc) const;
    NodeId endOf(Arc arc) const;
    /// Where the arc ends: the last of pointsOf(arc), without making them.
    LatLon endPointOf(Arc arc) const;
    double metresOf(Arc arc) const { return pieceOf(arc).metres; }
    /// At the speed limit, or at a usual speed where there is none.
    double secondsOf(Arc arc, Mode mode) const;
    Line pointsOf(Arc arc) const;
    bool allows(Arc arc, Mode mode) const;

    using RoadTraits = Services::RoadTraits;
    RoadTraits traitsOf(Arc arc) const { return pieceOf(arc).traits; }

    /// The arcs that leave where this one ends, its own reverse among them.
    std::span<const Arc> arcsAfter(Arc arc) const;
    /// Both arcs of each piece of a road.
    std::vector<Arc> arcsOf(RoadId road) const;
    /// Degrees, right positive, as a driver sees the two roads from their junction.
    double turnAngle(Arc from, Arc to) const;
    /// Whether the arc ends where three roads or more meet. Footpaths count only when walking.
    bool endsAtJunction(Arc arc, Mode mode) const;
    /// The nearest point of an arc, with the bearing of travel there.
    NearestPoint nearestOn(Arc arc, LatLon point) const;

private:
    using Piece = RoadPieces::Piece;

    static bool isBackward(Arc arc) { return arc & 1; }
    const Piece& pieceOf(Arc arc) const { return m_pieces.pieces[arc / 2]; }
    LineView forwardPointsOf(Arc arc) const;

    const Map& m_map;
    /// Made here only for a map that came without them.
    std::shared_ptr<const RoadPieces> m_made;
    const RoadPieces& m_pieces;
};

} // namespace Services
