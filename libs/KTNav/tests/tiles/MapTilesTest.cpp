#include "TestRenderer.h"
#include "tests/support/map/MapFixture.h"

#include "KTCore/file/FileCache.h"
#include "KTCore/stream/MemoryStream.h"
#include "KTCore/task/TaskQueue.h"
#include "KTNav/KTNav.h"
#include "KTNav/providers/bing/BingTiledMapView.h"
#include "KTNav/tiles/TiledMapManager.h"
#include "KTNav/tiles/TiledMapRequest.h"
#include "KTPlatform/ImageCodec.h"

namespace Testing {
namespace {

using namespace KTNav;
using namespace testing;
using KTCore::Vector2i;

constexpr int kSlots = TestRenderer::kPhoneSlots;

class MapTiles : public MapFixture {
protected:
    static int priorityOf(TestRenderer& map, const Vector2i& fromCenter, unsigned mask = 1) {
        const Vector2i tile = map->getCenterTile() + fromCenter;
        TiledMapRequest* request = nullptr;
        TiledMapManager::isRequestPending(map.view, tile.x, tile.y, map->getZoom(), mask, &request);
        return request ? request->getPriority() : 0;
    }

    static void awaitEmptyQueue() {
        runUntil([] { return getTaskQueue()->isEmpty(); });
    }
};

struct ProviderCase {
    Context::Type type;
    Service tiles;
};

class MapTilesOf : public MapTiles, public WithParamInterface<ProviderCase> {};

INSTANTIATE_TEST_SUITE_P(Each, MapTilesOf,
                         Values(ProviderCase{kBing, Service::BingTiles}, ProviderCase{kDDS, Service::DdsTiles}),
                         [](const auto& info) { return Context::typeToString(info.param.type); });

TEST_P(MapTilesOf, ArriveFromTheServerAndThenFromTheCacheAlone) {
    {
        TestRenderer map(GetParam().type);
        map.show(kTownCentre);
        ASSERT_TRUE(map.awaitTiles());
        EXPECT_THAT(map.activity, ElementsAre(true, false));
        EXPECT_EQ(map.picture(1, 1)->base->getWidth(), 256);
        EXPECT_EQ(requestCount(GetParam().tiles), kSlots);
        EXPECT_THAT(cacheEntries(),
                    Contains(KTCore::String::formatted("map_%s_X%dY%dZ15_SR", Context::typeToString(GetParam().type),
                                                       map->getCenterTile().x, map->getCenterTile().y)
                                 .str()));
    }
    services.stop();
    TestRenderer offline(GetParam().type);
    offline.show(kTownCentre);
    EXPECT_TRUE(offline.awaitTiles());
}

TEST_P(MapTilesOf, AViewBesideTheDateLineFillsItsSlotsWithTheTilesAcrossIt) {
    TestRenderer map(GetParam().type);
    const int zoom = map->getZoom();
    const int west = map->westmostTileX(zoom);
    const int columns = map->tileColumnCount(zoom);
    // The centre's column is the last before the line, so the grid runs on beyond the provider's edge.
    map.show(GeoPoint(43.73, 179.999));
    ASSERT_TRUE(map.awaitTiles());
    EXPECT_GT(map->getCenterTile().x + 1, west + columns - 1);
    EXPECT_EQ(map.livePictures, kSlots);
    for (const std::string& entry : cacheEntries()) {
        const int column = std::stoi(entry.substr(entry.find("_X") + 2));
        EXPECT_TRUE(column >= west && column < west + columns) << entry;
    }
    EXPECT_THAT(cacheEntries(), Contains(HasSubstr(KTCore::String::formatted("_X%dY", west).str())));
}

/// A picture that is no tile: a hundred thousand pixels wide.
std::string endlessStrip() {
    KTPlatform::ImageCodec::Pixels strip{.width = 100'000, .height = 1};
    strip.bytes.resize(size_t(strip.width) * strip.height * 4);
    return KTPlatform::ImageCodec::encodePNG(strip).value();
}

TEST_P(MapTilesOf, AFailedTileIsRetriedAndNeverCached) {
    for (const Fault& fault : {Fault::reply("<html>Busy</html>", 503), Fault::garbled(), Fault::cutShort(),
                               Fault::empty(), Fault::reply(endlessStrip())}) {
        SCOPED_TRACE(fault.kind + fault.body);
        clearCache();
        runUntil([&] { return cacheEntries().empty(); });
        settle();
        services.inject(GetParam().tiles, fault);
        TestRenderer map(GetParam().type);
        map.show(kTownCentre);
        settle();
        EXPECT_EQ(map.livePictures, kSlots - 1);
        EXPECT_THAT(cacheEntries(), SizeIs(kSlots - 1));

        advance(4000);
        settle();
        EXPECT_THAT(map.activity, ElementsAre(true));
        EXPECT_TRUE(map.awaitTiles());
        EXPECT_THAT(cacheEntries(), SizeIs(kSlots));
    }
}

TEST_P(MapTilesOf, TrafficFollowsTheBaseMapAndIsRenewedButNeverCached) {
    TestRenderer map(GetParam().type);
    map->enableLayer(MapLayer::Traffic, true);
    map.show(kTownCentre);
    EXPECT_EQ(priorityOf(map, {0, 0}, 1), 100);
    ASSERT_TRUE(map.awaitTiles());
    EXPECT_EQ(map.countPicturesWithTraffic(), kSlots);
    EXPECT_EQ(requestCount(GetParam().tiles), 2 * kSlots);
    EXPECT_THAT(cacheEntries(), SizeIs(kSlots));

    advance(280'000);
    EXPECT_THAT(queuedTasks(), IsEmpty());
    advance(20'000);
    awaitEmptyQueue();
    EXPECT_EQ(requestCount(GetParam().tiles), 3 * kSlots);

    map->enableLayer(MapLayer::Traffic, false);
    awaitEmptyQueue();
    EXPECT_EQ(map.countPicturesWithTraffic(), 0);
    EXPECT_THAT(map.activity, ElementsAre(true, false));
}

TEST_P(MapTilesOf, ShowThePlaceThatTheViewTakesThemFor) {
    TestRenderer map(GetParam().type);
    const auto bridge = SampleTown::kTollBridge.as<GeoPoint>();
    const auto colourAt = [&](const GeoPoint& point) {
        map.show(point);
        map.awaitTiles();
        const Vector2i pixel = map->getCanvasCenter() - map->getTileSize();
        return map.picture(1, 1)->base->getPixel(pixel.x, pixel.y);
    };
    map->setZoom(17);
    const KTCore::Color water = colourAt(SampleTown::kOpenSea.as<GeoPoint>());
    EXPECT_NE(colourAt(bridge), water);
    // East of the middle of the river, where its name lies.
    const GeoPoint overTheRiver = travel(bridge, 90, 40);
    EXPECT_EQ(colourAt(travel(overTheRiver, 0, 20)), water);
    EXPECT_EQ(colourAt(travel(overTheRiver, 180, 20)), water);
}

TEST_F(MapTiles, EachTileThatArrivesIsReportedAtItsSlotAloneAndDrawnThere) {
    TestRenderer map(kBing);
    map->setCanvasAutoCenter(false);
    std::vector<Vector2i> arrivals;
    map->tileArrivedDelegate = [&](int column, int row) {
        EXPECT_NE(map.picture(column, row), nullptr);
        arrivals.emplace_back(column, row);
    };
    std::vector<std::pair<void*, Vector2i>> drawn;
    map->drawTileDelegate = [&](void* tile, const Vector2i* corner, const Vector2i*) {
        drawn.emplace_back(tile, *corner);
    };
    map.show(kTownCentre);
    const int changesBefore = map.changeCount;
    ASSERT_TRUE(map.awaitTiles());

    std::vector<Vector2i> slots;
    for (int column = 0; column < map->getGridSize().x; ++column) {
        for (int row = 0; row < map->getGridSize().y; ++row) {
            slots.emplace_back(column, row);
        }
    }
    EXPECT_THAT(arrivals, UnorderedElementsAreArray(slots));
    EXPECT_EQ(map.changeCount, changesBefore) << "nothing else changed";
    EXPECT_THAT(drawn, IsEmpty());

    map->drawTile(2, 1);
    map->drawTile(3, 0);
    EXPECT_THAT(drawn, ElementsAre(std::pair<void*, Vector2i>(map->getTile(2, 1)->object, Vector2i(512, 256))));
}

TEST_F(MapTiles, NearestTilesAreFetchedFirst) {
    // As in the running app, the queue has started long ago, so a task may start the moment it is queued.
    getTaskQueue()->startSoon();
    settle();
    getTaskQueue()->setMaxThreads(1);
    TestRenderer map(kBing);
    map->setSize(512, 512);
    map->setCenter(kTownCentre);
    ASSERT_TRUE(map.awaitTiles());

    std::map<std::string, int> ringOfQuadKey;
    for (int east = -2; east <= 2; ++east) {
        for (int south = -2; south <= 2; ++south) {
            const Vector2i tile = map->getCenterTile() + Vector2i(east, south);
            ringOfQuadKey[BingTiledMapView::getQuadKey(tile.x, tile.y, 15).str()] =
                std::max(std::abs(east), std::abs(south));
        }
    }
    std::vector<int> rings;
    for (const std::string& request : services.requests(Service::BingTiles)) {
        const std::string quadKey = request.substr(request.rfind('/') + 1, 15);
        EXPECT_THAT(request, HasSubstr(std::string("/road/") + quadKey.back() + '/'));
        rings.push_back(ringOfQuadKey.at(quadKey));
    }
    EXPECT_THAT(rings, SizeIs(25));
    EXPECT_TRUE(std::is_sorted(rings.begin(), rings.end())) << PrintToString(rings);
}

TEST_F(MapTiles, WhatIsOnTheScreenIsFetchedBeforeNearerTilesOffIt) {
    TestRenderer map(kBing);
    map->panBegin();
    map->setSize(512, 512);
    map->setCenter(kTownCentre);
    EXPECT_LT(priorityOf(map, {2, 0}), priorityOf(map, {0, 1}));

    // A screen as wide as the grid and one pixel high, across the middle row.
    const Vector2i middle = map->getCanvasCenter();
    map->setShownArea({middle - Vector2i(middle.x, 0), middle + Vector2i(middle.x, 0)});
    for (int east = -2; east <= 2; ++east) {
        EXPECT_EQ(priorityOf(map, {east, 0}), priorityOf(map, {0, 0})) << east;
    }
    EXPECT_LT(priorityOf(map, {0, 1}), priorityOf(map, {2, 0}));
    EXPECT_THAT(queuedTasks(), SizeIs(25));

    map->panEnd();
    EXPECT_TRUE(map.awaitTiles());
}

TEST_F(MapTiles, PrioritiesFollowDistanceCacheAndLayers) {
    TestRenderer map(kBing);
    map.show(kTownCentre);
    ASSERT_TRUE(map.awaitTiles());
    map->panBegin();

    map->updateTiles(true);
    EXPECT_EQ(priorityOf(map, {1, 1}), 99);
    const Vector2i far = map->getCenterTile() + Vector2i(12, 0);
    TiledMapManager::requestTile(map.view, far.x, far.y, 15, 3);
    EXPECT_EQ(priorityOf(map, {12, 0}), 80);

    map->setCenter(map->pan(kTownCentre, 256, 0));
    EXPECT_EQ(priorityOf(map, {0, 0}), 100) << "raised as the centre came nearer";
    EXPECT_THAT(queuedTasks(), SizeIs(kSlots));

    TiledMapManager::cancelRequests(map.view, false);
    map->enableLayer(MapLayer::Traffic, true);
    map->updateLayers();
    EXPECT_EQ(priorityOf(map, {0, 0}, 3), 94);
    EXPECT_THAT(queuedTasks(), SizeIs(kSlots));
}

TEST_F(MapTiles, PanningKeepsWhatStaysInViewAndFetchesOnlyAfterTheDrag) {
    TestRenderer map(kBing);
    map.show(kTownCentre);
    ASSERT_TRUE(map.awaitTiles());
    const TestRenderer::Picture* oldCenter = map.picture(1, 1);

    const int changes = map.changeCount;
    map->setCenter(map->pan(kTownCentre, 1, 1));
    EXPECT_EQ(map.changeCount, changes);

    map->panBegin();
    map->setCenter(map->pan(kTownCentre, 256, 0));
    settle();
    EXPECT_EQ(map.picture(0, 1), oldCenter);
    EXPECT_EQ(map.livePictures, 6);
    EXPECT_EQ(requestCount(Service::BingTiles), kSlots);

    map->panEnd();
    ASSERT_TRUE(map.awaitTiles());
    EXPECT_EQ(requestCount(Service::BingTiles), kSlots + 3);
}

TEST_F(MapTiles, ACancelledRequestLeavesTheCacheAndTheRendererAlone) {
    TestRenderer map(kBing);
    map.show(kTownCentre);
    ASSERT_TRUE(map.awaitTiles());

    services.inject(Service::BingTiles, Fault::held(), LocalServices::kAlways);
    map->enableLayer(MapLayer::Traffic, true);
    ASSERT_TRUE(services.awaitRequests(Service::BingTiles, kSlots + 2));
    TiledMapManager::cancelRequests(map.view, true);

    EXPECT_THAT(queuedTasks(), IsEmpty());
    EXPECT_EQ(map.decodeCount, kSlots);
    EXPECT_THAT(cacheEntries(), SizeIs(kSlots));
}

TEST_F(MapTiles, AViewMayGoWhileItsTilesAreUnderWay) {
    for (int arrivals = 1; arrivals < kSlots; arrivals += 2) {
        TestRenderer map(kDDS);
        map->enableLayer(MapLayer::Traffic, true);
        map.show(kTownCentre);
        runUntil([&] { return map.changeCount > arrivals; });
        map->setZoom(14);
    }
    EXPECT_THAT(queuedTasks(), IsEmpty());
}

TEST_F(MapTiles, TheConfigurationMayBeReplacedWhileTilesAreUnderWay) {
    const std::string settings = services.configText();
    TestRenderer map(kDDS);
    map.show(kTownCentre);
    EXPECT_TRUE(runUntil([&] {
        KTCore::MemoryStream text(settings);
        setConfig(KTCore::adoptRef(KTCore::Config::create(&text)));
        return map.livePictures == kSlots;
    }));
}

TEST_F(MapTiles, OutdatedTilesAreShownAndReplaced) {
    TestRenderer map(kBing);
    map.show(kTownCentre);
    ASSERT_TRUE(map.awaitTiles());

    set("Bing", "MapCacheVersion", "2");
    services.inject(Service::BingTiles, Fault::httpError(503), kSlots);
    map->updateTiles(true);
    settle();
    EXPECT_EQ(map.livePictures, kSlots);
    awaitEmptyQueue();
    EXPECT_EQ(requestCount(Service::BingTiles), 3 * kSlots);

    map->updateTiles(true);
    ASSERT_TRUE(map.awaitTiles());
    EXPECT_EQ(requestCount(Service::BingTiles), 3 * kSlots);
}

TEST_F(MapTiles, ClearingTheCachesDropsTheTilesAndFetchesThemAgain) {
    TestRenderer map(kBing);
    map.show(kTownCentre);
    ASSERT_TRUE(map.awaitTiles());

    clearCache();
    EXPECT_EQ(map.livePictures, 0);
    EXPECT_THAT(queuedTasks(), IsEmpty());
    ASSERT_TRUE(runUntil([&] { return map.livePictures == kSlots; }));
    EXPECT_EQ(requestCount(Service::BingTiles), 2 * kSlots);
}

TEST_F(MapTiles, TheCachesStayWithinTheirLimits) {
    for (const MapStyle style : {MapStyle::Road, MapStyle::Aerial}) {
        TestRenderer map(kBing, style);
        KTCore::FileCache& cache = *getCache(map->getCacheType());
        map.show(kTownCentre);
        ASSERT_TRUE(map.awaitTiles());
        const auto limit = static_cast<unsigned>(cache.getSize() / 2);
        cache.setMaxSize(limit);
        for (int zoom = 13; zoom <= 17; ++zoom) {
            map->setZoom(zoom);
            ASSERT_TRUE(map.awaitTiles());
            settle();
            EXPECT_LE(cache.getSize(), limit);
        }
    }
}

TEST_F(MapTiles, TrafficArrivesEvenWhenTheCacheKeepsNothing) {
    getCache(CacheType::Persistent)->close();
    TestRenderer map(kBing);
    map->enableLayer(MapLayer::Traffic, true);
    map.show(kTownCentre);
    ASSERT_TRUE(map.awaitTiles());
    EXPECT_EQ(map.countPicturesWithTraffic(), kSlots);
}

TEST_F(MapTiles, ARendererThatCannotComposeLayersGetsNone) {
    TestRenderer map(kBing);
    map->createTileWithLayersDelegate.clear();
    map.show(kTownCentre);
    ASSERT_TRUE(map.awaitTiles());
    map->enableLayer(MapLayer::Traffic, true);
    EXPECT_FALSE(map->isLayerEnabled(MapLayer::Traffic));
    EXPECT_THAT(queuedTasks(), IsEmpty());
}

TEST_F(MapTiles, DDSIsAskedOnceWhereItsTilesAreUnlessTheAnswerIsUseless) {
    services.inject(Service::DdsPortrayMap,
                    Fault::reply("<XLS><Response><GridLayer name='deCarta'><URL>http://127.0.0.1:1/wrong?a=1</URL>"));
    services.inject(Service::DdsPortrayMap, Fault::reply("<XLS/>"));
    TestRenderer map(kDDS, MapStyle::Perspective);
    map.show(kTownCentre);
    ASSERT_TRUE(map.awaitTiles());
    EXPECT_EQ(requestCount(Service::DdsPortrayMap), 3);
    EXPECT_THAT(lastBody(Service::DdsPortrayMap), HasSubstr("velm-3d"));

    KTCore::Stream* image = nullptr;
    EXPECT_EQ(TestRenderer(kDDS, MapStyle::Aerial)->fetchTile(0, 0, 10, &image), KTCore::ERROR_NOT_SUPPORTED);
}

TEST_F(MapTiles, InrixDrawsTheFlowOverAnotherProvidersMap) {
    TestRenderer map(kDDS);
    EXPECT_EQ(map->setTileSource(MapLayer::Traffic, kBing), KTCore::ERROR_NO_CONTEXT);
    set("Inrix", "SpeedbucketId", "a&b");
    ASSERT_EQ(map->setTileSource(MapLayer::Traffic, kInrix), 0);
    map->enableLayer(MapLayer::Traffic, true);
    services.inject(Service::InrixTiles, Fault::httpError(500));
    services.inject(Service::InrixTiles, Fault::reply(endlessStrip()));
    map.show(kTownCentre);
    ASSERT_TRUE(map.awaitTiles());
    EXPECT_EQ(map.countPicturesWithTraffic(), kSlots - 2) << "the refused tiles are shown without traffic";
    EXPECT_EQ(requestCount(Service::InrixAuth), 2);

    KTCore::Stream* image = nullptr;
    EXPECT_EQ(map->fetchTileLayer(0, 0, 17, MapLayer::Traffic, &image), KTCore::ERROR_FAILED);
    EXPECT_EQ(map->fetchTileLayer(0, 0, 4, MapLayer::Traffic, &image), KTCore::ERROR_NOT_ACTIVE);
    ASSERT_EQ(map->fetchTileLayer(-1389, -449, 12, MapLayer::Traffic, &image), 0);
    image->release();
    EXPECT_THAT(lastBody(Service::InrixTiles),
                MatchesRegex("Action=Mobile.Tile&Token=[^&]+&Layers=T&Coverage=8&Format=PNG&Opacity=75"
                             "&Center=36\\.[0-9]{18}\\|-122\\.036132812500000000&Zoom=12&width=256&height=256"
                             "&PenWidth=9&FRCLevel=1%2c2&SpeedBucketID=a%26b"));
}

} // namespace
} // namespace Testing
