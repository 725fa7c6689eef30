#include "PerspectiveFixture.h"

#include "KTCore/stream/MemoryStream.h"
#include "KTMap/perspective/GroundTiles.h"
#include "KTMap/style/StyleDictionaries.h"
#include "KTNav/tiles/TiledMapManager.h"
#include "KTPlatform/Device.h"
#include "KTUI/Canvas.h"
#include "tests/support/nav/RouteBuilder.h"

#include <algorithm>
#include <map>

namespace Testing {
namespace {

using namespace KTNav;
using namespace testing;
using KTCore::Image;
using KTCore::Vector2i;
using KTUI::Color;

constexpr float kWest = 270;
/// What 16-bit tiles and filtering may change.
constexpr float kSameColor = 0.06f;

bool isRouteBlue(Color color) {
    return color.blue > 0.75f && color.red < 0.45f;
}

class PerspectiveView : public PerspectiveFixture {
protected:
    KTCore::ObjectRef<Image> tileImage(const Vector2i& tile) {
        KTCore::Stream* stream = nullptr;
        TiledMapManager::fetchTile(view().tiledMapView(), tile.x, tile.y, view().getZoom(), true, &stream, nullptr,
                                   nullptr);
        return KTCore::adoptRef(Image::create(KTCore::adoptRef(stream).get()));
    }

    /// What the provider's tile shows at a point, unless that is close to an edge between colours.
    std::optional<Color> plainTileColor(const GeoPoint& point) {
        constexpr int kReach = 3;
        TiledMapView& tiles = *view().tiledMapView();
        const int zoom = tiles.getZoom();
        const Vector2i tile = tiles.tileAt(point, zoom);
        const int x = tiles.convertLonToPixelX(point.getLongitude(),
                                               tiles.convertXToLon(tiles.convertTileXToX(tile.x, zoom)), zoom);
        const int y = tiles.convertLatToPixelY(point.getLatitude(),
                                               tiles.convertYToLat(tiles.convertTileYToY(tile.y, zoom)), zoom);
        const auto image = tileImage(tile);
        if (std::min(x, y) < kReach || std::max(x, y) >= image->getWidth() - kReach) {
            return std::nullopt;
        }
        for (int row = y - kReach; row <= y + kReach; ++row) {
            for (int column = x - kReach; column <= x + kReach; ++column) {
                if (image->getPixel(column, row) != image->getPixel(x, y)) {
                    return std::nullopt;
                }
            }
        }
        return Color::rgba(image->getPixel(x, y).getRaw());
    }
};

TEST_F(PerspectiveView, APointProjectsToWhereItsTileShowsIt) {
    for (const Context::Type provider : {kDDS, kBing}) {
        showMap(provider);
        map->setStyle(MapStyle::Perspective, provider, false);
        standAt(kTownCentre, 30);
        map->setIndicatorPoint({});
        map->animationTic();
        const KTUI::Bitmap screen = ui.window().snapshot().bitmap();

        std::set<float> blues;
        for (int heading = 0; heading < 80; heading += 8) {
            for (int metres = 10; metres < 70; metres += 6) {
                const GeoPoint point = travel(kTownCentre, heading, metres);
                if (const auto expected = plainTileColor(point)) {
                    const Vector2i place = map->worldToView(point);
                    EXPECT_LT(difference(screen.colorAt(place.x, place.y), *expected), kSameColor / 2)
                        << heading << " degrees, " << metres << " m";
                    blues.insert(expected->blue);
                }
            }
        }
        EXPECT_GE(blues.size(), 2u);
    }
}

TEST_F(PerspectiveView, TheWindowShowsTheWholeFrameWhetherReadStraightOntoItOrCopied) {
    const KTUI::Rect window = ui.window().bounds();
    // A map as wide as the window is read onto it; a narrower one is copied from its picture.
    for (const float left : {0.0F, window.width / 4}) {
        map->setFrame({left, 0, window.width - left, window.height});
        standAt(kTownCentre, kWest);
        const KTUI::Bitmap screen = ui.window().snapshot().bitmap();
        const Image& frame = *view().surface()->picture();
        ASSERT_EQ(frame.getWidth(), static_cast<int>(window.width - left));
        for (const auto& [x, y] : {std::pair{0, 0},
                                   {frame.getWidth() / 2, frame.getHeight() / 3},
                                   {frame.getWidth() - 1, frame.getHeight() - 1}}) {
            EXPECT_EQ(screen.colorAt(static_cast<int>(left) + x, y), Color::rgba(frame.getPixel(x, y).getRaw()))
                << left << ": " << x << ", " << y;
        }
    }
}

TEST_F(PerspectiveView, AFrameIsDrawnOnlyWhenSomethingOnItChanges) {
    const auto route = calculate(SampleTown::kShortTrip);
    const auto ticksRepaint = [this] {
        map->animationTic();
        return !ui.window().takeDamage().empty();
    };
    // Labels find their places over the first frames after a move.
    const auto settles = [&] {
        constexpr int kSettlingFrames = 3;
        for (int frame = 0; frame < kSettlingFrames; ++frame) {
            if (!ticksRepaint()) {
                return true;
            }
        }
        return false;
    };
    approach(route, 1, 100);
    ui.window().takeDamage();
    EXPECT_FALSE(ticksRepaint()) << "standing still";
    EXPECT_FALSE(ticksRepaint()) << "standing still";

    const GeoPoint car = map->centerPoint();
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"the car turns", [&] { map->setIndicatorRotation(1); }},
        {"the map turns", [&] { map->setHeading(1, false); }},
        {"the map moves", [&] { map->setCenterPoint(travel(car, 0, 3)); }},
        {"the arrow goes", [&] { map->setManeuver(nullptr); }},
        {"the route goes", [&] { map->setRoute(nullptr); }},
        {"night falls", [&] { useStyle(true); }},
    };
    for (const auto& [change, make] : changes) {
        make();
        EXPECT_TRUE(ticksRepaint()) << change;
        EXPECT_TRUE(settles()) << "after " << change;
        EXPECT_FALSE(ticksRepaint()) << "after " << change;
    }

