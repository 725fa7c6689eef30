#pragma once

#include "server/map/Map.h"
#include "server/tiles/BoxGrid.h"

#include <array>
#include <functional>
#include <vector>

namespace Services {

/// Where the things of a map lie, so that a view finds what it shows without a pass over the whole map.
/// Any thread may use it once it is made.
class MapIndex {
public:
    /// The part of a road that reaches into a box, as runs of its points.
    struct RoadRuns {
        const Road* road;
        std::vector<LineView> runs;
    };

    /// Whether roads of a class, links or not, are wanted.
    using RoadsWanted = std::function<bool(RoadClass, bool isLink)>;

    /// Whether a view is given only the road classes that it wants, or every class whatever it asks. Only a test gives
    /// every class, to show that what a view asks for leaves out no road that it draws or labels: a view given them
    /// all costs what the streets of its box hold, even at the zooms that show motorways alone.
    enum class Choice { AsAsked, EveryClassForTests };

    explicit MapIndex(const Map& map, Choice choice = Choice::AsAsked);

    const Map& map() const { return m_map; }
    /// In the order of the map's roads. Roads of the classes not wanted are never looked at, so that a view of a
    /// whole state that shows its motorways costs what they hold, not what its streets do.
    std::vector<RoadRuns> roadsIn(const Box& box, const RoadsWanted& wanted) const;
    /// Positions in the map's lists, in ascending order. Without buildings, the many of them are never looked at.
    std::vector<uint32_t> areasIn(const Box& box, bool withBuildings = true) const;
    std::vector<uint32_t> strandsIn(const Box& box) const { return m_strands.touching(box); }
    std::vector<uint32_t> placesIn(const Box& box) const { return m_places.touching(box); }
    std::vector<uint32_t> settlementsIn(const Box& box) const { return m_settlements.touching(box); }
    std::vector<uint32_t> baysIn(const Box& box) const { return m_bays.touching(box); }

private:
    /// A few points of a road, so that a view that shows any of them shows much of the piece: those from the first,
    /// as many as a piece holds or as the road has left.
    struct RoadPiece {
        RoadId road;
        uint32_t first;
    };

    LineView pointsOf(const RoadPiece& piece) const;

    const Map& m_map;
    Choice m_choice;
    std::vector<RoadPiece> m_pieces;
    static constexpr size_t kRoadClasses = static_cast<size_t>(RoadClass::Path) + 1;
    static size_t kindOf(RoadClass roadClass, bool isLink) { return static_cast<size_t>(roadClass) * 2 + isLink; }

    /// The many pieces of roads and the buildings among the areas are found in grids of a few bytes each: one for
    /// each class of road, links apart, and the buildings apart from the rest.
    std::array<BoxGrid, 2 * kRoadClasses> m_roadPieces;
    BoxGrid m_areas;
    BoxGrid m_buildings;
    BoxIndex m_strands;
    BoxIndex m_places;
    BoxIndex m_settlements;
    BoxIndex m_bays;
};

} // namespace Services
