#pragma once

namespace KTNav {

enum class MapStyle : int {
    Road = 0,
    Aerial = 1,
    Hybrid = 2,
    /// The road style drawn for the three-dimensional map.
    Perspective = 3,
};

/// One of the pictures that are stacked to make a tile.
enum class MapLayer : int { Base = 0, Traffic = 1 };

/// The most layers that a tile can have.
inline constexpr int kMaxMapLayers = 3;

/// A layer's bit in a set of layers.
constexpr unsigned mapLayerMask(MapLayer layer) {
    return 1u << static_cast<int>(layer);
}

enum class CacheType : int {
    None = -1,
    /// Small; holds what was looked at lately.
    Session = 0,
    /// Holds the maps that the user keeps.
    Persistent = 1,
};

} // namespace KTNav
