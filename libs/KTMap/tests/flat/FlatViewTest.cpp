#include "FlatFixture.h"

#include "KTCore/file/AtomicFile.h"
#include "KTCore/file/FileCache.h"
#include "KTCore/stream/MemoryStream.h"
#include "KTMap/flat/LaunchTiles.h"
#include "KTMap/flat/TileImages.h"
#include "KTMap/flat/UIMapView2D.h"
#include "KTNav/KTNav.h"
#include "KTNav/tiles/TiledMapManager.h"
#include "KTNav/tiles/TiledMapView.h"
#include "tests/support/ui/ColourFamily.h"

#include <filesystem>
#include <malloc.h>
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#include <sanitizer/allocator_interface.h>
#endif

namespace Testing {
namespace {

using namespace KTNav;
using KTUI::Color;
using KTUI::Point;
using KTUI::TouchPhase;
using testing::ElementsAre;
using testing::IsEmpty;

/// What the process's allocations hold now.
size_t bytesInUse() {
    // The sanitizers' allocators leave the C library's figures at nought.
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

/// The threads that decode a start's tiles run on the real clock.
bool decodedSoon(const KTCore::Path& entry) {
    constexpr auto kPatience = std::chrono::seconds(10);
    const auto giveUp = std::chrono::steady_clock::now() + kPatience;
    while (!LaunchTiles::isDecoded(entry) && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return LaunchTiles::isDecoded(entry);
}

class FlatView : public FlatFixture {
protected:
    TiledMapView& tiles() const { return *dynamic_cast<const UIMapView2D&>(*map->subviews().front()).tiledMapView(); }

    KTCore::Path entryOf(const KTCore::Vector2i& tile) const {
        return getCache(tiles().getCacheType())
            ->entryPath(TiledMapManager::buildCacheFilename(&tiles(), tile.x, tile.y, kZoom).c_str());
    }

    /// A PNG file's bytes, of one colour.
    std::string plainTile(Color color) {
        KTUI::Canvas canvas({256, 256});
        canvas.fillRect({0, 0, 256, 256}, color);
        return pngOf(canvas);
    }

    std::string pngOf(const KTUI::Canvas& canvas) {
        canvas.image().savePng(home() / "tile.png");
        return readFile("tile.png");
    }
};

TEST_F(FlatView, APointLiesWhereItsTileShowsItAtAnyScaleTurnAndOffset) {
    const GeoPoint onRoad = travel(kTownCentre, 270, 280);
    for (const Context::Type provider : {kBing, kDDS}) {
        useProvider(provider);
        map->setZoom(kZoom + 1);
        map->setCenterOffsetY(0);
        turnTo(0);
        // Under the centre no projection is involved.
        map->setCenterPoint(onRoad);
        settle();
        const Color road = ui.pixel(kMiddle);
        EXPECT_GT(difference(road, ui.pixel(kMiddle + Point(0, 24))), 0.03);

        map->setCenterPoint(travel(onRoad, 50, 120));
        EXPECT_LT(difference(colorAt(onRoad), road), 0.02);
        ui.pinch("map", 1.3F);
        map->setCenterOffsetY(100);
        turnTo(125);
        EXPECT_LT(difference(colorAt(onRoad), road), 0.02);
        EXPECT_LE((placeOf(map->centerPoint()) - kMiddle - Point(0, 100)).length(), 2);
    }
}

TEST_F(FlatView, TilesCoverTheViewWithoutSeams) {
    map->setBackgroundColor(Color::rgb(0xFF00FF));
    map->setZoom(kZoom + 1);
    map->setCenterPoint(SampleTown::kOpenSea.as<GeoPoint>());
    settle();
    const Color sea = ui.pixel(kMiddle);
    for (const auto& [factor, degrees] : {std::pair{0.77F, 0.0F}, {1.0F, 33.0F}, {1.54F, 211.0F}}) {
        ui.pinch("map", factor);
        turnTo(degrees);
        settle();
        const KTUI::Bitmap picture = KTUI::Image::fromFile(ui.screenshot("flat-seams")).bitmap();
        int strangers = 0;
        for (int y = 0; y < picture.height; y += 13) {
            for (int x = 0; x < picture.width; ++x) {
                strangers += difference(picture.colorAt(x, y), sea) > 0.02;
            }
        }
        EXPECT_EQ(strangers, 0) << degrees;
    }
}

TEST_F(FlatView, AMapThatHasRestedShowsTheSamePictureWhenItMovesAndTurns) {
    constexpr int kLongRestMs = 10000;
    const auto picture = [this](float degrees, const GeoPoint& center) {
        map->setCenterPoint(center);
        turnTo(degrees);
        colorAt(center);
        return readFile(ui.screenshot("flat-rested"));
    };
    const GeoPoint east = travel(kTownCentre, 90, 300);
    const std::string turned = picture(40, kTownCentre);
    const std::string moved = picture(0, east);

    picture(0, kTownCentre);
    advance(kLongRestMs);
    settle();
    EXPECT_TRUE(picture(40, kTownCentre) == turned) << "turned";
    advance(kLongRestMs);
    settle();
    EXPECT_TRUE(picture(0, east) == moved) << "moved";
}

TEST_F(FlatView, AMapAtRestKeepsNoTileDecodedWhileTheScreenShowsIt) {
    constexpr int kLongRestMs = 10000;
    constexpr size_t kTileBytes = size_t{256} * 256 * 4;
    // The window shows 4 × 3 tiles at the least.
    constexpr size_t kTilesInSight = 12;
    colorAt(kTownCentre);
    const std::string shown = readFile(ui.screenshot("flat-at-rest"));
    KTUI::Canvas screen(ui.window().size());
    advance(kLongRestMs);
    settle();

    const size_t resting = bytesInUse();
    ui.window().paint(screen, ui.window().bounds());
    EXPECT_GT(bytesInUse(), resting + kTilesInSight * kTileBytes) << "drawing it again decodes the tiles in sight";
    EXPECT_TRUE(readFile(ui.screenshot("flat-at-rest")) == shown);
}

TEST_F(FlatView, MissingTilesShowTheGridUntilTheyArrive) {
    services.inject(Service::BingTiles, Fault::held(), LocalServices::kAlways);
    const auto sea = SampleTown::kOpenSea.as<GeoPoint>();
    map->setCenterPoint(sea);
    EXPECT_TRUE(isLoading);
    EXPECT_LT(difference(ui.pixel(kMiddle), Color::rgb(0xECEAE4)), 0.08);

    services.clearFaults();
    EXPECT_GT(difference(colorAt(sea), Color::rgb(0xECEAE4)), 0.08);
    EXPECT_FALSE(isLoading);
}

TEST_F(FlatView, TheLastMissingTileAsksForAFrameAtOnce) {
    services.inject(Service::BingTiles, Fault::held(), LocalServices::kAlways);
    const auto sea = SampleTown::kOpenSea.as<GeoPoint>();
    std::vector<bool> loadingWhenAsked;
    ui.window().onNeedsFrameNow = [&] { loadingWhenAsked.push_back(map->isLoadingTiles()); };
    map->setCenterPoint(sea);
    EXPECT_THAT(loadingWhenAsked, IsEmpty());

    services.clearFaults();
    colorAt(sea);
    EXPECT_THAT(loadingWhenAsked, ElementsAre(false));
    ui.window().onNeedsFrameNow = nullptr;
}

TEST_F(FlatView, NightRecoloursTheBaseLayerOnly) {
    const std::string grey = plainTile(Color::bytes(200, 100, 50));
    const std::string green = plainTile(Color::bytes(0, 255, 0));
    const auto composed = [](std::string_view base, std::string_view traffic, NightMode mode) {
        KTCore::MemoryStream baseStream(base);
        KTCore::MemoryStream trafficStream(traffic);
        KTCore::Stream* layers[kMaxMapLayers] = {&baseStream, &trafficStream};
        const KTUI::Image tile =
            composeTileImage(mapLayerMask(MapLayer::Base) | mapLayerMask(MapLayer::Traffic), layers, mode);
        return tile ? tile.bitmap().colorAt(9, 9) : Color::clear();
    };
    EXPECT_EQ(composed(grey, "no picture", NightMode::Unset), Color::bytes(200, 100, 50));
    EXPECT_EQ(composed(grey, "no picture", NightMode::Inverted), Color::bytes(205, 105, 55));
    EXPECT_EQ(composed(grey, "no picture", NightMode::HalfBrightness), Color::bytes(100, 50, 25));
    EXPECT_EQ(composed(grey, green, NightMode::Inverted), Color::bytes(0, 255, 0));
    EXPECT_EQ(composed("no picture", green, NightMode::None), Color::clear());
}

TEST_F(FlatView, AtNightEveryColourKeepsItsFamily) {
    // Day colours of the drawn map: land, forest, park, water, a motorway, a label, a path, and where a main road's
    // casing is smoothed into the land: the last two as light as a one-way arrow. Then two pale grey covers, nearly
    // of the tint of an arrow smoothed into its street, and the mix where a pale cover's edge meets water, of just
    // that tint but with no street beside it.
    const Color days[] = {Color::rgb(0xF1EFE9), Color::rgb(0xB3DAA4), Color::rgb(0xC9E7B8), Color::rgb(0xA5CFF2),
                          Color::rgb(0xF9B25E), Color::rgb(0x2E3236), Color::rgb(0xB5A992), Color::rgb(0xDCB967),
                          Color::rgb(0xE2E3E8), Color::rgb(0xE6E6E8), Color::rgb(0xE1E3E4)};
    for (const Color day : days) {
        KTCore::MemoryStream base(plainTile(day));
        KTCore::Stream* layers[kMaxMapLayers] = {&base};
        const Color night =
            composeTileImage(mapLayerMask(MapLayer::Base), layers, NightMode::Inverted).bitmap().colorAt(9, 9);
        const Hsl before = hslOf(day);
        const Hsl after = hslOf(night);
        const std::string change = testing::PrintToString(day) + " became " + testing::PrintToString(night);
        EXPECT_TRUE(keepsFamily(day, night));
        if (before.saturation > 0.05F) {
            EXPECT_NEAR(after.saturation, before.saturation, 0.05) << change;
        }
        EXPECT_NEAR(after.lightness, 1 - before.lightness, 0.02) << change;
    }

    // The route is drawn over the map rather than recoloured with it, and stays the blue that the driver follows.
    const auto trip = calculate(SampleTown::kShortTrip);
    map->setRoute(trip);
    fit(*trip);
    const GeoPoint onTheWay = trip->getPoint(trip->getRelativePosition(Route::Position(1), 15));
    const Color dayRoute = colorAt(onTheWay);
    useStyle(true);
    EXPECT_TRUE(keepsFamily(dayRoute, colorAt(onTheWay)));
}

TEST_F(FlatView, AtNightStreetsAndTheirArrowsStandOutWhileNamesAndShieldsStayDarkBehindTheirInk) {
    // The day map's land, a white street between its casings with a one-way arrow on it, on the land a name in a halo
    // of the same white, and a shield whose narrow number leaves its white plate wider beside it than a halo. The
    // arrow's thin line lies across pixels: its middle is smoothed into the street, its edges more so.
    constexpr Color kLand = Color::rgb(0xF1EFE9);
    constexpr Color kCasing = Color::rgb(0xC2BDB2);
    constexpr Color kText = Color::rgb(0x2E3236);
    constexpr Color kShieldInk = Color::rgb(0x3A3F45);
    constexpr Color kArrow = Color::rgb(0x9AA0A8);
    constexpr float kLeastStreetContrast = 1.8F;
    constexpr float kLeastArrowContrast = 3;
    KTUI::Canvas canvas({256, 256});
    canvas.fillRect({0, 0, 256, 256}, kLand);
    canvas.fillRect({0, 100, 256, 16}, kCasing);
    canvas.fillRect({0, 102, 256, 12}, Color::white());
    canvas.fillRect({100, 107, 12, 2}, kArrow);
    canvas.fillRect({140, 106, 12, 1}, kArrow.mixed(Color::white(), 0.7F));
    canvas.fillRect({140, 107, 12, 1}, kArrow.mixed(Color::white(), 0.3F));
    canvas.fillRect({140, 108, 12, 1}, kArrow.mixed(Color::white(), 0.8F));
    canvas.fillRect({40, 30, 60, 16}, Color::white());
    canvas.fillRect({42, 32, 56, 12}, kText);
    canvas.fillRect({150, 30, 32, 18}, kShieldInk);
    canvas.fillRect({151, 31, 30, 16}, Color::white());
    canvas.fillRect({158, 35, 16, 8}, kShieldInk);
    KTCore::MemoryStream base(pngOf(canvas));
    KTCore::Stream* layers[kMaxMapLayers] = {&base};
    const KTUI::Bitmap night = composeTileImage(mapLayerMask(MapLayer::Base), layers, NightMode::Inverted).bitmap();

    const Color land = night.colorAt(128, 60);
    EXPECT_GT(contrastOf(night.colorAt(128, 108), land), kLeastStreetContrast);
    EXPECT_GT(contrastOf(night.colorAt(128, 108), land), contrastOf(night.colorAt(128, 101), land))
        << "the street is lighter than its casing";
    const Color street = night.colorAt(128, 110);
    EXPECT_GT(contrastOf(night.colorAt(105, 107), street), kLeastArrowContrast);
    EXPECT_GT(contrastOf(night.colorAt(145, 107), street), kLeastArrowContrast) << "the smoothed line's middle";
    for (const int edge : {106, 108}) {
        const Color shown = night.colorAt(145, edge);
        EXPECT_GT(shown.green, street.green) << "the edge at " << edge << " is lighter than the street";
        EXPECT_LT(contrastOf(shown, street), contrastOf(night.colorAt(145, 107), street)) << edge;
    }
    const Color halo = night.colorAt(41, 31);
    EXPECT_EQ(halo, Color::bytes(0, 0, 0));
    EXPECT_GT(contrastOf(night.colorAt(70, 38), halo), kLeastTextContrast);
    EXPECT_EQ(night.colorAt(154, 38), halo) << "the plate beside the number";
}

TEST_F(FlatView, ADragKeepsThePlaceUnderTheFingerAndATapIsReported) {
    ui.pinch("map", 1.25F);
    ui.drag(kMiddle, kMiddle + Point(150, -90));
    EXPECT_LE((placeOf(kTownCentre) - kMiddle - Point(150, -90)).length(), 3);
    EXPECT_LE((placeOf(map->centerPoint()) - kMiddle).length(), 2);

    ui.tapAt(kMiddle);
    EXPECT_THAT(heard, ElementsAre("drag", "tap"));
}

TEST_F(FlatView, APinchSettlesOnTheNearestLevelAndKeepsItsSize) {
    useStyle(false, {{"ZoomMin", "15"}, {"ZoomMax", "17"}});
    const struct {
        float factor;
        int zoom;
        float scale;
    } cases[] = {{1.3F, 16, 1.3F}, {1.6F, 17, 0.8F}, {0.6F, 15, 1.2F}, {3.5F, 17, 1}, {0.3F, 15, 1}};
    for (const auto& pinch : cases) {
        map->setZoom(kZoom);
        heard.clear();
        ui.pinch("map", pinch.factor);
        EXPECT_EQ(map->zoom(), pinch.zoom) << pinch.factor;
        EXPECT_NEAR(map->scale(), pinch.scale, 0.02) << pinch.factor;
        EXPECT_EQ(heard.size(), pinch.zoom == kZoom ? 0U : 1U) << pinch.factor;
    }
}

TEST_F(FlatView, AHeadUnitDragsToo) {
    const auto at = [](Point point) { return std::vector{KTUI::Touch{.location = point}}; };
    map->externalTouchesBegan(at(kMiddle));
    map->externalTouchesMoved(at(kMiddle + Point(40, 0)));
    map->externalTouchesCancelled(at(kMiddle + Point(40, 0)));
    EXPECT_LE((placeOf(kTownCentre) - kMiddle - Point(40, 0)).length(), 2);
    EXPECT_THAT(heard, ElementsAre("drag"));
}

TEST_F(FlatView, FittedPointsFillTheRoomInsideTheMargins) {
    const KTUI::Insets margins(120, 20, 40, 300);
    const KTUI::Rect room = map->bounds().inset(margins);
    const std::pair<double, double> headingsAndMetres[] = {{45, 3000}, {0, 2000}, {90, 900}, {120, 500}, {10, 2500000}};
    for (const Context::Type provider : {kBing, kDDS}) {
        useProvider(provider);
        for (const auto& [heading, metres] : headingsAndMetres) {
            const GeoPoint far = travel(kTownCentre, heading, metres);
            ASSERT_EQ(map->encompassPoints({kTownCentre, far}, margins), 0);
            const Point span = placeOf(far) - placeOf(kTownCentre);
            const Point middle = placeOf(kTownCentre) + span * 0.5F;
            EXPECT_NEAR(std::max(std::abs(span.x) / room.width, std::abs(span.y) / room.height), 1, 0.02) << metres;
            EXPECT_LE((middle - room.center()).length(), 5) << metres;
            // Filled, but never past the margins, where a button might stand.
            for (const GeoPoint& point : {kTownCentre, far}) {
                const Point place = placeOf(point);
                EXPECT_TRUE(place.x >= room.x && place.x <= room.right() && place.y >= room.y &&
                            place.y <= room.bottom())
                    << metres << ": " << place.x << ", " << place.y;
            }
        }
    }
}

TEST_F(FlatView, PointsOnBothSidesOfTheDateLineAreFittedAsNeighbours) {
    const GeoPoint west(43.73, 179.99);
    const GeoPoint east(43.735, -179.995);
    for (const Context::Type provider : {kBing, kDDS}) {
        useProvider(provider);
        ASSERT_EQ(map->encompassPoints({west, east}, {}), 0);
        const Point span = placeOf(east) - placeOf(west);
        EXPECT_NEAR(span.x / map->width(), 1, 0.05);
        EXPECT_LE((placeOf(west) + span * 0.5F - kMiddle).length(), 5);
    }
}

TEST_F(FlatView, FittingSurvivesDegenerateCases) {
    EXPECT_EQ(map->encompassPoints({}, {}), 1);

    map->encompassPoints({kTownCentre}, {2000, 0, 0, 0});
    EXPECT_FALSE(map->canZoomIn());
    EXPECT_EQ(map->scale(), 1);
    EXPECT_LE((placeOf(kTownCentre) - kMiddle).length(), 2);

    map->encompassPoints({kTownCentre, travel(kTownCentre, 0, 3)}, {});
    EXPECT_LE(map->scale(), 4);

    // Margins that leave a sliver of room still give a picture the right way round.
    map->encompassPoints({kTownCentre, travel(kTownCentre, 0, 2500000)}, {map->height() - 1, 0, 0, 0});
    EXPECT_GT(map->scale(), 0);
    EXPECT_LE(std::abs(placeOf(kTownCentre).x - kMiddle.x), 2);

    useStyle(false, {{"ZoomMin", "15"}, {"ZoomMax", "15"}});
    const GeoPoint far = travel(kTownCentre, 0, 4000);
    map->encompassPoints({kTownCentre, far}, {});
    EXPECT_EQ(map->zoom(), 15);
    EXPECT_NEAR((placeOf(far) - placeOf(kTownCentre)).length(), map->height(), 3);
}

TEST_F(FlatView, AStartShowsTheTilesThatTheMapLastShowedAsTheyWere) {
    colorAt(kTownCentre);
    const std::string shown = readFile(ui.screenshot("flat-launch"));
    // As a run ends and the next one starts.
    LaunchTiles::save();
    LaunchTiles::start();
    const KTCore::Vector2i centre = tiles().tileAt(kTownCentre, kZoom);
    ASSERT_TRUE(decodedSoon(entryOf(centre)));

    tiles().setDormant(true);
    tiles().setDormant(false);
    settle();
    EXPECT_FALSE(isLoading);
    EXPECT_FALSE(LaunchTiles::isDecoded(entryOf(centre))) << "taken, or let go of once the map was whole";
    EXPECT_TRUE(readFile(ui.screenshot("flat-launch")) == shown);
}

TEST_F(FlatView, TilesDecodedAtAStartAreHandedOutOnceForEachEntryAndOnlyForTheSameBytes) {
    KTCore::FileCache& cache = *getCache(CacheType::Persistent);
    const std::string red = plainTile(Color::rgb(0xEB5757));
    const std::string blue = plainTile(Color::rgb(0x2F80ED));
    // Two tiles alike byte for byte, as those of open sea are.
    for (const auto& [name, bytes] : {std::pair{"red", red}, std::pair{"red-again", red}, std::pair{"blue", blue}}) {
        KTCore::MemoryStream stream(bytes);
        ASSERT_EQ(cache.addFile(name, &stream, 1), 0);
    }
    // Noted entries that lie outside the caches, or are far too large for a tile, are not read.
    const std::string green = plainTile(Color::rgb(0x27AE60));
    ASSERT_EQ(KTCore::AtomicFile::replace({KTCore::File::Root::Documents, "green"}, green), 0);
    std::filesystem::create_symlink(KTCore::File::buildPath(KTCore::File::Root::Documents, "green").c_str(),
                                    KTCore::File::buildPath(KTCore::File::Root::Caches, "linked").c_str());
    constexpr size_t kHuge = size_t{5} << 20;
    const std::string huge = plainTile(Color::rgb(0xF2C94C)) + std::string(kHuge, '\0');
    ASSERT_EQ(KTCore::AtomicFile::replace({KTCore::File::Root::Caches, "huge"}, huge), 0);
    const std::string list = std::string(cache.entryPath("red").getName()) + "\n../../outside\nlinked\nhuge\n" +
                             cache.entryPath("blue").getName() + "\n" + cache.entryPath("red-again").getName() + "\n";
    ASSERT_EQ(KTCore::AtomicFile::replace({KTCore::File::Root::Caches, "launch_tiles"}, list), 0);
    LaunchTiles::finish();
    LaunchTiles::start();
    ASSERT_TRUE(decodedSoon(cache.entryPath("red")) && decodedSoon(cache.entryPath("blue")) &&
                decodedSoon(cache.entryPath("red-again")));

    EXPECT_FALSE(LaunchTiles::take(green)) << "a link out of the caches";
    EXPECT_FALSE(LaunchTiles::take(huge)) << "a file larger than any tile";
    EXPECT_FALSE(LaunchTiles::take(plainTile(Color::rgb(0x9B51E0)))) << "other bytes";
    const auto redPixels =
        KTUI::Image::fromData({reinterpret_cast<const uint8_t*>(red.data()), red.size()}).bitmap().rgba;
    for (const char* tile : {"red", "red-again"}) {
        const KTUI::Image image = LaunchTiles::take(red);
        ASSERT_TRUE(image) << tile;
        EXPECT_EQ(image.bitmap().rgba, redPixels) << tile;
    }
    EXPECT_FALSE(LaunchTiles::take(red)) << "handed out once for each entry";
    LaunchTiles::finish();
    EXPECT_FALSE(LaunchTiles::isDecoded(cache.entryPath("blue")));
    EXPECT_FALSE(LaunchTiles::take(blue)) << "let go of once the map is whole";
}

TEST_F(FlatView, TilesThatNoMapAsksForAtAStartAreLetGoOfSoon) {
    constexpr auto kPatience = std::chrono::seconds(30);
    colorAt(kTownCentre);
    LaunchTiles::save();
    // As a start onto the guidance screen, whose flat map stays hidden.
    tiles().setDormant(true);
    LaunchTiles::start();
    const KTCore::Path entry = entryOf(tiles().tileAt(kTownCentre, kZoom));
    ASSERT_TRUE(decodedSoon(entry));
    const auto giveUp = std::chrono::steady_clock::now() + kPatience;
    while (LaunchTiles::isDecoded(entry) && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(LaunchTiles::isDecoded(entry));
}

} // namespace
} // namespace Testing