    // Tiles that arrive while the car stands are shown.
    map->setCenterPoint(travel(car, 90, 2000));
    map->animationTic();
    const KTUI::Bitmap withoutTiles = ui.window().snapshot().bitmap();
    ui.window().takeDamage();
    settle();
    EXPECT_TRUE(ticksRepaint()) << "tiles arrived";
    EXPECT_NE(ui.window().snapshot().bitmap().rgba, withoutTiles.rgba);
}

TEST_F(PerspectiveView, GroundThatTheMapTurnedAwayFromLooksAsBeforeWhenItTurnsBack) {
    const auto tilesThatLetGo = [this] {
        TiledMapView& tiles = *view().tiledMapView();
        int count = 0;
        for (int column = 0; column < tiles.getGridSize().x; ++column) {
            for (int row = 0; row < tiles.getGridSize().y; ++row) {
                const auto* tile = static_cast<const KTRender3D::Texture*>(tiles.getTile(column, row)->object);
                count += tile && tile->hasLetGoOfPixels() ? 1 : 0;
            }
        }
        return count;
    };
    standAt(kTownCentre, kWest);
    const KTUI::Bitmap west = ui.window().snapshot().bitmap();
    standAt(kTownCentre, kWest - 180);
    for (int frame = 0; frame < KTRender3D::Texture::kFramesLeftOutBeforeLettingGo; ++frame) {
        map->animationTic();
    }
    EXPECT_GT(tilesThatLetGo(), 0);

    standAt(kTownCentre, kWest);
    EXPECT_EQ(ui.window().snapshot().bitmap().rgba, west.rgba);
}

