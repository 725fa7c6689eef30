#include "server/tiles/MapIndex.h"

#include <algorithm>

namespace Services {
namespace {

constexpr size_t kPiecePoints = 16;

Box pointBox(LatLon point) {
    return Box::of(LineView(&point, 1));
}

} // namespace

MapIndex::MapIndex(const Map& map, Choice choice)
    : m_map(map), m_choice(choice),
      m_strands(
          BoxIndex::of(map.scenery.strands, [](const Scenery::Strand& strand) { return Box::of(strand.points); })),
      m_places(BoxIndex::of(map.places, [](const Place& place) { return pointBox(place.address.point); })),
      m_settlements(BoxIndex::of(map.settlements, [](const Settlement& place) { return pointBox(place.point); })),
      m_bays(BoxIndex::of(map.scenery.bays, [](const Scenery::Bay& bay) { return pointBox(bay.point); })) {
    // Each grid is made from the boxes of all, with an empty box for what it does not hold, so that it answers with
    // positions in the whole list.
    std::vector<Box> boxes;
    for (const bool isBuilding : {false, true}) {
        boxes.clear();
        for (const Scenery::Area& area : map.scenery.areas) {
            boxes.push_back((area.cover == LandCover::Building) == isBuilding ? area.box : Box{});
        }
        (isBuilding ? m_buildings : m_areas) = BoxGrid(boxes);
    }
    boxes.clear();
    std::vector<uint8_t> kinds;
    for (RoadId id = 0; id < map.roads.size(); ++id) {
        const Road& road = map.roads[id];
        for (size_t first = 0; first + 1 < road.points.size(); first += kPiecePoints - 1) {
            m_pieces.push_back({id, static_cast<uint32_t>(first)});
            kinds.push_back(static_cast<uint8_t>(kindOf(road.roadClass, road.isLink)));
        }
    }
    m_pieces.shrink_to_fit();
    boxes.resize(m_pieces.size());
    for (size_t kind = 0; kind < m_roadPieces.size(); ++kind) {
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) {
            continue;
        }
        for (size_t piece = 0; piece < m_pieces.size(); ++piece) {
            boxes[piece] = kinds[piece] == kind ? Box::of(pointsOf(m_pieces[piece])) : Box{};
        }
        m_roadPieces[kind] = BoxGrid(boxes);
    }
}

LineView MapIndex::pointsOf(const RoadPiece& piece) const {
    const LineView points = m_map.roads[piece.road].points;
    return points.subspan(piece.first, std::min(kPiecePoints, points.size() - piece.first));
}

std::vector<uint32_t> MapIndex::areasIn(const Box& box, bool withBuildings) const {
    const auto boxOf = [this](uint32_t area) { return m_map.scenery.areas[area].box; };
    std::vector<uint32_t> found = m_areas.touching(box, boxOf);
    if (withBuildings) {
        const std::vector<uint32_t> buildings = m_buildings.touching(box, boxOf);
        const auto middle = found.insert(found.end(), buildings.begin(), buildings.end());
        std::inplace_merge(found.begin(), middle, found.end());
    }
    return found;
}

std::vector<MapIndex::RoadRuns> MapIndex::roadsIn(const Box& box, const RoadsWanted& wanted) const {
    std::vector<uint32_t> pieces;
    for (size_t roadClass = 0; roadClass < kRoadClasses; ++roadClass) {
        for (const bool isLink : {false, true}) {
            if (m_choice == Choice::EveryClassForTests || wanted(static_cast<RoadClass>(roadClass), isLink)) {
                const std::vector<uint32_t> found =
                    m_roadPieces[kindOf(static_cast<RoadClass>(roadClass), isLink)].touching(
                        box, [this](uint32_t piece) { return Box::of(pointsOf(m_pieces[piece])); });
                pieces.insert(pieces.end(), found.begin(), found.end());
            }
        }
    }
    std::sort(pieces.begin(), pieces.end());
    std::vector<RoadRuns> roads;
    // Pieces come in the order of the roads, and along each road.
    for (const uint32_t index : pieces) {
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
