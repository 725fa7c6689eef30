#pragma once

#include "KTNav/streets/TileGrid.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace KTNav::RMD {

/// The directions in which a feature may be travelled.
enum FeatureFlags : std::uint16_t {
    FEATURE_HEAD_TO_TAIL = 1,
    FEATURE_TAIL_TO_HEAD = 2,
    FEATURE_BOTH_WAYS = FEATURE_HEAD_TO_TAIL | FEATURE_TAIL_TO_HEAD,
};

/// The connector id of a point that is no junction.
inline constexpr std::uint16_t kNoConnector = 0;

/// A vertex, in tile-local coordinates.
struct Point {
    float u = 0;
    float v = 0;
    std::uint16_t connectorId = kNoConnector;

    bool operator==(const Point&) const = default;
};

/// One vertex of a feature and the way from it to the next. A feature's records lie one after the other, so
/// `segment + 1` is the next; the last, its closing record, has length 0.
struct Segment {
    float length = 0;
    std::uint16_t pointId = 0;

    bool operator==(const Segment&) const = default;
};

/// A street's polyline between two ends: junctions, tile edges or dead ends. Lengths are in tile sides.
struct Feature {
    float length = 0;
    std::uint16_t firstSegment = 0;
    std::uint16_t streetId = 0;
    std::uint16_t flags = 0;
    /// Counts the closing record too, so it is at least 2.
    std::uint8_t segmentCount = 0;

    bool allowsHeadToTail() const { return (flags & FEATURE_HEAD_TO_TAIL) != 0; }
    bool allowsTailToHead() const { return (flags & FEATURE_TAIL_TO_HEAD) != 0; }
    bool operator==(const Feature&) const = default;
};

/// A place where a feature reaches an edge. The street goes on at the neighbour's stitch of the same index.
struct Stitch {
    std::uint16_t connectorId = kNoConnector;
    std::uint16_t featureId = 0;

    bool operator==(const Stitch&) const = default;
};

/// A junction. Each connection is a feature index or a stitch id.
struct Connector {
    std::uint16_t id = kNoConnector;
    std::vector<std::uint16_t> connections;

    int getConnectionCount() const { return static_cast<int>(connections.size()); }
    bool operator==(const Connector&) const = default;
};

inline constexpr std::uint16_t kStitchIdMark = 0x8000;
inline constexpr int kStitchEdgeShift = 13;
inline constexpr std::uint16_t kStitchIndexMask = 0xFFF;

constexpr std::uint16_t makeStitchId(StitchEdge edge, int index) {
    return static_cast<std::uint16_t>(kStitchIdMark | edge << kStitchEdgeShift | index);
}

constexpr bool isStitchId(std::uint16_t connection) {
    return (connection & kStitchIdMark) != 0;
}

constexpr StitchEdge stitchEdgeOf(std::uint16_t stitchId) {
    return static_cast<StitchEdge>((stitchId >> kStitchEdgeShift) % kEdgeCount);
}

constexpr std::uint16_t stitchIndexOf(std::uint16_t stitchId) {
    return stitchId & kStitchIndexMask;
}

/// The content of one street tile, as the builder makes it and as a tile file holds it.
struct TileData {
    /// The street keys, whose form is the provider's.
    std::vector<std::string> keys;
    std::vector<Point> points;
    std::vector<Segment> segments;
    std::vector<Feature> features;
    /// By edge, in ascending order of their position along it.
    std::array<std::vector<Stitch>, kEdgeCount> stitches;
    /// In ascending order of id.
    std::vector<Connector> connectors;

    /// Null when no connector has the id.
    const Connector* findConnector(std::uint16_t id) const;

    /// True when every index names a record and every measure is plausible, so that readers need no checks.
    bool isConsistent() const;

    bool operator==(const TileData&) const = default;
};

} // namespace KTNav::RMD