TEST_F(PerspectiveView, TheRouteLiesOnItsRoadWithTheArrowAtItsTurnAndTheCarAtTheBottom) {
    const auto route = calculate(SampleTown::kShortTrip);
    approach(route, 1, 100);
    const GeoPoint car = map->centerPoint();
    const GeoPoint onMainStreet = travel(car, kWest, 40);

    EXPECT_NEAR(map->worldToView(car).x, map->width() / 2, 3);
    EXPECT_GT(map->worldToView(car).y, map->height() * 0.75);
    EXPECT_LT(difference(colorAt(car), KTUI::Theme::kAccent), kSameColor);
    EXPECT_TRUE(isRouteBlue(colorAt(onMainStreet)));
    EXPECT_FALSE(isRouteBlue(colorAt(travel(onMainStreet, 0, 12))));
    EXPECT_FALSE(isRouteBlue(colorAt(travel(onMainStreet, 180, 12))));

    const GeoPoint inBroadway = travel(SampleTown::kCrossing.as<GeoPoint>(), 180, 12);
    EXPECT_LT(map->worldToView(inBroadway).x, map->width() / 2);
    EXPECT_EQ(colorAt(inBroadway), Color::white());
    map->setManeuver(nullptr);
    map->animationTic();
    EXPECT_TRUE(isRouteBlue(colorAt(inBroadway)));
}

TEST_F(PerspectiveView, TheCarIsDrawnOverTheFlagOfAStopThatItReaches) {
    const auto route = calculate({SampleTown::kCentre, SampleTown::kShortTrip.to}, {SampleTown::kCrossing});
    ASSERT_EQ(route->getWaypointCount(), 2);
    map->setRoute(route.get());
    const GeoPoint stop = route->getWaypoint(0).getPoint();
    for (const float heading : {kWest, 180.0F}) {
        SCOPED_TRACE(heading);
        standAt(stop, heading);
        EXPECT_LT(difference(colorAt(stop), KTUI::Theme::kAccent), kSameColor);
    }
}

TEST_F(PerspectiveView, ARouteTooWindingForOneFrameKeepsThePartAtTheCar) {
    // Hundreds of corners in view come before the straight that the car is on.
    Stretches stretches;
    for (int row = 0; row < 14; ++row) {
        for (int tooth = 0; tooth < 60; ++tooth) {
            stretches.push_back(toward((row % 2 == 0 ? 90 : 270) + (tooth % 2 == 0 ? 50 : -50), 12).bend());
        }
        stretches.push_back(south(20).bend());
    }
    stretches.push_back(south(200).bend());
    const auto winding = route(stretches, kTownCentre);
    map->setRoute(winding);
    standAt(travel(winding->getLastPoint(), 0, 60), 0);

    EXPECT_TRUE(isRouteBlue(colorAt(travel(map->centerPoint(), 0, 40))));
    EXPECT_LT(difference(ui.pixel({1, 1}), Color::rgb(0x6FAEE8)), kSameColor) << "the sky";
}

TEST_F(PerspectiveView, NightDarkensGroundAndSkyAlsoAfterMovingToAnExternalDisplay) {
    const GeoPoint ground = travel(kTownCentre, 45, 40);
    standAt(kTownCentre, 0);
    const Color day = colorAt(ground);
    // As light as it was dark, in the same hue.
    const float shift = 1 - std::max({day.red, day.green, day.blue}) - std::min({day.red, day.green, day.blue});
    const Color inverted{day.red + shift, day.green + shift, day.blue + shift, 1};

    useStyle(true);
    awaitPicture();
    EXPECT_LT(difference(colorAt(ground), inverted), kSameColor);
    EXPECT_LT(ui.pixel({1, 1}).green, 0.2f);

    map->setExternalDisplay(true);
    standAt(kTownCentre, kWest);
    EXPECT_LT(difference(colorAt(ground), inverted), 2 * kSameColor);
    EXPECT_THAT(drawnTexts(), Not(IsEmpty()));
}

