// What a street tile of a dense city costs: building it, reading it, and one search for the nearest street.

#include "KTCore/stream/MemoryStream.h"
#include "KTNav/streets/NearestStreetSearch.h"
#include "KTNav/streets/Tile.h"
#include "KTNav/streets/TileBuilder.h"
#include "KTNav/streets/TileFormat.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using namespace KTNav::RMD;

/// The tile south-east of (0°, 0°), 1099 units of 0.00001 degree wide.
constexpr KTCore::Vector2i kTile{TileZoomPow2 / 2, TileZoomPow2 / 2};
constexpr int kDrawnUnits = 1120;
constexpr int kBlockUnits = 30;
constexpr int kVertexUnits = 10;
constexpr int kRounds = 200;
constexpr KTCore::Vector2f kSearchedPoint{0.5F, 0.5F};

void drawStreet(TileBuilder& builder, int offset, bool runsEast) {
    builder.beginFeature(((runsEast ? "Street " : "Avenue ") + std::to_string(offset)).c_str(), {});
    for (int along = -kVertexUnits; along <= kDrawnUnits; along += kVertexUnits) {
        builder.addPoint(runsEast ? -offset : -along, runsEast ? along : offset);
    }
    builder.endFeature();
}

void buildCity(KTCore::MemoryStream& file) {
    TileBuilder builder;
    builder.begin(kTile.x, kTile.y);
    for (int offset = kBlockUnits; offset < kDrawnUnits; offset += kBlockUnits) {
        drawStreet(builder, offset, true);
        drawStreet(builder, offset, false);
    }
    file.clear();
    builder.end(&file);
}

void report(const char* key, const auto& work) {
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < kRounds; ++round) {
        work();
    }
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    std::printf("%s %.1f\n", key, spent.count() / kRounds);
}

} // namespace

int main() {
    KTCore::MemoryStream file;
    report("street_tile_build_us", [&] { buildCity(file); });

    TileData data;
    report("street_tile_read_us", [&] {
        file.seekBegin(0);
        readTile(file, data);
    });
    std::printf("street_tile_features %zu\n", data.features.size());

    Tile tile(kTile, data, std::vector(data.keys.size(), KTCore::makeRef<KTNav::Street>()));
    report("snap_us", [&] {
        tile.clearState();
        NearestStreetSearch(0).searchTile(&tile, kSearchedPoint);
    });
}
