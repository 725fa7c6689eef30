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
    : m_map(map), m_strands(BoxIndex::of(map.scenery.strands,
                                         [](const Scenery::Strand& strand) { return Box::of(strand.points); })),
      m_places(BoxIndex::of(map.places, [](const Place& place) { return pointBox(place.address.point); })),
      m_settlements(BoxIndex::of(map.settlements, [](const Settlement& place) { return pointBox(place.point); })),
      m_bays(BoxIndex::of(map.scenery.bays, [](const Scenery::Bay& bay) { return pointBox(bay.point); })) {
    std::vector<Box> boxes;
    boxes.reserve(map.scenery.areas.size());
    for (const Scenery::Area& area : map.scenery.areas) {
        boxes.push_back(area.box);
    }
    m_areas = BoxGrid(boxes);
    boxes.clear();
    for (RoadId id = 0; id < map.roads.size(); ++id) {
        const Line& points = map.roads[id].points;
        for (size_t first = 0; first + 1 < points.size(); first += kPiecePoints - 1) {
            m_pieces.push_back({id, static_cast<uint32_t>(first)});
            boxes.push_back(Box::of(pointsOf(m_pieces.back())));
        }
    }
    m_pieces.shrink_to_fit();
    m_roadPieces = BoxGrid(boxes);
}

LineView MapIndex::pointsOf(const RoadPiece& piece) const {
    const LineView points = m_map.roads[piece.road].points;
    return points.subspan(piece.first, std::min(kPiecePoints, points.size() - piece.first));
}

std::vector<uint32_t> MapIndex::areasIn(const Box& box) const {
    return m_areas.touching(box, [this](uint32_t area) { return m_map.scenery.areas[area].box; });
}

std::vector<MapIndex::RoadRuns> MapIndex::roadsIn(const Box& box) const {
    std::vector<RoadRuns> roads;
    // Pieces come in the order of the roads, and along each road.
    for (const uint32_t index :
         m_roadPieces.touching(box, [this](uint32_t piece) { return Box::of(pointsOf(m_pieces[piece])); })) {
        const RoadPiece& piece = m_pieces[index];
        const Road& road = m_map.roads[piece.road];
        const LineView points = pointsOf(piece);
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