TEST_F(PerspectiveView, ASignStaysPutUntilAPanelCoversItOrItsStreetIsLeftBehind) {
    const auto broadway = [this]() -> std::optional<Label> {
        for (const Label& label : drawnLabels()) {
            if (label.name.name == "Broadway") {
                return label;
            }
        }
        return std::nullopt;
    };
    const auto crossing = SampleTown::kCrossing.as<GeoPoint>();
    standAt(travel(crossing, 90, 120), kWest);
    const std::optional<Label> first = broadway();
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->point.getLongitude(), crossing.getLongitude(), 1e-4);
    const Color plate = ui.pixel({first->rect.min.x + 4, first->rect.center().y});
    EXPECT_LT(difference(plate, Color::rgb(0x2A3340)), kSameColor);

    standAt(travel(crossing, 90, 100), kWest);
    ASSERT_TRUE(broadway());
    EXPECT_EQ(broadway()->point, first->point);

    const KTCore::Bounds2f covered = broadway()->rect;
    map->excludedAreas().emplace_back(covered.min.x, covered.min.y, covered.width(), covered.height());
    awaitPicture();
    ASSERT_TRUE(broadway());
    EXPECT_FALSE(broadway()->rect.intersects(covered));

    standAt(travel(crossing, kWest, 200), kWest);
    EXPECT_THAT(renderer().labels().all(), Each(Field(&Label::name, Field(&Street::Name::name, Ne("Broadway")))));
}

TEST_F(PerspectiveView, APanelKeepsSignsOffAtEveryScreenScale) {
    const auto crossing = SampleTown::kCrossing.as<GeoPoint>();
    for (const KTUI::Edition edition : {KTUI::Edition::Tablet, KTUI::Edition::Phone}) {
        SCOPED_TRACE(edition == KTUI::Edition::Tablet ? "tablet" : "phone");
        constexpr int kScale = 2;
        map.reset();
        ui.restart({.edition = edition, .landscape = true});
        KTPlatform::Device::configure(edition, kScale);
        ui.window().setScale(float(kScale));
        showMap();
        standAt(travel(crossing, 90, 120), kWest);
        const std::vector<Label> before = drawnLabels();
        const auto sign =
            std::find_if(before.begin(), before.end(), [](const Label& label) { return !label.isShield(); });
        ASSERT_NE(sign, before.end());

        // Panels are placed in points, and labels in the pixels of the surface.
        const KTCore::Bounds2f covered = sign->rect;
        map->excludedAreas().emplace_back(covered.min.x / kScale, covered.min.y / kScale, covered.width() / kScale,
                                          covered.height() / kScale);
        awaitPicture();
        for (const Label& label : drawnLabels()) {
            EXPECT_TRUE(label.isShield() || !label.signRect.intersects(covered)) << label.name.name.c_str();
        }
    }
}

TEST_F(PerspectiveView, SignsTakeTheWindowsScaleAsTheRestOfTheMap) {
    const auto crossing = SampleTown::kCrossing.as<GeoPoint>();
    // The sizes of the labels, by name, in the pixels of the surface.
    const auto measure = [&](float windowScale, int artScale) {
        map.reset();
        ui.restart({.edition = KTUI::Edition::Tablet, .landscape = true});
        KTPlatform::Device::configure(KTUI::Edition::Tablet, artScale);
        ui.window().setScale(windowScale);
        showMap();
        standAt(travel(crossing, 90, 120), kWest);
        std::map<std::string, KTCore::Vector2f> sizes;
        for (const Label& label : drawnLabels()) {
            const KTCore::Bounds2f& rect = label.isShield() ? label.rect : label.signRect;
            const char* name = label.isShield() ? label.name.shieldText.c_str() : label.name.name.c_str();
            sizes[name] = {rect.width(), rect.height()};
        }
        return sizes;
    };
    // Glyphs hinted at another size do not grow exactly in step, and a text's measure is cut to whole pixels.
    constexpr float kHintingShare = 0.04F;
    constexpr float kWholePixels = 2;
    const auto slack = [](float length) { return kHintingShare * length + kWholePixels; };
    const std::map<std::string, KTCore::Vector2f> plain = measure(1, 1);
    ASSERT_FALSE(plain.empty());
    struct Screen {
        float windowScale;
        int artScale;
    };
    // A window smaller than the edition's screen, one between the art's steps, and a large one with the finer art.
    for (const Screen screen : {Screen{0.52F, 1}, Screen{1.4F, 1}, Screen{1.875F, 2}}) {
        SCOPED_TRACE(testing::Message() << "window at " << screen.windowScale);
        const std::map<std::string, KTCore::Vector2f> scaled = measure(screen.windowScale, screen.artScale);
        int compared = 0;
        for (const auto& [name, size] : plain) {
            const auto found = scaled.find(name);
            if (found == scaled.end()) {
                continue;
            }
            ++compared;
            const KTCore::Vector2f expected = size * screen.windowScale;
            EXPECT_NEAR(found->second.x, expected.x, slack(expected.x)) << name;
            EXPECT_NEAR(found->second.y, expected.y, slack(expected.y)) << name;
        }
        EXPECT_GT(compared, 0);
    }
}

