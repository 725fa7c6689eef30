#include "TestRenderer.h"
#include "tests/support/map/MapFixture.h"

#include "KTCore/task/TaskQueue.h"
#include "KTNav/KTNav.h"
#include "KTNav/guidance/GuidanceManager.h"
#include "KTNav/streets/Precacher.h"
#include "KTNav/streets/View.h"
#include "KTNav/tiles/TileWalk.h"
#include "KTNav/tiles/TiledMapManager.h"
#include "KTNav/tiles/TiledMapPrecacher.h"

namespace Testing {
namespace {

using namespace KTNav;
using namespace testing;
using KTCore::Vector2i;

TEST(TileWalk, NamesEachTileNearALineOnce) {
    const struct {
        Vector2i target;
        std::size_t tileCount;
    } cases[] = {
        {{0, 0}, 9}, {{4, 0}, 9 + 4 * 3}, {{-3, -3}, 9 + 3 * 5}, {{2, -7}, 9 + 5 * 3 + 2 * 5}, {{-2, 1}, 9 + 3 + 5}};
    for (const auto& row : cases) {
        TileWalk walk;
        walk.coverNeighbourhood();
        walk.headFor(row.target);
        std::multiset<std::pair<int, int>> named;
        for (;; walk.step()) {
            while (const std::optional<Vector2i> tile = walk.takeTile()) {
                named.emplace(tile->x, tile->y);
            }
            if (walk.isAtTarget() || named.size() > row.tileCount) {
                break;
            }
        }
        EXPECT_THAT(named, SizeIs(row.tileCount));
        EXPECT_THAT(std::set(named.begin(), named.end()), SizeIs(row.tileCount));
        EXPECT_THAT(named, Contains(std::pair(row.target.x + 1, row.target.y - 1)));
    }
}

class Precache : public MapFixture {
protected:
    bool isCached(const GeoPoint& point) {
        const Vector2i tile = map->tileAt(point, map->getZoom());
        return cacheEntries().contains(
            TiledMapManager::buildCacheFilename(map.view, tile.x, tile.y, map->getZoom()).str());
    }

    bool hasStreetTile(const GeoPoint& point) {
        const int column = RMD::convertXToTileX(RMD::convertLonToX(point.getLongitude()));
        const int row = RMD::convertYToTileY(RMD::convertLatToY(point.getLatitude()));
        return cacheEntries().contains(KTCore::String::formatted("rmd_dds_X%d_Y%d.rmt", column, row).str());
    }

