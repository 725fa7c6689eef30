#pragma once

#include "server/base/Lazy.h"
#include "server/tiles/LabelLayout.h"
#include "server/traffic/Traffic.h"

#include <map>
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

/// Paints views of a map. Create it on the main thread; after that any thread may use it.
class TileRenderer {
public:
    TileRenderer(const Map& map, const Traffic& traffic);

    std::string png(const View& view, TileStyle style) const;

private:
    std::string paint(const View& view, TileStyle style) const;
    void paintAreas(Canvas& canvas, const View& view, const Palette& palette) const;
    void paintStrands(Canvas& canvas, const View& view, const Palette& palette) const;
    void paintRoads(Canvas& canvas, const View& view, const Palette& palette) const;
    void paintTraffic(Canvas& canvas, const View& view) const;
    /// Those that the view shows, from the least important to the most.
    std::vector<const Road*> roadsIn(const View& view) const;

    const Map& m_map;
    const Traffic& m_traffic;
    Lazy<BoxIndex> m_areas;
    Lazy<BoxIndex> m_strands;
    std::map<std::pair<Projection, int>, Lazy<LabelLayout>> m_labels;
};

} // namespace Services