TEST_F(PerspectiveView, ASignAtAScaleBetweenTheArtsStepsIsOfOnePiece) {
    const auto crossing = SampleTown::kCrossing.as<GeoPoint>();
    // Below the sign's top edge and above its text.
    constexpr float kBodyRow = 0.15F;
    // Clear of the rounded ends.
    constexpr float kEndShare = 0.25F;
    for (const float windowScale : {0.52F, 1.4F}) {
        SCOPED_TRACE(testing::Message() << "window at " << windowScale);
        map.reset();
        ui.restart({.edition = KTUI::Edition::Tablet, .landscape = true});
        ui.window().setScale(windowScale);
        showMap();
        standAt(travel(crossing, 90, 120), kWest);
        KTUI::Canvas canvas(ui.window().size(), windowScale);
        ui.window().paint(canvas, ui.window().bounds());
        const KTUI::Bitmap picture = canvas.bitmap();
        int signs = 0;
        for (const Label& label : drawnLabels()) {
            if (label.kind() != Label::Kind::NameSign) {
                continue;
            }
            ++signs;
            const KTCore::Bounds2f& sign = label.signRect;
            const int row = static_cast<int>(sign.min.y + kBodyRow * sign.height());
            const int first = std::max(0, static_cast<int>(sign.min.x + kEndShare * sign.height()));
            const int last = std::min(picture.width - 1, static_cast<int>(sign.max.x - kEndShare * sign.height()));
            const Color body = picture.colorAt(static_cast<int>(sign.center().x), row);
            for (int column = first; column <= last; ++column) {
                const Color found = picture.colorAt(column, row);
                EXPECT_NEAR(found.red, body.red, kSameColor) << label.name.name.c_str() << " at " << column;
                EXPECT_NEAR(found.blue, body.blue, kSameColor) << label.name.name.c_str() << " at " << column;
            }
        }
        EXPECT_GT(signs, 0);
    }
}

TEST_F(PerspectiveView, ASignIsNeverCutBySideAsTheMapNarrowsOrTurns) {
    const auto crossing = SampleTown::kCrossing.as<GeoPoint>();
    const KTUI::Rect window = ui.window().bounds();
    // Views in which cross streets' signs stood at a side of the wide map, or came to once it narrowed.
    struct Start {
        float heading;
        float metres;
    };
    for (const Start& start : {Start{180, 120}, Start{210, 40}, Start{300, 40}, Start{330, 250}}) {
        SCOPED_TRACE(testing::Message() << start.heading << " degrees, " << start.metres << " m");
        map->setFrame(window);
        standAt(travel(crossing, start.heading, start.metres), start.heading + 180);
        for (const float width : {window.width / 2, 512.0F, 400.0F}) {
            EXPECT_GT(narrowKeepingSignsWhole(width), 0U) << "at " << width;
        }
    }
}

