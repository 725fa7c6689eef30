#include "DrawnTile.h"
#include "tests/support/map/MapFixture.h"

#include "KTCore/task/FunctionTask.h"
#include "KTCore/task/TaskQueue.h"
#include "KTNav/KTNav.h"
#include "KTNav/location/SnapContext.h"
#include "KTNav/providers/dds/DDSRMDClientContext.h"
#include "KTNav/streets/TileGrid.h"
#include "KTNav/streets/View.h"

#include <cstdlib>
#include <cstring>

namespace Testing {
namespace {

using namespace KTNav;
using namespace testing;
using KTCore::ObjectRef;
using RMD::View;

constexpr float kSnapRangeMetres = 100;

class StreetTiles : public MapFixture {
protected:
    explicit StreetTiles(const std::filesystem::path& map = {}) : MapFixture(map) { snapper->initialize(config); }

    static ObjectRef<View> newView(bool lowPriority = false) {
        return KTCore::adoptRef(View::alloc(kDDS, lowPriority));
    }

    static ObjectRef<View> loadAround(const GeoPoint& center, double radiusMetres) {
        const ObjectRef<View> view = newView();
        view->setBounds(center, radiusMetres);
        runUntil([&] { return view->getState() == View::State::Complete; });
        return view;
    }

    static std::vector<RMD::Tile*> tilesOf(View* view) {
        std::vector<RMD::Tile*> tiles;
        View::TileIterator tile(view);
        for (tile.first(); !tile.isDone(); tile.next()) {
            tiles.push_back(tile);
        }
        return tiles;
    }

    SnapResult snap(const GeoPoint& point, float heading = -1) {
        SnapResult result;
        runUntil(
            [&] { return snapper->snap(result, point, heading, kSnapRangeMetres) != KTCore::ERROR_TILE_NOT_READY; });
        return result;
    }

