#include "DrawnTile.h"

#include "KTCore/stream/MemoryStream.h"
#include "KTNav/streets/TileFormat.h"

#include <gmock/gmock.h>

#include <random>

namespace Testing {
namespace {

using namespace KTNav::RMD;
using namespace testing;
using namespace std::string_literals;

constexpr std::uint16_t kOneWay = FEATURE_HEAD_TO_TAIL;

std::string fileOf(const std::vector<DrawnStreet>& streets) {
    KTCore::MemoryStream file;
    EXPECT_EQ(drawStreets(streets).end(&file), 0);
    return file.contents();
}

int read(const std::string& bytes, TileData& tile) {
    KTCore::MemoryStream file(bytes);
    return readTile(file, tile);
}

TEST(TileBuilder, ClipsSplitsAndJoinsStreets) {
    const struct {
        const char* story;
        std::vector<DrawnStreet> streets;
        std::vector<std::string> features;
    } cases[] = {
        {"outside", {{"Elm", {{-20, 10}, {-20, 90}}}, {"Oak", {{-50, 20}, {20, -50}}}}, {}},
        {"right through", {{"Elm", {{-50, 50}, {150, 50}}}}, {"Elm 0,50 100,50"}},
        {"across a corner", {{"Elm", {{-10, 30}, {30, -10}}}}, {"Elm 0,20 20,0"}},
        {"out and back",
         {{"Elm", {{80, 10}, {120, 10}, {120, 30}, {80, 30}}}},
         {"Elm 80,10 100,10", "Elm 100,30 80,30"}},
        {"out from the very edge",
         {{"Elm", {{20, 10}, {0, 10}, {-20, 10}, {-20, 30}, {20, 30}}}},
         {"Elm 20,10 0,10", "Elm 0,30 20,30"}},
        {"a repeated vertex", {{"Elm", {{10, 10}, {20, 10}, {20, 10}, {30, 10}}}}, {"Elm 10,10 20,10 30,10"}},
        {"a side street",
         {{"Elm", {{10, 50}, {30, 50}, {60, 50}}}, {"Oak", {{30, 50}, {30, 90}}}},
         {"Elm 10,50 30,50", "Elm 30,50 60,50", "Oak 30,50 30,90"}},
        {"a bridge",
         {{"Elm", {{10, 50}, {60, 50}}}, {"Oak", {{30, 10}, {30, 90}}}},
         {"Elm 10,50 60,50", "Oak 30,10 30,90"}},
        {"end to end",
         {{"Elm", {{10, 50}, {30, 50}}, kOneWay}, {"ELM", {{30, 50}, {60, 50}}, kOneWay}},
         {"Elm> 10,50 30,50 60,50"}},
        {"tail to tail",
         {{"Elm", {{10, 50}, {20, 50}, {30, 50}}}, {"Elm", {{60, 50}, {30, 50}}}},
         {"Elm 10,50 20,50 30,50 60,50"}},
        {"head to head",
         {{"Elm", {{30, 50}, {20, 50}, {10, 50}}}, {"Elm", {{30, 50}, {160, 50}}}},
         {"Elm 100,50 30,50 20,50 10,50"}},
        {"one-way streets that meet head on",
         {{"Elm", {{10, 50}, {30, 50}}, kOneWay}, {"Elm", {{60, 50}, {30, 50}}, kOneWay}},
         {"Elm> 10,50 30,50", "Elm> 60,50 30,50"}},
        {"becoming one-way",
         {{"Elm", {{10, 50}, {30, 50}}}, {"Elm", {{30, 50}, {60, 50}}, kOneWay}},
         {"Elm 10,50 30,50", "Elm> 30,50 60,50"}},
        {"a turning loop",
         {{"Elm", {{10, 50}, {30, 50}, {40, 40}, {40, 60}, {30, 50}}}},
         {"Elm 10,50 30,50", "Elm 30,50 40,40 40,60 30,50"}},
        {"a roundabout with one road",
         {{"Ring", {{50, 40}, {40, 50}, {60, 50}, {50, 40}}, kOneWay}, {"Elm", {{10, 50}, {40, 50}}}},
         {"Ring> 40,50 60,50 50,40 40,50", "Elm 10,50 40,50"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.story);
        const auto tile = drawTile(row.streets);
        EXPECT_THAT(describe(*tile), UnorderedElementsAreArray(row.features));
        expectSoundJunctions(*tile);
    }
}

TEST(TileBuilder, AStreetAcrossTheDateLineLeavesEachTileByTheLine) {
    // From half a tile west of the line to half a tile east of it, just south of the equator: the street reaches into
    // the last column and the first, and into none between them, such as the one at 0°.
    constexpr int kLatitude = -500;
    constexpr int kWestOfTheLine = 17999451;
    constexpr int kEastOfTheLine = -17999451;
    const struct {
        int column;
        std::vector<std::string> features;
    } cases[] = {{TileZoomPow2 - 1, {"Elm 50,46 100,46"}}, {0, {"Elm 0,46 50,46"}}, {TileZoomPow2 / 2, {}}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.column);
        const KTCore::Vector2i coordinates(row.column, TileZoomPow2 / 2);
        TileBuilder builder;
        builder.begin(coordinates.x, coordinates.y);
        builder.beginFeature("Elm", {FEATURE_BOTH_WAYS});
        builder.addPoint(kLatitude, kWestOfTheLine);
        builder.addPoint(kLatitude, kEastOfTheLine);
        const auto tile =
            KTCore::makeRef<Tile>(coordinates, builder.finish().value(), std::vector{KTCore::makeRef<KTNav::Street>()});
        EXPECT_EQ(describe(*tile), row.features);
    }
}

TEST(TileBuilder, TangledStreetsGiveSoundTilesThatReadBackEqual) {
    std::mt19937 random(1);
    for (int round = 0; round < 300; ++round) {
        std::vector<DrawnStreet> streets(1 + random() % 6);
        for (DrawnStreet& street : streets) {
            street.key = random() % 2 ? "Elm" : "Oak";
            street.flags = 1 + random() % 3;
            street.points.resize(2 + random() % 7);
            for (KTCore::Vector2f& point : street.points) {
                point = {random() % 6 * 30.0F - 30, random() % 6 * 30.0F - 30};
            }
        }
        const auto tile = drawTile(streets);
        expectSoundJunctions(*tile);
        TileData stored;
        ASSERT_EQ(read(fileOf(streets), stored), 0);
        ASSERT_TRUE(stored == tile->getData());
        ASSERT_FALSE(HasFailure()) << PrintToString(describe(*tile));
    }
}

TEST(TileBuilder, AWindingStreetIsCutIntoFeaturesThatFitTheFile) {
    DrawnStreet street{"Elm", {}};
    for (int vertex = 0; vertex < 600; ++vertex) {
        street.points.emplace_back(5 + vertex * 0.15F, 10 + vertex % 2);
    }
    const auto tile = drawTile({street});
    EXPECT_THAT(tile->getData().features,
                UnorderedElementsAre(Field(&Feature::segmentCount, 255), Field(&Feature::segmentCount, 255),
                                     Field(&Feature::segmentCount, 92)));
    expectSoundJunctions(*tile);
}

TEST(TileBuilder, FailsWhenTheTileDoesNotFitItsFileOrTheFileItsStream) {
    std::vector<DrawnStreet> star;
    for (int ray = 0; ray < 256; ++ray) {
        star.push_back({"Elm", {{50, 50}, {5 + ray * 0.3F, 10}}});
    }
    KTCore::MemoryStream file;
    EXPECT_EQ(drawStreets(star).end(&file), KTCore::ERROR_FAILED);
    EXPECT_EQ(file.getSize(), 0);

    star.pop_back();
    EXPECT_EQ(drawStreets(star).end(&file), 0);
    KTCore::MemoryStream small(100, 0);
    EXPECT_EQ(drawStreets(star).end(&small), KTCore::ERROR_FAILED);
}

TEST(TileFile, HasTheAgreedLayout) {
    EXPECT_EQ(fileOf({}), "RMD2"s + std::string(26, '\0') + "\xFF\xFF\xFF\xFF" + std::string(8, '\0'));

    // From the tile's north-west corner out through its east edge.
    EXPECT_EQ(fileOf({{"Elm", {{0, 0}, {200, 0}}, kOneWay}}),
              "RMD2"
              "\1\0\1\0\2\0"                         // keys, features, points
              "\0\0\1\0\0\0\0\0"                     // stitches by edge
              "\0\0\0\0\x28\0\0\0\x18\0\0\0"         // offsets of points, features, segments
              "\x37\0\0\0\x34\0\0\0\x3D\0\0\0"       // of connectors less one and stitches; data size
              "\3\0Elm"                              // the key
              "\0\0\x80\x3F\0\0\0\0\1\0\0\0"         // (1, 0), connector 1
              "\0\0\0\0\0\0\0\0\0\0\0\0"             // (0, 0)
              "\0\0\x80\x3F\1\0\0\0\0\0\0\0\0\0\0\0" // length 1 from point 1; closing at point 0
              "\0\0\x80\x3F\0\0\0\0\1\0\2\0"         // the feature
              "\1\0\0\0"                             // the stitch
              "\2\0\xA0\0\0"s);                      // the connector: east stitch 0 and feature 0
}

TEST(TileFile, DamageIsRefusedOrHarmless) {
    const std::string file = fileOf({{"Elm", {{-10, 50}, {30, 50}, {160, 50}}}, {"Oak", {{30, 50}, {30, 90}}}});
    TileData tile;
    EXPECT_EQ(read("PNG2" + file.substr(4), tile), KTCore::ERROR_FAILED);
    EXPECT_EQ(read(file + '\0', tile), kStaleTileError);
    for (std::size_t size = 4; size < file.size(); ++size) {
        EXPECT_EQ(read(file.substr(0, size), tile), kStaleTileError) << size;
    }

    for (std::size_t place = 4; place < file.size(); ++place) {
        std::string damaged = file;
        damaged[place] = '\x7F';
        if (read(damaged, tile) != 0) {
            continue;
        }
        for (const Feature& feature : tile.features) {
            EXPECT_NO_THROW(std::ignore = tile.keys.at(feature.streetId));
            for (int index = 0; index < feature.segmentCount; ++index) {
                const Segment& segment = tile.segments.at(feature.firstSegment + index);
                EXPECT_LE(segment.length + std::abs(tile.points.at(segment.pointId).u), 4) << place;
            }
        }
    }
}

TEST(TileFile, AnOverlongKeyComesBackEmpty) {
    TileData tile;
    ASSERT_EQ(read(fileOf({{std::string(255, 'a'), {}}, {std::string(256, 'b'), {}}}), tile), 0);
    EXPECT_THAT(tile.keys, UnorderedElementsAre("", SizeIs(255)));
}

} // namespace
} // namespace Testing
