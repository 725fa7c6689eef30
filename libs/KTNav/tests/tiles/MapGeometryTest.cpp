#include "TestRenderer.h"
#include "tests/support/map/MapFixture.h"

#include "KTNav/providers/bing/BingTiledMapView.h"
#include "KTNav/providers/dds/DDSTiledMapView.h"

namespace Testing {
namespace {

using namespace KTNav;
using KTCore::Vector2i;
using testing::ElementsAre;

/// Without the tile manager nothing is requested.
class MapGeometry : public NavFixture {};

TEST_F(MapGeometry, TheGridCoversTheViewWithAnOddNumberOfSlots) {
    const struct {
        Vector2i size;
        Vector2i slots;
    } cases[] = {{{320, 480}, {3, 3}}, {{512, 512}, {5, 5}}, {{768, 1024}, {5, 7}}, {{0, 100}, {5, 7}}};
    TestRenderer map(kBing);
    for (const auto& row : cases) {
        map->setSize(row.size.x, row.size.y);
        EXPECT_EQ(map->getGridSize(), row.slots);
        EXPECT_EQ(map->getCanvasSize(), row.slots * 256);
    }
}

TEST_F(MapGeometry, EachProviderHasItsOwnGridAndRangeOfZooms) {
    const GeoPoint whiteHouse(38.8977, -77.0365);
    TestRenderer bing(kBing, MapStyle::Perspective);
    EXPECT_EQ(bing->getStyle(), MapStyle::Road);
    EXPECT_EQ(bing->getZoom(), 15);
    EXPECT_EQ(bing->tileAt(whiteHouse, 15), Vector2i(9371, 12535));
    bing->setZoom(0);
    EXPECT_EQ(bing->getZoom(), 4);

    TestRenderer dds(kDDS);
    EXPECT_EQ(dds->tileAt(whiteHouse, 15), Vector2i(-7013, -3826));
    dds->setZoom(30);
    EXPECT_EQ(dds->getZoom(), 17);

    EXPECT_EQ(TiledMapView_alloc(kInrix, MapStyle::Road), nullptr);
}

TEST_F(MapGeometry, PixelsAndPointsAgreeForBothProviders) {
    for (const auto provider : {kBing, kDDS}) {
        SCOPED_TRACE(Context::typeToString(provider));
        TestRenderer map(provider);
        map.show(kTownCentre);

        EXPECT_LE((map->worldToView(kTownCentre) - Vector2i(160, 240)).lengthSquared(), 2);
        const GeoPoint southEast = map->viewToWorld(300, 400);
        EXPECT_LT(southEast.getLatitude(), kTownCentre.getLatitude());
        EXPECT_GT(southEast.getLongitude(), kTownCentre.getLongitude());
        EXPECT_EQ(map->worldToView(southEast), Vector2i(300, 400));
        EXPECT_EQ(map->worldToView(map->pan(southEast, -50, 20)), Vector2i(250, 420));

        EXPECT_EQ(map->worldToCanvas(map->getBounds().getMax()), Vector2i(768, -768));
        EXPECT_LE((map->worldToCanvas(kTownCentre) + Vector2i(0, 768) - map->getCanvasCenter()).lengthSquared(), 2);

        // A pixel of zoom 15 is 4.777 m at the equator.
        EXPECT_NEAR(map->viewToMeters(100), 477.7 * std::cos(36.97 * std::numbers::pi / 180), 3);
        EXPECT_EQ(map->getRadius(), map->viewToMeters(256));
    }
}

TEST_F(MapGeometry, DrawsEverySlotWithTheCentreInTheMiddleUnlessToldOtherwise) {
    TestRenderer map(kDDS);
    map.show(kTownCentre);
    std::vector<Vector2i> corners;
    map->drawTileDelegate = [&](void*, const Vector2i* corner, const Vector2i*) { corners.push_back(*corner); };
    std::vector<std::pair<Vector2i, Vector2i>> lines;
    map->drawGridLineDelegate = [&](const Vector2i* from, const Vector2i* to, void*) {
        lines.emplace_back(*from, *to);
    };

    map->drawTiles();
    ASSERT_EQ(corners.size(), 9u);
    EXPECT_EQ(corners.back() + map->getCanvasCenter(), Vector2i(160, 240));

    map->setCanvasAutoCenter(false);
    corners.clear();
    map->drawTiles();
    map->drawGrid(nullptr);
    EXPECT_THAT(std::vector(corners.begin(), corners.begin() + 2), ElementsAre(Vector2i(512, 512), Vector2i(256, 512)));
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[3], std::pair(Vector2i(768, 0), Vector2i(768, 768)));
    EXPECT_EQ(lines[5], std::pair(Vector2i(0, 256), Vector2i(768, 256)));
}

TEST_F(MapGeometry, APointNearerThePoleThanTheMapReachesLiesOnItsEdge) {
    const double edge = 85.05112878;
    for (const auto provider : {kBing, kDDS}) {
        for (const double latitude : {90.0, -90.0, 89.9}) {
            SCOPED_TRACE(testing::Message() << Context::typeToString(provider) << " at " << latitude);
            TestRenderer map(provider);
            const GeoPoint onEdge(std::copysign(edge, latitude), 10);
            map.show(onEdge);
            const Vector2i edgeTile = map->getCenterTile();
            const Vector2i edgePixel = map->worldToView(onEdge);

            map.show(GeoPoint(latitude, 10));
            EXPECT_EQ(map->getCenterTile(), edgeTile);
            EXPECT_EQ(map->tileAt(GeoPoint(latitude, 10), map->getZoom()), edgeTile);
            EXPECT_EQ(map->worldToView(GeoPoint(latitude, 10)), edgePixel);
            EXPECT_TRUE(std::isfinite(map->getBounds().getMax().getLatitude()));
            EXPECT_TRUE(std::isfinite(map->viewToWorld(0, 0).getLatitude()));
        }
    }
}

TEST_F(MapGeometry, APointAcrossTheDateLineLiesBesideTheCentre) {
    for (const auto provider : {kBing, kDDS}) {
        for (const double side : {1.0, -1.0}) {
            SCOPED_TRACE(testing::Message() << Context::typeToString(provider) << " on the side " << side);
            TestRenderer map(provider);
            map.show(GeoPoint(43.73, side * 179.999));
            // Written as the receiver gives it, and as the same meridian just beyond 180 degrees.
            const Vector2i across = map->worldToView(GeoPoint(43.73, -side * 179.999));
            EXPECT_EQ(across, map->worldToView(GeoPoint(43.73, side * 180.001)));
            EXPECT_EQ(map->worldToCanvas(GeoPoint(43.73, -side * 179.999)),
                      map->worldToCanvas(GeoPoint(43.73, side * 180.001)));
            EXPECT_LT(std::abs(across.x - map->worldToView(GeoPoint(43.73, side * 179.999)).x), 1000);
        }
    }
}

TEST_F(MapGeometry, ColumnsBeyondTheDateLineStandForThoseOnItsOtherSide) {
    const struct {
        Context::Type provider;
        int zoom;
        int column;
        int reference;
        int wrapped;
        int beside;
    } cases[] = {
        {kBing, 16, -1, 0, 65535, -1},
        {kBing, 16, 65536, 65535, 0, 65536},
        {kBing, 16, 65537, 3, 1, 1},
        {kBing, 16, 5, 65530, 5, 65541},
        {kBing, 16, 1000, 2000, 1000, 1000},
        {kBing, 16, 65535, 0, 65535, -1},
        {kDDS, 12, 2048, 2047, -2048, 2048},
        {kDDS, 12, -2049, -2048, 2047, -2049},
        {kDDS, 12, -2048, 2047, -2048, 2048},
        {kDDS, 12, 100, 0, 100, 100},
        {kDDS, 12, -2048 - 4096, -100, -2048, -2048},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << Context::typeToString(row.provider) << " column " << row.column);
        TestRenderer map(row.provider);
        EXPECT_EQ(map->wrapTileX(row.column, row.zoom), row.wrapped);
        EXPECT_EQ(map->tileXBeside(row.column, row.reference, row.zoom), row.beside);
    }
}

TEST_F(MapGeometry, OnlyRoadMapsAreKeptForGood) {
    EXPECT_EQ(TestRenderer(kBing)->getCacheType(), CacheType::Persistent);
    EXPECT_EQ(TestRenderer(kBing, MapStyle::Hybrid)->getCacheType(), CacheType::Session);
    config->setString("Bing", "MapCachePersistent", "false");
    EXPECT_EQ(TestRenderer(kBing)->getCacheType(), CacheType::Session);
}

TEST(TileAddress, NamesTheTileAsEachServiceExpects) {
    EXPECT_EQ(BingTiledMapView::getQuadKey(3, 5, 3), "213");
    EXPECT_EQ(BingTiledMapView::getQuadKey(15, 15, 4), "3333");
    EXPECT_EQ(DDSTiledMapView::buildTileAddress("T", -300, -120, 10),
              "T&LLMAX=0.353929573271679343,0.351562500000000000&N=120&E=-300");
}

TEST(TileAddress, AConfiguredAddressIsNoPrintfFormat) {
    EXPECT_EQ(BingTiledMapView::buildTileAddress("t%c/%s?a=%20%n%%s%", '3', "213"), "t3/213?a=%20%n%s%");
}

} // namespace
} // namespace Testing