    ObjectRef<SnapContext> snapper = KTCore::adoptRef(SnapContext::alloc(kDDS));
};

TEST_F(StreetTiles, SnappingOnTheMainThreadNeverWaits) {
    SnapResult result;
    EXPECT_EQ(snapper->snap(result, kTownCentre, -1, kSnapRangeMetres), KTCore::ERROR_TILE_NOT_READY);
    EXPECT_THAT(snap(kTownCentre).street.getPrimaryName(), StartsWith("Main St"));
}

TEST_F(StreetTiles, PointsNearKnownStreetsSnapToThem) {
    const struct {
        SampleTown::Point onStreet;
        float direction;
        const char* name;
    } cases[] = {{SampleTown::kCentre, 90, "Main St"},
                 {SampleTown::kAgainstOneWayTrip.from, 90, "Pine St"},
                 {SampleTown::kShortTrip.to, 0, "Broadway"},
                 {SampleTown::kFreewayTrip.from, 0, "Mission R"}};
    for (const auto& row : cases) {
        for (const double side : {90, 270}) {
            const GeoPoint point = travel(row.onStreet.as<GeoPoint>(), row.direction + side, 5);
            const SnapResult result = snap(point, row.direction);
            EXPECT_THAT(result.street.getPrimaryName(), StartsWith(row.name));
            EXPECT_LT(result.point.calcDistance(row.onStreet.as<GeoPoint>()), 1.5) << row.name;
        }
    }
}

TEST_F(StreetTiles, TheHeadingPicksTheStreetAndTheCarriageway) {
    const GeoPoint crossing = travel(SampleTown::kCrossing.as<GeoPoint>(), 45, 5);
    EXPECT_THAT(snap(crossing, 270).street.getPrimaryName(), StartsWith("Main St"));
    EXPECT_THAT(snap(crossing, 180).street.getPrimaryName(), StartsWith("Broadway"));

    const GeoPoint eastbound = snap(SampleTown::kOnFreewayEastbound.as<GeoPoint>(), 90).point;
    GeoPoint westbound = eastbound;
    for (int metres = 2; westbound.calcDistance(eastbound) < 12 && metres < 60; metres += 2) {
        westbound = snap(travel(eastbound, 0, metres)).point;
    }
    const GeoPoint median = GeoBounds(eastbound, westbound).center();
    EXPECT_LT(snap(median, 90).point.calcDistance(eastbound), 3);
    EXPECT_LT(snap(median, 270).point.calcDistance(westbound), 3);
    EXPECT_EQ(snap(median, 90).street.getName(0).shield, Street::Shield::Interstate);
}

TEST_F(StreetTiles, ATaskWaitsForItsTilesUntilItIsCancelled) {
    KTCore::TaskQueue queue;
    SnapResult result;
    std::atomic<int> outcome = -1;
    const auto snapInTask = [&](const GeoPoint& point) {
        outcome = -1;
        queue.enqueueLast(KTCore::makeRef<KTCore::FunctionTask>([&, point] {
            SnapResult found;
            const int code = snapper->snap(found, point, -1, kSnapRangeMetres);
            result = found;
            return outcome = code;
        }));
    };
    snapInTask(kTownCentre);
    const ObjectRef<View> labels = newView();
    int metres = 0;
    ASSERT_TRUE(runUntil([&] {
        labels->setBounds(travel(kTownCentre, 90, metres = (metres + 400) % 2000), 300);
        return outcome != -1;
    }));
    EXPECT_EQ(outcome, 0);
    EXPECT_THAT(result.street.getPrimaryName(), StartsWith("Main St"));

    labels->setBounds(kTownCentre, 1);
    settle();
    services.inject(Service::DdsStreets, Fault::held(), LocalServices::kAlways);
    snapInTask(SampleTown::kAirport.point.as<GeoPoint>());
    ASSERT_TRUE(runUntil([] { return !queuedTasks().empty(); }));
    queue.cancel(false);
    services.clearFaults();
    services.inject(Service::DdsStreets, Fault::httpError(500), LocalServices::kAlways);
    ASSERT_TRUE(runUntil([&] { return queue.isEmpty(); }));
    EXPECT_EQ(outcome, KTCore::ERROR_CANCELLED);
}

TEST_F(StreetTiles, AStreetIsWalkedAcrossTileEdges) {
    const ObjectRef<View> view = loadAround(kTownCentre, 2500);
    const std::lock_guard sequence(*view);
    RMD::SnapResult start;
    ASSERT_EQ(view->snapToNearest(kTownCentre, 90, &start), 0);

    RMD::Position at{start.tile, start.feature, nullptr, start.tile->getConnectorId(start.feature, start.segment, 90)};
    std::set<RMD::Tile*> visited;
    for (int step = 0; step < 200 && visited.size() < 2; ++step) {
        const GeoPoint leaving = at.tile->localToWorld(at.tile->getConnectorPointId(at.feature, at.connectorId));
        ASSERT_TRUE(RMD::Tile::getNextStreetFeature(at, &at, true));
        EXPECT_LT(at.tile->localToWorld(at.tile->getConnectorPointId(at.feature, at.connectorId)).calcDistance(leaving),
                  0.1);
        EXPECT_THAT(at.tile->getStreet(at.feature)->getPrimaryName(), StartsWith("Main St"));
        at.connectorId = at.tile->getOppositeConnectorId(at.feature, at.connectorId);
        visited.insert(at.tile);
    }
    EXPECT_THAT(visited, SizeIs(2));
}

TEST_F(StreetTiles, ViewsShareTilesAndRequests) {
    EXPECT_EQ(View::alloc(kBing, false), nullptr);
    const auto priorities = [] {
        std::vector<int> values;
        for (const KTCore::Task* task : queuedTasks()) {
            // One that had already started stays in the queue until its thread has noticed.
            if (!task->isCancelled()) {
                values.push_back(task->getPriority());
            }
        }
        return values;
    };
    const ObjectRef<View> background = newView(true);
    background->setBounds(SampleTown::kOpenSea.as<GeoPoint>(), 1);
    background->setBounds(kTownCentre, 1);
    EXPECT_THAT(priorities(), ElementsAre(1));

    ObjectRef<View> labels = newView();
    int changes = 0;
    labels->contentChangedDelegate = [&] { ++changes; };
    labels->setBounds(kTownCentre, 1300);
    EXPECT_THAT(priorities(), AllOf(Contains(97).Times(1), Contains(95).Times(8)));
    EXPECT_EQ(labels->getState(), View::State::Loading);
    settle();
    const int tileCount = static_cast<int>(tilesOf(labels).size());
    EXPECT_EQ(changes, tileCount);
    // The request for the open sea may have gone out before it was cancelled.
    EXPECT_THAT(requestCount(Service::DdsStreets), AnyOf(tileCount, tileCount + 1));
    labels->setBounds(kTownCentre, 1300);
    EXPECT_EQ(changes, tileCount);

    RMD::Tile* shared = tilesOf(background).front();
    EXPECT_THAT(tilesOf(labels), Contains(shared));
    EXPECT_TRUE(shared->getNeighbour(RMD::EDGE_NORTH));
    labels.null();
    EXPECT_THAT(tilesOf(background), ElementsAre(shared));
    EXPECT_FALSE(shared->getNeighbour(RMD::EDGE_NORTH));
}

TEST_F(StreetTiles, ABoxAcrossTheDateLineHoldsTheTilesOnBothSidesAndTheyMeet) {
    constexpr int kLastColumn = RMD::TileZoomPow2 - 1;
    const auto columnAt = [](double longitude) { return RMD::convertXToTileX(RMD::convertLonToX(longitude)); };
    const auto box = [](double west, double east) {
        GeoBounds bounds;
        bounds.setMin({43.73, west});
        bounds.setMax({43.731, east});
        return bounds;
    };
    const struct {
        const char* story;
        GeoBounds bounds;
        std::vector<int> columns;
    } cases[] = {
        {"west of the line", GeoBounds({43.73, 179.9999}, 40), {kLastColumn, 0}},
        {"east of the line", GeoBounds({43.73, -179.9999}, 40), {kLastColumn, 0}},
        {"the least longitude east of the greatest", box(179.9999, -179.9999), {kLastColumn, 0}},
        {"away from the line", box(-0.02, 0.002), {columnAt(-0.02), columnAt(-0.01), columnAt(0.002)}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.story);
        const ObjectRef<View> view = newView();
        view->setBounds(row.bounds);
        ASSERT_TRUE(runUntil([&] { return view->getState() == View::State::Complete; }));
        std::vector<int> columns;
        for (const RMD::Tile* tile : tilesOf(view)) {
            ASSERT_TRUE(tile);
            if (columns.empty() || columns.back() != tile->getCoordinates().x) {
                columns.push_back(tile->getCoordinates().x);
            }
        }
        EXPECT_EQ(columns, row.columns);
    }

    const ObjectRef<View> view = loadAround({43.73, 179.9999}, 40);
    const std::lock_guard sequence(*view);
    RMD::Tile* west = tilesOf(view).front();
    EXPECT_EQ(west->getNeighbour(RMD::EDGE_EAST), tilesOf(view).back());
}

TEST_F(StreetTiles, ComeFromTheCacheUnlessDamagedOrOutdated) {
    loadAround(kTownCentre, 1);
    const std::filesystem::path entry = cacheFolder() / *cacheEntries().begin();
    const std::string stored = readFile(entry);
    EXPECT_EQ(stored.substr(8, 8), std::string("\x0F\0\1\0RMD2", 8));
    loadAround(kTownCentre, 1);
    EXPECT_EQ(requestCount(Service::DdsStreets), 1);

    writeFile(entry, stored.substr(0, stored.size() - 40) + std::string(40, '\x7F'));
    loadAround(kTownCentre, 1);
    EXPECT_EQ(requestCount(Service::DdsStreets), 2);
    EXPECT_EQ(readFile(entry), stored);

    set("RMD", "CacheVersion", "2");
    loadAround(kTownCentre, 1);
    EXPECT_EQ(requestCount(Service::DdsStreets), 3);
}

TEST_F(StreetTiles, AFailedTileIsRetriedAndNeverCached) {
    const std::vector<Fault> faults = {Fault::reply("<XLS><Error/></XLS>", 500), Fault::garbled(), Fault::empty(),
                                       Fault::cutShort()};
    for (const Fault& fault : faults) {
        services.inject(Service::DdsStreets, fault);
    }
    const ObjectRef<View> view = newView();
    view->setBounds(kTownCentre, 1);
    for (int attempt = 1; attempt <= static_cast<int>(faults.size()); ++attempt) {
        settle();
        EXPECT_EQ(requestCount(Service::DdsStreets), attempt);
        EXPECT_THAT(cacheEntries(), IsEmpty());
        advance(6000);
    }
    settle();
    EXPECT_EQ(view->getState(), View::State::Complete);
}

TEST_F(StreetTiles, EachGroupOfAReplyIsAStreetOfItsOwn) {
    const auto group = [](std::initializer_list<std::pair<std::string, std::string>> tokens) {
        std::string text = "<xls:OutputGroup>";
        for (const auto& [keyword, value] : tokens) {
            text += "<xls:Token keyword='" + keyword + "' value='" + value + "'/>";
        }
        return text + "</xls:OutputGroup>";
    };
    services.inject(
        Service::DdsStreets,
        Fault::reply("<xls:XLS><xls:Output>" +
                     group({{"S1", "4"}, {"S2", "ELM ST"}, {"AC", "071+"}, {"VR", "2,-110,110, 0,110"}}) +
                     group({{"AC", "071-"}, {"VR", "99,-220,110,0,110,5"}}) +
                     group({{"S1", "93x"}, {"S2", "OAK"}, {"AC", "071"}, {"VR", "2,-330,110,0,110,0,110"}}) +
                     group({{"S1", "4"}, {"S2", "PATH"}, {"AC", "070"}, {"VR", "2,-440,110,0,110"}}) +
                     group({{"S1", "4"}, {"S2", "NO ACCESS"}, {"VR", "2,-550,110,0,110"}}) +
                     group({{"S1", "4"}, {"S2", "NO COUNT"}, {"AC", "071"}, {"VR", "-1,-660,110,0,110"}}) +
                     group({{"AC", "071"}, {"VR", "3,2147483647,0,2147483647,1,-9000000,1"}}) +
                     "</xls:Output></xls:XLS>"));
    const ObjectRef<View> view = loadAround(GeoPoint(-0.005, 0.005), 1);
    const RMD::Tile& tile = *tilesOf(view).front();
    EXPECT_THAT(describe(tile), UnorderedElementsAre("4 ELM ST> 10,10 20,10", "  < 10,20 20,20", "93OAK 10,30 20,30"));
    const Street& elm = *tile.getStreet(tile.getFeature(2));
    EXPECT_STREQ(elm.getPrimaryName(), "Elm St");
    EXPECT_EQ(elm.getType(), Street::Type::Local);

    Street nameless;
    DDSRMDClientContext().buildStreet("", nameless);
    EXPECT_FALSE(nameless.hasName());
}

struct City {
    const char* name;
    GeoPoint center;
};

std::filesystem::path mapOf(const City& city) {
    const char* data = std::getenv("VELM_TEST_DATA");
    return data ? std::filesystem::path(data) / "maps" / (std::string(city.name) + ".osm.pbf") : "";
}

class RealStreets : public WithParamInterface<City>, public StreetTiles {
protected:
    RealStreets() : StreetTiles(mapOf(GetParam())) {}