TEST_F(PerspectiveView, ANameWiderThanItsSideOfTheStreetIsStillSignedOnANarrowMap) {
    // Long names on a phone's narrow map: a sign wider than the half of the map beside the street.
    constexpr float kLargeSignFont = 40;
    const KTCore::ObjectRef<KTCore::Dictionary> config = StyleDictionaries::newDayConfigWithExternal(false);
    config->setFloat("SignFontSize", kLargeSignFont);
    map->setConfig(config);
    const auto crossing = SampleTown::kCrossing.as<GeoPoint>();
    standAt(travel(crossing, 90, 120), kWest);
    for (const float width : {360.0F, 320.0F}) {
        SCOPED_TRACE(testing::Message() << "at " << width);
        narrowKeepingSignsWhole(width);
        const float half = renderer().camera().viewBounds().width() / 2;
        const std::vector<Label> drawn = drawnLabels();
        const auto wide = std::find_if(drawn.begin(), drawn.end(), [half](const Label& label) {
            return label.kind() == Label::Kind::NameSign && label.signRect.width() > half;
        });
        ASSERT_NE(wide, drawn.end());
        // Slid towards the middle, it still points at its street.
        EXPECT_GT(wide->viewPoint.x, wide->signRect.min.x);
        EXPECT_LT(wide->viewPoint.x, wide->signRect.max.x);
    }
}

TEST_F(PerspectiveView, InAShortWindowTheCarKeepsItsPlaceAboveTheFoot) {
    // Where the car stands on the tablet's own screen, beside the turn list, as a share of the map's height.
    const auto carShare = [this](KTUI::Size size) {
        map->setFrame({0, 0, size.width, size.height});
        standAt(kTownCentre, 0);
        return map->worldToView(kTownCentre).y / size.height;
    };
    const float onTheTablet = carShare({512, 720});
    ASSERT_LT(onTheTablet, 0.9F);
    for (const KTUI::Size size : {KTUI::Size(400, 552), KTUI::Size(320, 436), KTUI::Size(480, 276)}) {
        EXPECT_NEAR(carShare(size), onTheTablet, 0.01F) << size.width << " x " << size.height;
    }
    EXPECT_NEAR(carShare({384, 976}), 0.75F, 0.01F) << "Upright it stands higher";
}

TEST_F(PerspectiveView, ADesktopsLargeWindowShowsTheSceneOfTheLargestScreenOnlySharper) {
    // Seeing further, the car would sink towards the middle and the ground end short of the sky.
    const auto carShare = [this](KTUI::Size size, float windowScale) {
        ui.window().setScale(windowScale);
        ui.window().resize(size);
        map->setFrame({0, 0, size.width, size.height});
        standAt(kTownCentre, 0);
        return map->worldToView(kTownCentre).y / size.height;
    };
    // The largest screen of a maximised window's shape that still sees as far as its size says.
    const float onTheLargest = carShare({1024, 540}, 1);
    ASSERT_LT(onTheLargest, 0.9F);
    const struct {
        KTUI::Size size;
        float windowScale;
    } windows[] = {{{1920, 1013}, 1}, {{3840, 2026}, 1}, {{1920, 1013}, 2}};
    for (const auto& window : windows) {
        EXPECT_NEAR(carShare(window.size, window.windowScale), onTheLargest, 0.01F)
            << window.size.width << " x " << window.size.height << " at " << window.windowScale;
    }
}

TEST_F(PerspectiveView, WithoutLabelsItShowsRoadTilesAndKeepsItsPlace) {
    standAt(kTownCentre, kWest);
    const int zoomMax = view().getZoomMax();
    map->setZoom3D(1);
    EXPECT_EQ(map->zoom3D(), zoomMax - 3);

    map->setStyle(MapStyle::Perspective, kDDS, false);
    awaitPicture();
    EXPECT_EQ(view().tiledMapView()->getStyle(), MapStyle::Road);
    EXPECT_EQ(view().centerPoint(), kTownCentre);
    EXPECT_EQ(map->zoom3D(), zoomMax - 3);
    EXPECT_THAT(drawnTexts(), IsEmpty());

    map->setConfig(KTCore::makeRef<KTCore::Dictionary>(KTCore::Dictionary{{"ZoomMax", "14"}, {"ZoomMin", "13"}}));
    EXPECT_EQ(view().getZoomMax(), 14);
    EXPECT_EQ(view().getZoomMin(), 13);
}

