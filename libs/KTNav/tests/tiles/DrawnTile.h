#pragma once

#include "KTNav/streets/Tile.h"
#include "KTNav/streets/TileBuilder.h"

#include <cmath>
#include <string>
#include <vector>

namespace Testing {

/// A street in hundredths of a tile's side, from the north-west corner of the tile at (0°, 0°).
struct DrawnStreet {
    std::string key;
    std::vector<KTCore::Vector2f> points;
    std::uint16_t flags = KTNav::RMD::FEATURE_BOTH_WAYS;
};

inline constexpr KTCore::Vector2i kEquatorTile{16384, 16384};

inline KTNav::RMD::TileBuilder drawStreets(const std::vector<DrawnStreet>& streets,
                                           const KTCore::Vector2i& tile = kEquatorTile) {
    constexpr double kUnitsPerHundredth = 360.0 / 32768 / 100 * 100000;
    KTNav::RMD::TileBuilder builder;
    builder.begin(tile.x, tile.y);
    for (const DrawnStreet& street : streets) {
        builder.beginFeature(street.key.c_str(), {street.flags});
        for (const KTCore::Vector2f& point : street.points) {
            builder.addPoint(std::lround(-point.y * kUnitsPerHundredth), std::lround(point.x * kUnitsPerHundredth));
        }
        builder.endFeature();
    }
    return builder;
}

/// A tile whose streets are named by their keys.
inline KTCore::ObjectRef<KTNav::RMD::Tile> drawTile(const std::vector<DrawnStreet>& streets,
                                                    const KTCore::Vector2i& tile = kEquatorTile) {
    const KTNav::RMD::TileData data = drawStreets(streets, tile).finish().value();
    std::vector<KTCore::ObjectRef<KTNav::Street>> named;
    for (const std::string& key : data.keys) {
        named.push_back(KTCore::makeRef<KTNav::Street>());
        named.back()->addName(key.c_str());
    }
    return KTCore::makeRef<KTNav::RMD::Tile>(tile, data, named);
}

/// Such as "Elm 10,50 30,50", with ">" after the name of a one-way street.
inline std::string describe(const KTNav::RMD::Tile& tile, const KTNav::RMD::Feature& feature) {
    std::string text = tile.getData().keys[feature.streetId];
    text += !feature.allowsTailToHead() ? ">" : !feature.allowsHeadToTail() ? "<" : "";
    for (int index = 0; index < feature.segmentCount; ++index) {
        const KTNav::RMD::Point& point = *tile.getPoint(tile.getSegment(&feature, index)->pointId);
        text += ' ' + std::to_string(std::lround(point.u * 100)) + ',' + std::to_string(std::lround(point.v * 100));
    }
    return text;
}

inline std::vector<std::string> describe(const KTNav::RMD::Tile& tile) {
    std::vector<std::string> features;
    for (const KTNav::RMD::Feature& feature : tile.getData().features) {
        features.push_back(describe(tile, feature));
    }
    return features;
}

/// Fails the test unless each junction lists exactly the features that end there, and each stitch its own.
void expectSoundJunctions(const KTNav::RMD::Tile& tile);

} // namespace Testing