    TestRenderer map{kDDS};
    std::vector<int> percentages;
};

TEST_F(Precache, ARouteLoadedOnceIsCoveredWithoutTheNetwork) {
    const auto trip = route({north(900), east(1200), toward(225, 600)}, kTownCentre);
    map->setZoom(16);
    TiledMapPrecacher precacher(map.view, trip, 16);
    precacher.progressDelegate = [&](int percent) { percentages.push_back(percent); };
    // As many downloads at once as the queue runs tasks.
    EXPECT_THAT(queuedTasks(),
                AllOf(SizeIs(getTaskQueue()->getMaxThreads()), Each(Pointee(Property(&KTCore::Task::getPriority, 1)))));
    ASSERT_TRUE(runUntil([&] { return precacher.isDone(); }));
    EXPECT_THAT(percentages, AllOf(SizeIs(Gt(3)), Contains(100).Times(1)));
    EXPECT_TRUE(std::is_sorted(percentages.begin(), percentages.end()));
    EXPECT_EQ(map.decodeCount, 0);

    services.stop();
    for (int segment = 0; segment < trip->getSegmentCount(); ++segment) {
        map.show(trip->getSegmentEndPoint(segment));
        settle();
        ASSERT_TRUE(map.picture(1, 1)) << segment;
    }
    EXPECT_EQ(map.livePictures, TestRenderer::kPhoneSlots);
}

TEST_F(Precache, ARouteAcrossTheDateLineIsWalkedTheShortWay) {
    constexpr int kZoom = 12;
    const int columns = map->tileColumnCount(kZoom);
    const int west = map->westmostTileX(kZoom);
    for (const double side : {1.0, -1.0}) {
        SCOPED_TRACE(side);
        const auto trip = route({toward(side > 0 ? 90 : 270, 2000)}, GeoPoint(43.73, side * 179.995));
        TiledMapPrecacher precacher(map.view, trip, kZoom);
        ASSERT_TRUE(runUntil([&] { return precacher.isDone(); }));

        // Three rows of the two columns beside the line on either side, each under the name of its own column.
        std::set<int> named;
        for (const std::string& entry : cacheEntries()) {
            const std::size_t column = entry.find("_X");
            ASSERT_NE(column, std::string::npos) << entry;
            named.insert(std::stoi(entry.substr(column + 2)));
        }
        EXPECT_THAT(cacheEntries(), SizeIs(Le(12)));
        EXPECT_THAT(named, Each(AllOf(Ge(west), Lt(west + columns))));
        EXPECT_THAT(named, AllOf(Contains(west), Contains(west + columns - 1)));
    }
}

TEST_F(Precache, IsCompleteOnlyWhenTheLastTileHasSucceeded) {
    services.inject(Service::DdsTiles, Fault::httpError(500));
    auto precacher = std::make_unique<TiledMapPrecacher>(map.view, route({north(20)}, kTownCentre), 10);
    precacher->progressDelegate = [&](int percent) {
        percentages.push_back(percent);
        if (percent == 100) {
            precacher.reset();
        }
    };
    settle();
    EXPECT_THAT(cacheEntries(), SizeIs(8));
    EXPECT_THAT(percentages, Not(Contains(100)));
    ASSERT_FALSE(precacher->isDone());

    ASSERT_TRUE(runUntil([&] { return !precacher; }));
    EXPECT_THAT(cacheEntries(), SizeIs(9));
}

TEST_F(Precache, AnotherZoomStartsOverAndASessionCacheIsLeftAlone) {
    const auto trip = route({north(20)}, kTownCentre);
    TiledMapPrecacher precacher(map.view, trip, 10);
    precacher.setZoom(11);
    ASSERT_TRUE(runUntil([&] { return precacher.isDone(); }));
    EXPECT_THAT(cacheEntries(), AllOf(SizeIs(9), Each(HasSubstr("Z11"))));

    TestRenderer aerial(kBing, MapStyle::Aerial);
    EXPECT_TRUE(TiledMapPrecacher(aerial.view, trip, 10).isDone());
}

TEST_F(Precache, QueuesNothingNewWhileTheLibraryShutsDown) {
    TiledMapPrecacher precacher(map.view, route({north(2000)}, kTownCentre), 17);
    getTaskQueue()->cancel(true);
    EXPECT_THAT(queuedTasks(), IsEmpty());
    EXPECT_FALSE(precacher.isDone());
}

TEST_F(Precache, TheMapStaysALimitedDistanceAheadOfTheVehicle) {
    set("map", "autoprecachetilelimit", "3");
    map->setZoom(17);
    map->enablePrecache(true);
    EXPECT_THAT(queuedTasks(), IsEmpty());

    const auto trip = route({east(2500)}, kTownCentre);
    guideAlong(trip);
    settle();
    EXPECT_TRUE(isCached(travel(kTownCentre, 90, 700)));
    EXPECT_FALSE(isCached(travel(kTownCentre, 90, 1600)));

    receiver.driveAlong({east(1000)});
    // The drive moves the clock faster than a tile can come, so one may have timed out and be waiting for its retry.
    runUntil([&] { return isCached(travel(kTownCentre, 90, 1600)); });
    settle();
    EXPECT_FALSE(isCached(trip->getLastPoint()));
}

TEST_F(Precache, StreetTilesAreLoadedToTheEndOfTheGuidedRoute) {
    const auto labels = KTCore::adoptRef(RMD::View::alloc(kDDS, false));
    labels->setBounds(kTownCentre, 50);
    const auto precacher = KTCore::adoptRef(RMD::Precacher::alloc(labels));
    settle();
    const auto trip = route({east(2500)}, kTownCentre);
    EXPECT_FALSE(hasStreetTile(trip->getLastPoint()));

    guideAlong(trip);
    settle();
    EXPECT_TRUE(hasStreetTile(travel(kTownCentre, 90, 1300))) << "before the vehicle moves";
    EXPECT_TRUE(hasStreetTile(trip->getSegmentStartPoint(trip->getSegmentCount() - 1)));

    receiver.driveAlong({east(120)});
    GuidanceManager::stopGuidance();
    const auto next = route({north(2500)}, receiver.position());
    EXPECT_FALSE(hasStreetTile(next->getLastPoint()));
    guideAlong(next);
    settle();
    EXPECT_TRUE(hasStreetTile(next->getSegmentStartPoint(next->getSegmentCount() - 1)));
}

} // namespace
} // namespace Testing