TEST_F(PerspectiveView, TheWheelAndThePlusAndMinusKeysStepTheZoomWithinItsRange) {
    standAt(kTownCentre, kWest);
    const int zoomMax = view().getZoomMax();
    map->setZoom3D(zoomMax - 1);
    const KTUI::Point middle = map->convertTo(map->bounds().center(), nullptr);
    // A notch away from the user zooms in; half a notch does nothing yet.
    ui.window().sendWheel(middle, {0, -60});
    EXPECT_EQ(map->zoom3D(), zoomMax);
    ui.window().sendWheel(middle, {0, -60});
    EXPECT_EQ(map->zoom3D(), zoomMax);
    ui.window().sendWheel(middle, {0, 30});
    EXPECT_EQ(map->zoom3D(), zoomMax);
    ui.window().sendWheel(middle, {0, 30});
    EXPECT_EQ(map->zoom3D(), zoomMax - 1);
    ui.window().sendKey({KTUI::Key::None, "-"});
    ui.window().sendKey({KTUI::Key::None, "-", false, true});
    EXPECT_EQ(map->zoom3D(), zoomMax - 3);
    ui.window().sendKey({KTUI::Key::None, "-"});
    EXPECT_EQ(map->zoom3D(), zoomMax - 3);
    ui.window().sendKey({KTUI::Key::None, "+"});
    EXPECT_EQ(map->zoom3D(), zoomMax - 2);
}

TEST_F(PerspectiveView, WithoutTilesOrAfterItsReleaseItDrawsNothingAndComesToNoHarm) {
    standAt(kTownCentre, 0);
    const int zoom = map->zoom3D();
    map->setStyle(MapStyle::Perspective, kInrix, true);
    map->animationTic();
    EXPECT_EQ(map->worldToView(kTownCentre), Vector2i());

    map->setStyle(MapStyle::Perspective, kDDS, true);
    map->animationTic();
    EXPECT_NE(map->worldToView(kTownCentre), Vector2i());

    // The tiles are still on their way.
    map->forceGLRelease();
    map->forceGLRelease();
    useStyle(true);
    awaitPicture();
    EXPECT_EQ(map->worldToView(kTownCentre), Vector2i());
    EXPECT_EQ(map->zoom3D(), zoom);
}

TEST_F(PerspectiveView, AStyleKeepsUnchangedSceneryAndFallsBackOnTheGenericShield) {
    const PerspectiveStyle& style = view().style();
    const TextureRef sky = style.horizonTexture.asset;
    const TextureRef fog = style.fogTexture.asset;
    const auto changed = StyleDictionaries::newDayConfigWithExternal(false);
    changed->remove("FogTexture");
    changed->setString("ShieldTypeUSRouteTexture", "missing.png");
    changed->setString("DefaultTileTexture", "missing.png");
    changed->setBool("ShowTraffic", true);
    map->setConfig(changed);

    EXPECT_EQ(style.horizonTexture.asset.get(), sky.get());
    EXPECT_EQ(style.fogTexture.asset.get(), fog.get());
    EXPECT_FALSE(style.defaultTileTexture.asset);
    EXPECT_EQ(style.shield(Street::Shield::USRoute).m_texture.get(),
              style.shield(Street::Shield::StateRoute).m_texture.get());
    EXPECT_NE(style.shield(Street::Shield::Interstate).m_texture.get(),
              style.shield(Street::Shield::StateRoute).m_texture.get());
    EXPECT_TRUE(view().tiledMapView()->isLayerEnabled(MapLayer::Traffic));
}

TEST_F(PerspectiveView, ANameIsDrawnAsANumberOnItsShieldOrElseInFull) {
    LabelTextures textures(view().style());
    const Street::Name interstate{.name = "Interstate 5", .shield = Street::Shield::Interstate, .shieldText = "5"};
    Street::Name business = interstate;
    business.flags = Street::Name::kFlagBusiness;
    Street::Name plain;
    plain.name = interstate.name;

    const LabelPictures shield = *textures.createLabel(interstate);
    EXPECT_EQ(textures.createLabel(business)->text.get(), shield.text.get());
    EXPECT_NE(textures.createLabel(business)->shield.get(), shield.shield.get());
    EXPECT_FALSE(textures.createLabel(plain)->shield);
    EXPECT_GT(textures.createLabel(plain)->text->getWidth(), 5 * shield.text->getWidth());
    EXPECT_FALSE(textures.createLabel({}));
}

