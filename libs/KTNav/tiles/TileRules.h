#pragma once

#include "KTCore/math/Vector.h"
#include "KTNav/MapTypes.h"

#include <algorithm>
#include <cstdlib>

/// What the raster tiles and the street tiles, which share the navigation queue, have agreed on.
namespace KTNav {

inline constexpr const char* MapConfigGroup = "map";

/// A failed download is repeated after this long for as long as it is wanted; so a map recovers from being offline.
inline constexpr int kTileRetryDelayMs = 5000;

/// Behind everything that someone is looking at.
inline constexpr int kBackgroundTilePriority = 1;

/// What a tile's priority loses by its distance from the centre of its view.
inline int distancePenalty(const KTCore::Vector2i& tile, const KTCore::Vector2i& centerTile) {
    constexpr int kPenaltyPerRing = 2;
    constexpr int kLargestPenalty = 20;
    const int ring = std::max(std::abs(tile.x - centerTile.x), std::abs(tile.y - centerTile.y));
    return std::min(kLargestPenalty, kPenaltyPerRing * ring);
}

inline constexpr unsigned kBaseLayerMask = mapLayerMask(MapLayer::Base);

/// The layers that a tile is first shown with: the base map does not wait for the others.
constexpr unsigned firstLayersOf(unsigned mask) {
    return mask & kBaseLayerMask ? kBaseLayerMask : mask;
}

} // namespace KTNav
