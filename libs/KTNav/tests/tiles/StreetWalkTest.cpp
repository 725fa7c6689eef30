#include "DrawnTile.h"

#include "KTNav/streets/NearestStreetSearch.h"

#include <gmock/gmock.h>

namespace Testing {
namespace {

using namespace KTNav::RMD;
using KTCore::Vector2f;
using KTCore::Vector2i;

constexpr std::uint16_t kOneWay = FEATURE_HEAD_TO_TAIL;

/// At the tail of the feature whose description begins so.
Position tailOf(Tile& tile, const std::string& description) {
    for (const Feature& feature : tile.getData().features) {
        if (describe(tile, feature).starts_with(description)) {
            return {&tile, &feature, nullptr, tile.getTailConnectorId(&feature)};
        }
    }
    throw std::runtime_error("No feature " + description);
}

std::string nextAfter(const Position& from, bool crossTiles = true) {
    Position next;
    return Tile::getNextStreetFeature(from, &next, crossTiles) ? describe(*next.tile, *next.feature) : "";
}

TEST(StreetWalk, FollowsAStreetThroughJunctions) {
    const DrawnStreet arrival{"Elm", {{10, 50}, {30, 50}}};
    const DrawnStreet side{"Oak", {{30, 50}, {30, 90}}};
    const struct {
        std::vector<DrawnStreet> streets;
        const char* next;
    } cases[] = {
        {{arrival}, ""},
        {{arrival, side}, "Oak 30,50 30,90"},
        {{arrival, {"Elm", {{30, 50}, {60, 50}}}, side}, "Elm 30,50 60,50"},
        {{arrival, {"Ash", {{30, 50}, {60, 50}}}, side}, ""},
        {{arrival, {"Elm", {{30, 50}, {60, 50}}, kOneWay}}, "Elm> 30,50 60,50"},
        {{arrival, {"Elm", {{60, 50}, {30, 50}}, kOneWay}}, ""},
    };
    for (const auto& row : cases) {
        const auto tile = drawTile(row.streets);
        EXPECT_EQ(nextAfter(tailOf(*tile, "Elm 10,50")), row.next);
    }
}

TEST(StreetWalk, CrossesIntoTheNeighbourWhileItIsThere) {
    const std::vector<DrawnStreet> streets = {
        {"Oak", {{50, 70}, {150, 70}}}, {"Elm", {{50, 20}, {150, 20}}}, {"Ash", {{150, 40}, {50, 40}}}};
    const auto west = drawTile(streets);
    auto east = drawTile(streets, kEquatorTile + Vector2i(1, 0));
    west->linkNeighbour(EDGE_EAST, *east);

    const Position edge = tailOf(*west, "Elm");
    EXPECT_EQ(nextAfter(edge), "Elm 0,20 50,20");
    EXPECT_EQ(nextAfter(tailOf(*east, "Ash")), "Ash 100,40 50,40");
    EXPECT_EQ(nextAfter(edge, false), "");
    Position connected;
    ASSERT_TRUE(Tile::getConnectedFeature(edge, 0, &connected));
    EXPECT_EQ(connected.tile, east);
    EXPECT_EQ(connected.connectorId, east->getHeadConnectorId(connected.feature));

    east.null();
    EXPECT_EQ(nextAfter(edge), "");
    EXPECT_FALSE(Tile::getConnectedFeature(edge, 0, &connected));
}

TEST(StreetWalk, AdvancesAlongAFeatureAndStopsAtItsEnds) {
    const auto tile = drawTile({{"Elm", {{-10, 10}, {40, 10}, {40, 130}}}});
    const Feature* feature = tile->getFeature(0);
    Position position{tile, feature, tile->getSegment(feature, 0)};
    const struct {
        float distance;
        bool fits;
        Vector2f reached;
    } steps[] = {{0.1F, true, {0.1F, 0.1F}}, {0.5F, true, {0.4F, 0.3F}},  {-0.4F, true, {0.2F, 0.1F}},
                 {2, false, {0.4F, 1}},      {-0.1F, true, {0.4F, 0.9F}}, {-2, false, {0, 0.1F}}};
    for (const auto& step : steps) {
        EXPECT_EQ(Tile::advancePosition(position, step.distance), step.fits);
        EXPECT_LT((tile->worldToLocal(tile->localToWorld(position)) - step.reached).length(), 0.002) << step.distance;
    }

    const std::uint16_t ahead = tile->getConnectorId(feature, position.segment, 80);
    EXPECT_EQ(ahead, tile->getTailConnectorId(feature));
    EXPECT_EQ(tile->getConnectorId(feature, position.segment, 280), tile->getOppositeConnectorId(feature, ahead));
    EXPECT_EQ(tile->getConnectorPointId(feature, ahead), tile->getTailPointId(feature));
}

TEST(StreetWalk, AStepOfExactlyASegmentStartsTheNextOne) {
    const auto tile = drawTile({{"Elm", {{10, 10}, {40, 10}, {40, 130}}}});
    const Feature* feature = tile->getFeature(0);
    ASSERT_EQ(feature->segmentCount, 3);
    Position position{tile, feature, tile->getSegment(feature, 0)};
    ASSERT_TRUE(Tile::advancePosition(position, position.segment->length));
    EXPECT_EQ(position.segment, tile->getSegment(feature, 1));
    EXPECT_EQ(position.t, 0);

    ASSERT_FALSE(Tile::advancePosition(position, position.segment->length));
    EXPECT_EQ(position.segment, tile->getSegment(feature, 2));
    EXPECT_EQ(position.t, 0);
}

TEST(StreetWalk, RecordsBeyondTheTileAndConnectorsAtNeitherEndGiveNothing) {
    const auto tile =
        drawTile({{"Elm", {{10, 50}, {30, 50}}}, {"Oak", {{60, 20}, {60, 80}}}, {"Ash", {{60, 20}, {90, 20}}}});
    ASSERT_EQ(tile->getFeatureCount(), 3);
    EXPECT_EQ(tile->getFeature(3), nullptr);
    EXPECT_EQ(tile->getStitch(EDGE_EAST, 0), nullptr);

    const Feature* elm = tailOf(*tile, "Elm").feature;
    const Feature* oak = tailOf(*tile, "Oak").feature;
    const std::uint16_t oakEnd = tile->getHeadConnectorId(oak);
    ASSERT_NE(oakEnd, 0);
    EXPECT_EQ(tile->getOppositeConnectorId(elm, oakEnd), 0);
    EXPECT_EQ(tile->getConnectorPointId(elm, oakEnd), 0);
    EXPECT_EQ(tile->getOppositeConnectorId(oak, oakEnd), tile->getTailConnectorId(oak));
    EXPECT_EQ(tile->getFeatureState(nullptr), 0);
}

TEST(NearestStreet, WeighsDistanceHeadingAndOneWayStreets) {
    const auto tile = drawTile({{"Eastbound", {{20, 52}, {80, 52}}, kOneWay},
                                {"Westbound", {{80, 48}, {50, 48}, {20, 48}}, kOneWay},
                                {"Crossing", {{60, 20}, {60, 80}}}});
    const struct {
        Vector2f point;
        float heading;
        const char* street;
        float featureFraction;
    } cases[] = {
        {{0.35F, 0.5005F}, -1, "Eastbound", 0.25F}, {{0.35F, 0.5005F}, 270, "Westbound", 0.75F},
        {{0.35F, 0.515F}, 270, "Eastbound", 0.25F}, {{0.56F, 0.52F}, 30, "Crossing", 0.533F},
        {{0.56F, 0.52F}, 40, "Eastbound", 0.6F},    {{0.85F, 0.53F}, -1, "Eastbound", 1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.heading);
        tile->clearState();
        NearestStreetSearch search(row.heading);
        ASSERT_TRUE(search.searchTile(tile, row.point));
        EXPECT_STREQ(tile->getStreet(search.result().feature)->getPrimaryName(), row.street);
        EXPECT_NEAR(search.result().featureFraction, row.featureFraction, 0.005);
    }
}

TEST(NearestStreet, LooksIntoANeighbourThatMayHoldANearerStreet) {
    const std::vector<DrawnStreet> streets = {{"Elm", {{80, 10}, {80, 90}}}, {"Oak", {{103, 10}, {103, 90}}}};
    const auto west = drawTile(streets);
    const Vector2f nearTheEdge(0.98F, 0.5F);
    EXPECT_FALSE(NearestStreetSearch(-1).searchTile(west, nearTheEdge));

    const auto east = drawTile(streets, kEquatorTile + Vector2i(1, 0));
    west->linkNeighbour(EDGE_EAST, *east);
    west->clearState();
    NearestStreetSearch search(-1);
    ASSERT_TRUE(search.searchTile(west, nearTheEdge));
    EXPECT_EQ(search.result().tile, east);
    EXPECT_NEAR(search.result().u, 0.03, 0.002);
    EXPECT_NEAR(search.result().distanceSquared, 0.05 * 0.05, 0.0002);
}

} // namespace
} // namespace Testing
