#include "MapScreenFixture.h"

#include "KTCore/event/EventListener.h"

namespace Testing {
namespace {

using KTNav::NightMode;
using testing::ElementsAre;
using MapModes = MapScreenFixture;

TEST_F(MapModes, TheSwitchesDecideWhichModesAreValidAndWhichStandsIn) {
    launch();
    const struct {
        bool bing, decarta, perspective, traffic, onlyTraffic, forced;
        std::vector<int> valid;
        int standIn;
    } cases[] = {
        {false, false, false, false, false, false, {}, 12},
        {true, false, true, false, false, false, {2, 1, 0, 9}, 9},
        {true, false, false, true, false, false, {11, 2, 1, 0}, 0},
        {true, false, false, true, false, true, {12, 2, 1, 0}, 0},
        {false, true, true, false, false, true, {3, 10, 4}, 4},
        {true, false, true, false, true, true, {12}, 12},
    };
    for (const auto& row : cases) {
        MapModeManager manager;
        manager.setAllowBingModes(row.bing);
        manager.setAllowDecartaModes(row.decarta);
        manager.setAllow3DModes(row.perspective);
        manager.setAllowTrafficModes(row.traffic);
        manager.setRequireTraffic(row.onlyTraffic);
        manager.setRequireTraffic(false);
        manager.setForceDecartaTrafficMode(row.forced);
        std::vector<int> valid;
        for (const MapMode* mode : manager.validModes()) {
            valid.push_back(mode->modeEnum());
        }
        EXPECT_EQ(valid, row.valid);
        EXPECT_EQ(manager.validModeWithPreference(manager.modeForEnum(-1))->modeEnum(), row.standIn);
    }
}

TEST_F(MapModes, TheStoredModeIsUsedWhereItIsValid) {
    open();
    const std::pair<int, int> storedAndShown[] = {{-1, Mode::BingRoad},
                                                  {Mode::BingHybrid, Mode::BingHybrid},
                                                  {Mode::DecartaRoad, Mode::BingRoad},
                                                  {Mode::BingTraffic, Mode::DecartaTraffic},
                                                  {Mode::Bing3D, Mode::Bing3D}};
    for (const auto& [stored, shown] : storedAndShown) {
        PrefsManager::set(PrefIntegerName::BingMapStyle, stored);
        screen->setupMapModes();
        EXPECT_EQ(mode(), shown) << stored;
    }

    open(KTUI::Edition::Phone, false, [](PlainMapScreen& traffic) { traffic.m_isTrafficView = true; });
    EXPECT_EQ(mode(), Mode::DecartaTraffic);
    EXPECT_EQ(map().zoom(), PrefsManager::get(PrefIntegerName::MapZoomTraffic));
}

TEST_F(MapModes, GuidanceBringsItsProvidersMapsAndZoomsIn) {
    open();
    map().setZoom(12);
    guide(attemptTo({destinationAt(SampleTown::kMuseum)}));
    EXPECT_EQ(mode(), Mode::Decarta3D);
    EXPECT_FALSE(screen->verifyMapOrintation(MapOrientationNorthUp, true));
    EXPECT_TRUE(screen->verifyMapOrintation(MapOrientationCourseUp, true));
    const int zoom3D = map().zoom3D();
    ui.tap("zoomOutButton");
    EXPECT_EQ(map().zoom3D(), zoom3D - 1);

    choose("Road");
    EXPECT_EQ(mode(), Mode::DecartaRoad);
    EXPECT_EQ(map().zoom(), 15);
    EXPECT_TRUE(screen->verifyMapOrintation(MapOrientationNorthUp, false));
    EXPECT_FALSE(screen->verifyMapOrintation(MapOrientationCourseUp, false));
    EXPECT_FALSE(screen->verifyMapOrintation(MapOrientationMagnetic, true));
    EXPECT_FALSE(screen->verifyMapOrintation(MapOrientationEnd, true));

    guidance().stopGuidance();
    EXPECT_EQ(mode(), Mode::BingRoad);
    EXPECT_FALSE(map().hasRoute());
    EXPECT_FALSE(ui.has("marker_end.png"));
}

TEST_F(MapModes, EveryModeCreditsTheMapDataByDayAndNight) {
    // Every mode draws the same map data, road, photograph, traffic or perspective, on a route or off it.
    for (const KTUI::Edition edition : {KTUI::Edition::Tablet, KTUI::Edition::Phone}) {
        open(edition, false);
        SCOPED_TRACE(flow().isTablet() ? "tablet" : "phone");
        for (const bool guiding : {false, true}) {
            if (guiding) {
                guide(attemptTo({destinationAt(SampleTown::kMuseum)}));
            }
            for (const int night : {NIGHT_MODE_OFF, NIGHT_MODE_ON}) {
                PrefsManager::set(PrefIntegerName::NightMode, night);
                for (const MapMode* shown : screen->m_mapModeManager.validModes()) {
                    screen->setupMap(shown->modeEnum());
                    ASSERT_EQ(mode(), shown->modeEnum());
                    EXPECT_TRUE(ui.has("bingLogo"))
                        << shown->descriptor() << (guiding ? " on a route" : "") << (night ? " at night" : "");
                }
            }
        }
        screen->setupMap(Mode::DecartaRoad);
        awaitTiles();
        ui.screenshot(std::string("map-credit-route-night-") + (flow().isTablet() ? "tablet" : "phone"));
    }
}

TEST_F(MapModes, TheMenuChoosesClosesOnAnyOtherTouchAndServesAHeadUnit) {
    open();
    const auto menu = ui.find<MapOptionsView>("mapOptionsView");
    menu->setBroadcastStateChanges(true);
    std::vector<long> announced;
    KTCore::EventListener listener;
    listener.on(EVENT_MAP_OPTIONS_MENU, [&](long isOpen, long) { announced.push_back(isOpen); });

    choose("Aerial");
    EXPECT_EQ(map().getStyle(), KTNav::MapStyle::Aerial);
    screen->toggleMapOptionsMenu();
    EXPECT_TRUE(ui.find<KTUI::Button>("Aerial")->isSelected());
    ui.tapAt({100, 400});
    EXPECT_FALSE(ui.has("Aerial"));
    // The desktop's Escape closes it as well, and only while it is open.
    screen->toggleMapOptionsMenu();
    ui.press(KTUI::Key::Escape);
    EXPECT_FALSE(ui.has("Aerial"));
    EXPECT_THAT(announced, ElementsAre(1, 0, 1, 0, 1, 0));

    const auto touchOn = [&](const std::string& name) {
        const auto view = ui.find(name);
        return std::vector{KTUI::Touch{.location = view->convertTo(view->bounds().center(), nullptr)}};
    };
    menu->externalTouchesEnded(touchOn("mapOptionsView"));
    menu->externalTouchesEnded(touchOn("Traffic"));
    EXPECT_EQ(mode(), Mode::DecartaTraffic);

    lookAtEverywhere("map-options", [&] { ui.tap("mapOptionsView"); });
}

TEST_F(MapModes, TheKeysOpenTheMenuFromItsButtonAndChoose) {
    open(KTUI::Edition::Phone, false);
    const auto menu = ui.find<MapOptionsView>("mapOptionsView");
    KTUI::Window& window = ui.window();
    const auto tabTo = [&](const std::function<bool(const KTUI::Control&)>& wanted) {
        constexpr int kMostTabs = 20;
        for (int tab = 0; tab < kMostTabs; ++tab) {
            ui.press(KTUI::Key::Tab);
            if (const KTUI::Control* focused = window.focusedControl(); focused && wanted(*focused)) {
                return true;
            }
        }
        return false;
    };
    const auto space = [&] {
        window.sendKey({KTUI::Key::None, " "});
        ui.settle();
    };
    ASSERT_TRUE(tabTo([&](const KTUI::Control& focused) { return focused.isDescendantOf(menu.get()); }))
        << "Tab passes the button of the menu of map modes";
    const KTUI::Control& button = *window.focusedControl();
    EXPECT_EQ(window.toolTipAt(button.convertTo(button.bounds().center(), nullptr)), "Layers");

    const auto isItem = [&](const KTUI::Control* control) {
        return control && control != &button && control->isDescendantOf(menu.get());
    };
    space();
    ASSERT_TRUE(menu->menuIsOpen());
    const KTUI::Control* chosen = window.focusedControl();
    ASSERT_TRUE(isItem(chosen)) << "the keys go to the item that is chosen";
    EXPECT_TRUE(static_cast<const KTUI::Button*>(chosen)->isSelected());
    const KTUI::KeyEvent tab{KTUI::Key::Tab}, shiftTab{KTUI::Key::Tab, {}, true};
    for (const auto& [forth, back] : {std::pair{tab, shiftTab}, {KTUI::KeyEvent{KTUI::Key::Down}, {KTUI::Key::Up}}}) {
        window.sendKey(forth);
        EXPECT_TRUE(isItem(window.focusedControl()) && window.focusedControl() != chosen) << "Tab and Down walk it";
        window.sendKey(back);
        EXPECT_EQ(window.focusedControl(), chosen) << "and Shift+Tab and Up walk back";
    }
    constexpr int kMostItems = 8;
    for (int step = 0; step < kMostItems; ++step) {
        ui.press(KTUI::Key::Tab);
        EXPECT_TRUE(isItem(window.focusedControl())) << "Tab stays in the open menu";
    }
    ui.press(KTUI::Key::Escape);
    EXPECT_FALSE(menu->menuIsOpen());
    EXPECT_EQ(window.focusedControl(), &button) << "Escape gives the keys back to the button";

    space();
    const auto aerial = ui.find<KTUI::Button>("Aerial");
    ASSERT_TRUE(tabTo([&](const KTUI::Control& focused) { return &focused == aerial.get(); }));
    space();
    EXPECT_EQ(map().getStyle(), KTNav::MapStyle::Aerial);
    EXPECT_FALSE(menu->menuIsOpen());
    EXPECT_EQ(window.focusedControl(), &button) << "a choice gives the keys back to the button";

    ui.tap("mapOptionsView");
    ASSERT_TRUE(menu->menuIsOpen());
    EXPECT_FALSE(window.focusedControl()) << "a touch leaves the keys where they were";
    ui.press(KTUI::Key::Escape);
    EXPECT_FALSE(window.focusedControl());
}

TEST_F(MapModes, TheArrowsMoveTheThreeDimensionalMapByAQuarterOfWhatItShows) {
    open(KTUI::Edition::Phone, true);
    guide(attemptTo({destinationAt(SampleTown::kMuseum)}));
    ASSERT_TRUE(map().is3D());
    const struct {
        const char* zoom;
        float heading;
        KTUI::Key key;
        KTUI::Point move;
    } cases[] = {
        {"", 0, KTUI::Key::Left, {0.25, 0}},    {"+", 0, KTUI::Key::Left, {0.25, 0}},
        {"-", 0, KTUI::Key::Right, {-0.25, 0}}, {"-", 90, KTUI::Key::Left, {0.25, 0}},
        {"", 200, KTUI::Key::Up, {0, 0.25}},
    };
    for (const auto& row : cases) {
        ui.window().sendKey({KTUI::Key::None, row.zoom});
        map().setHeading(row.heading, false);
        ui.settle();
        const KTNav::GeoPoint before = map().centerPoint();
        const KTCore::Vector2i from = map().worldToViewRotated(before);
        ui.press(row.key);
        ui.settle();
        // The new centre is the point that was drawn a quarter of the view away.
        const KTNav::GeoPoint after = map().centerPoint();
        map().setCenterPoint(before);
        ui.settle();
        const KTCore::Vector2i to = map().worldToViewRotated(after);
        SCOPED_TRACE(testing::Message() << "zoom " << map().zoom3D() << ", heading " << row.heading);
        constexpr float kAllowedShare = 0.03F;
        EXPECT_NEAR((from.x - to.x) / map().width(), row.move.x, kAllowedShare);
        EXPECT_NEAR((from.y - to.y) / map().height(), row.move.y, kAllowedShare);
    }
}

TEST_F(MapModes, TheMapIsDarkUntilTheSunRises) {
    constexpr int kMinuteMs = 60 * 1000;
    open();
    flow().back();
    PrefsManager::set(PrefIntegerName::NightMode, NIGHT_MODE_AUTOMATIC);
    push(screen);
    EXPECT_EQ(map().nightMode(), NightMode::Inverted);
    settle();
    ui.screenshot("map-night");
    EXPECT_LT(ui.pixel({300, 300}).green, 0.4);
    choose("Hybrid");
    EXPECT_EQ(map().nightMode(), NightMode::HalfBrightness);
    settle();

    advance(40 * kMinuteMs);
    EXPECT_TRUE(screen->m_useNightAssets);
    advance(20 * kMinuteMs);
    EXPECT_EQ(map().nightMode(), NightMode::None);
}

TEST_F(MapModes, FollowsTheSunOnceAutomaticIsChosenWhileItIsShown) {
    constexpr int kHourMs = 60 * 60 * 1000;
    open();
    PrefsManager::set(PrefIntegerName::NightMode, NIGHT_MODE_AUTOMATIC);
    EXPECT_EQ(map().nightMode(), NightMode::Inverted);
    advance(kHourMs);
    EXPECT_EQ(map().nightMode(), NightMode::None);
    EXPECT_FALSE(screen->m_useNightAssets);
}

TEST_F(MapModes, TheConfigurationCanKeepBingsMapsBright) {
    configure("bing", "allownightmode", "false");
    open();
    PrefsManager::set(PrefIntegerName::NightMode, NIGHT_MODE_ON);
    EXPECT_EQ(map().nightMode(), NightMode::None);
    choose("Traffic");
    EXPECT_EQ(map().nightMode(), NightMode::Inverted);
}

} // namespace
} // namespace Testing
