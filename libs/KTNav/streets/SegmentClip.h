#pragma once

#include "KTNav/streets/TileGrid.h"

#include <optional>

namespace KTNav::RMD {

/// One end of a segment after clipping, with the edge it was moved onto when it lay outside the tile.
struct ClippedEnd {
    LocalPoint point;
    std::optional<StitchEdge> edge;
};

/// Moves `point` onto the tile's square along the line towards `other`; nothing when that line does not reach it.
/// The west and north edges belong to the tile, the east and south edges to its neighbours.
std::optional<ClippedEnd> clipSegment(LocalPoint point, LocalPoint other);

} // namespace KTNav::RMD
