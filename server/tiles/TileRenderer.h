#pragma once

#include "server/base/Lazy.h"
#include "server/tiles/LabelLayout.h"
#include "server/tiles/MapIndex.h"
#include "server/traffic/Traffic.h"

#include <map>
#include <span>
#include <stdexcept>
#include <stop_token>
#include <string>

namespace Services {

class Canvas;
struct Palette;

enum class TileStyle {
    Road,
    /// For a client that draws the names itself.
    Unlabelled,
    Aerial,
    Hybrid,
    /// Transparent but for the state of the roads.
    Traffic,
};

/// Thrown when painting stops because nobody waits for the picture any more.
class PaintingStopped : public std::runtime_error {
public:
    PaintingStopped() : std::runtime_error("nobody waits for the tile") {}
};

/// Paints views of a map. Create it on the main thread; after that any thread may use it.
/// What a view costs depends on what lies in it, not on the size of the map.
class TileRenderer {
public:
    TileRenderer(const Map& map, const Traffic& traffic, MapIndex::Choice choice = MapIndex::Choice::AsAsked);

    /// Throws PaintingStopped once `stop` is requested.
    std::string png(const View& view, TileStyle style, std::stop_token stop = {}) const;

private:
    using ShownRoad = MapIndex::RoadRuns;

    static void paintLevel(Canvas& canvas, std::span<const ShownRoad* const> roads, int zoom, const Palette& palette,
                           const std::stop_token& stop);
    std::string paint(const View& view, TileStyle style, const std::stop_token& stop) const;
    void paintAreas(Canvas& canvas, const View& view, const Palette& palette, const std::stop_token& stop) const;
    void paintStrands(Canvas& canvas, const View& view, const Palette& palette, const std::stop_token& stop) const;
    void paintRoads(Canvas& canvas, const View& view, const Palette& palette, const std::stop_token& stop) const;
    void paintTraffic(Canvas& canvas, const View& view, const std::stop_token& stop) const;
    /// Those that the view shows, from the least important to the most.
    std::vector<ShownRoad> roadsIn(const View& view) const;

    const Map& m_map;
    const Traffic& m_traffic;
    Lazy<MapIndex> m_index;
    std::map<std::pair<Projection, int>, Lazy<LabelLayout>> m_labels;
};

} // namespace Services