TEST(GroundTile, NightChangesOnlyTheBaseAndABrokenLayerIsSkipped) {
    const auto streamOf = [](KTCore::Color color) {
        auto stream = KTCore::makeRef<KTCore::MemoryStream>();
        KTCore::adoptRef(Image::create(color, 3, 3, Image::R8G8B8A8))->serializeTo(stream);
        return stream;
    };
    const auto white = streamOf(KTCore::ColorWhite);
    const auto red = streamOf(KTCore::ColorRed);
    KTCore::MemoryStream broken("no image");
    const auto compose = [](KTCore::Stream* base, KTCore::Stream* traffic, NightMode mode) -> std::optional<int> {
        KTCore::Stream* layers[kMaxMapLayers] = {base, traffic};
        const auto image = composeGroundTile(0b11, layers, mode);
        return image ? std::optional(image->getBuffer()[16] | image->getBuffer()[17] << 8) : std::nullopt;
    };

    // Forest green stays a green, only dark.
    const auto forest = streamOf(KTCore::Color(0xB3, 0xDA, 0xA4));
    const int night = compose(forest, nullptr, NightMode::Inverted).value_or(0);
    EXPECT_NEAR(night >> 11, 0x34 >> 3, 1);
    EXPECT_NEAR((night >> 5) & 0x3F, 0x5B >> 2, 2);
    EXPECT_NEAR(night & 0x1F, 0x25 >> 3, 1);
    EXPECT_EQ(compose(white, &broken, NightMode::HalfBrightness), 0x7BEF);
    EXPECT_THAT(compose(white, red, NightMode::Inverted), Optional(AnyOf(0xF800, 0xF000)));
    EXPECT_EQ(compose(&broken, red, NightMode::None), std::nullopt);
}

TEST(GroundTile, AtNightStreetsAreTheFlatMapsGreyAndNamesKeepTheirDarkHalo) {
    // The day map's land, a white street, and below it a name in a halo of the same white.
    constexpr int kSide = 16;
    const auto day = KTCore::adoptRef(Image::create(KTCore::Color(0xF1, 0xEF, 0xE9), kSide, kSide, Image::R8G8B8A8));
    const auto fill = [&](int left, int top, int right, int bottom, KTCore::Color color) {
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                day->setPixel(x, y, color);
            }
        }
    };
    fill(0, 1, kSide, 3, KTCore::ColorWhite);
    fill(3, 9, 13, 15, KTCore::ColorWhite);
    fill(5, 11, 11, 13, KTCore::Color(0x2E, 0x32, 0x36));
    const auto groundAt = [](Image* image, NightMode mode, int x, int y) {
        auto stream = KTCore::makeRef<KTCore::MemoryStream>();
        image->serializeTo(stream);
        KTCore::Stream* layers[kMaxMapLayers] = {stream};
        const auto tile = composeGroundTile(mapLayerMask(MapLayer::Base), layers, mode);
        const unsigned char* pixel = tile->getBuffer() + sizeof(std::uint16_t) * (y * tile->getWidth() + x);
        return pixel[0] | pixel[1] << 8;
    };
    const auto plain = [&](KTCore::Color color) {
        return groundAt(KTCore::adoptRef(Image::create(color, 1, 1, Image::R8G8B8A8)), NightMode::None, 0, 0);
    };

    EXPECT_EQ(groundAt(day, NightMode::Inverted, 8, 2), plain(KTCore::Color(0x4A, 0x4A, 0x4A)));
    EXPECT_EQ(groundAt(day, NightMode::Inverted, 4, 10), plain(KTCore::Color(0, 0, 0)));
    EXPECT_EQ(groundAt(day, NightMode::Inverted, 8, 12), plain(KTCore::Color(0xC9, 0xCD, 0xD1)));
}

} // namespace
} // namespace Testing
