#include "server/tiles/MapIndex.h"

#include <algorithm>

namespace Services {
namespace {

constexpr size_t kPiecePoints = 16;

Box pointBox(LatLon point) {
    return Box::of(LineView(&point, 1));
}

} // namespace

MapIndex::MapIndex(const Map& map)
    : m_map(map), m_areas(BoxIndex::of(map.scenery.areas, [](const Scenery::Area& area) { return area.box; })),
      m_strands(
          BoxIndex::of(map.scenery.strands, [](const Scenery::Strand& strand) { return Box::of(strand.points); })),
      m_places(BoxIndex::of(map.places, [](const Place& place) { return pointBox(place.address.point); })),
      m_settlements(BoxIndex::of(map.settlements, [](const Settlement& place) { return pointBox(place.point); })),
      m_bays(BoxIndex::of(map.scenery.bays, [](const Scenery::Bay& bay) { return pointBox(bay.point); })) {
    std::vector<Box> boxes;
    for (RoadId id = 0; id < map.roads.size(); ++id) {
        const Line& points = map.roads[id].points;
        for (size_t first = 0; first + 1 < points.size(); first += kPiecePoints - 1) {
            const size_t last = std::min(first + kPiecePoints - 1, points.size() - 1);
            m_pieces.push_back({id, static_cast<uint32_t>(first), static_cast<uint32_t>(last)});
            boxes.push_back(Box::of(LineView(points).subspan(first, last - first + 1)));
        }
    }
    m_roadPieces = BoxIndex(boxes);
}

std::vector<MapIndex::RoadRuns> MapIndex::roadsIn(const Box& box) const {
    std::vector<RoadRuns> roads;
    // Pieces come in the order of the roads, and along each road.
    for (const uint32_t index : m_roadPieces.touching(box)) {
        const RoadPiece& piece = m_pieces[index];
        const Road& road = m_map.roads[piece.road];
        const LineView points = LineView(road.points).subspan(piece.first, piece.last - piece.first + 1);
        if (roads.empty() || roads.back().road != &road) {
            roads.push_back({&road, {points}});
        } else if (LineView& run = roads.back().runs.back(); &run.back() == &points.front()) {
            run = LineView(run.data(), run.size() + points.size() - 1);
        } else {
            roads.back().runs.push_back(points);
        }
    }
    return roads;
}

} // namespace Services
