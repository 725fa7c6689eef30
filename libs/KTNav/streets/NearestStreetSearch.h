#pragma once

#include "KTNav/streets/SnapResult.h"

#include <optional>

namespace KTNav::RMD {

/// One search for the street segment nearest to a point, among linked tiles whose state bytes are clear.
/// With a heading, only segments within 55 degrees of it, either way, count.
class NearestStreetSearch {
public:
    /// A negative heading means none.
    explicit NearestStreetSearch(float headingDegrees);

    /// Weighs one segment, which wins over any that is later found equally near. `point` is local to its tile.
    void snapToSegment(const KTCore::Vector2f& point, Tile& tile, const Feature& feature, const Segment& segment);

    /// Weighs the tile's segments, then those of each neighbour that could hold a nearer one.
    /// False when such a tile is not loaded.
    bool searchTile(Tile* tile, const KTCore::Vector2f& point);

    SnapResult result() const;

private:
    std::optional<float> headingFactor(const Feature& feature, const KTCore::Vector2f& along, float length) const;

    /// In tile-local axes.
    std::optional<KTCore::Vector2f> m_direction;
    SnapResult m_best;
};

} // namespace KTNav::RMD
