#pragma once

#include "KTCore/math/Vector.h"
#include "KTNav/streets/TileData.h"

namespace KTNav::RMD {

class Tile;

/// The street segment found nearest to a point. Distances are in tile sides. The pointers are null when nothing was
/// found, and are good while the view's lock is held and its bounds stay.
struct SnapResult {
    static constexpr float kNoMatchDistanceSquared = 999999;

    const Feature* feature = nullptr;
    const Segment* segment = nullptr;
    float distanceSquared = kNoMatchDistanceSquared;
    /// What ranks the candidates: more than the true distance for a street that is one-way against the heading.
    float weightedDistanceSquared = kNoMatchDistanceSquared;
    /// The nearest place on the segment, in the matched tile's own coordinates.
    float u = 0;
    float v = 0;
    KTCore::Vector2i tileCoordinates;
    Tile* tile = nullptr;
    /// From 0 at the feature's head to 1 at its tail.
    float featureFraction = 0;
    /// The fraction along the segment.
    float t = 0;
};

} // namespace KTNav::RMD