    void SetUp() override {
        if (mapOf(GetParam()).empty()) {
            GTEST_SKIP() << "VELM_TEST_DATA is not set";
        }
    }

    static void expectToReadBackEqual(const RMD::Tile& tile) {
        const KTCore::Vector2i& at = tile.getCoordinates();
        RMD::TileBuilder builder;
        builder.begin(at.x, at.y);
        DDSRMDClientContext context;
        const GeoBounds area(tile.localToWorld(-0.01F, -0.005F), tile.localToWorld(1.01F, 1.005F));
        ASSERT_EQ(context.buildTile(area, &builder), 0);
        EXPECT_TRUE(builder.finish() == tile.getData());
    }

    /// Counts the stitches, and those that lead to the same place in the neighbour.
    static void countStitches(RMD::Tile& tile, RMD::StitchEdge edge, int& all, int& matching) {
        const RMD::Tile* neighbour = tile.getNeighbour(edge);
        const auto placeOf = [](const RMD::Tile& owner, const RMD::Stitch& stitch) {
            return owner.localToWorld(
                owner.getConnectorPointId(owner.getFeature(stitch.featureId), stitch.connectorId));
        };
        for (int index = 0; neighbour && index < tile.getStitchCount(edge); ++index, ++all) {
            const RMD::Stitch* beyond = neighbour->getStitch(RMD::OppositeStitchEdge[edge], index);
            matching +=
                beyond && placeOf(tile, *tile.getStitch(edge, index)).calcDistance(placeOf(*neighbour, *beyond)) < 0.5;
        }
    }
};

INSTANTIATE_TEST_SUITE_P(Of, RealStreets,
                         Values(City{"baltimore", {39.2904, -76.6122}}, City{"columbus", {39.9612, -82.9988}},
                                City{"monaco", {43.7384, 7.4246}}, City{"washington-dc", {38.9072, -77.0369}}),
                         [](const auto& info) {
                             return std::string(info.param.name, std::strcspn(info.param.name, "-"));
                         });

TEST_P(RealStreets, ReadBackEqualMeetAtTheEdgesAndCatchNearbyPoints) {
    const ObjectRef<View> view = loadAround(GetParam().center, 2000);
    int stitches = 0;
    int matchingStitches = 0;
    int snaps = 0;
    for (RMD::Tile* tile : tilesOf(view)) {
        expectSoundJunctions(*tile);
        expectToReadBackEqual(*tile);
        for (const RMD::StitchEdge edge : RMD::kStitchEdges) {
            countStitches(*tile, edge, stitches, matchingStitches);
        }
        for (int index = 0; index < tile->getFeatureCount(); index += 10) {
            const RMD::Feature* feature = tile->getFeature(index);
            const GeoPoint onStreet = tile->localToWorld({tile, feature, tile->getSegment(feature, 0), 0, 0.5F});
            const GeoPoint point = travel(onStreet, index, 5);
            RMD::SnapResult match;
            if (view->snapToNearest(point, -1, &match) == 0) {
                EXPECT_LT(match.tile->localToWorld(match.u, match.v).calcDistance(point), 5.1);
                ++snaps;
            }
        }
    }
    EXPECT_GT(snaps, 50);
    EXPECT_GT(stitches, 20);
    EXPECT_EQ(matchingStitches, stitches);
}

} // namespace
} // namespace Testing
