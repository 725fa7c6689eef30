#include "KTAudio/AudioManager.h"
#include "KTCore/event/EventManager.h"
#include "KTNav/KTNav.h"
#include "KTNav/NavEvents.h"
#include "app/stores/PrefsManager.h"
#include "app/tablet/navigation/RemainingTripView.h"
#include "app/tablet/navigation/SpeedSigns.h"
#include "app/tablet/navigation/StreetLanePanel.h"
#include "tests/support/ui/ColourFamily.h"
#include "tests/support/wholeapp/DrivingFixture.h"

#include <gmock/gmock.h>

namespace Testing {
namespace {

using namespace SampleTown;
using KTNav::GeoPoint;
using KTNav::Maneuver;
using KTUI::Rect;
using Screen = NavigationViewController_ipad;
using testing::ElementsAre;
using testing::HasSubstr;

class NavigationScreen : public DrivingFixture {
protected:
    void showMap() {
        startByDay();
        ui.tap("mapButton");
    }

    void guideShortTrip() {
        guide(attemptTo({destinationAt(kShortTrip.to)}));
        ui.settle();
    }

    void chooseMode(int mode) {
        ui.tap("middleBarMap_mapOptionsButton");
        ui.tapAt(centreOf(MapModeManager().modeForEnum(mode)->descriptor()));
    }

    KTUI::Point centreOf(const std::string& name) {
        const auto view = ui.find(name);
        return view->convertTo(view->bounds().center(), nullptr);
    }

    int selectedRow() { return ui.find<KTUI::TableView>("table")->selectedRow(); }

    /// Guides the short trip from the plain map, and gives the plain map's style.
    std::string guideShortTripFromThePlainMap() {
        showMap();
        const std::string plainMode = active<Screen>()->mapMode()->descriptor();
        guidance().startGuidance(attemptTo({destinationAt(kShortTrip.to)}));
        withoutFrames([this] { ui.waitUntilGone("Calculating Route"); });
        EXPECT_TRUE(map().hasRoute());
        return plainMode;
    }

    /// Nothing of the trip before stands on the screen: no route, the plain map's style, and no turns.
    void expectNothingOfTheTripBefore(const std::string& plainMode, const std::string& how = {}) {
        EXPECT_FALSE(map().hasRoute()) << how;
        EXPECT_EQ(active<Screen>()->mapMode()->descriptor(), plainMode) << how << ": the style kept for a route";
        EXPECT_FALSE(ui.has("table") && ui.find<KTUI::TableView>("table")->numberOfRows() > 0)
            << how << ": the turns of the trip before";
    }
};

TEST(SpeedWarning, IsYellowForFiveUnitsAndThenRed) {
    using enum SpeedSigns::Warning;
    EXPECT_EQ(SpeedSigns::warningFor(50, 50), None);
    EXPECT_EQ(SpeedSigns::warningFor(51, 50), Yellow);
    EXPECT_EQ(SpeedSigns::warningFor(55, 50), Yellow);
    EXPECT_EQ(SpeedSigns::warningFor(56, 50), Red);
    EXPECT_EQ(SpeedSigns::warningFor(56, 0), None);
}

TEST(Lanes, OnlyThoseBeyondTheValidOnesTurnToo) {
    const auto maneuver = KTCore::makeRef<Maneuver>();
    maneuver->set_lane_count(4);
    maneuver->set_lane_mask(0b0110);
    const auto lanesOf = [&](Maneuver::Type type) {
        maneuver->setType(type);
        return StreetLanePanel::laneImagesFor(*maneuver);
    };
    EXPECT_THAT(lanesOf(Maneuver::Type::TurnLeft),
                ElementsAre("lane_left.png", "lane_left_on.png", "lane_left_on.png", "lane_straight.png"));
    EXPECT_THAT(lanesOf(Maneuver::Type::KeepRight),
                ElementsAre("lane_straight.png", "lane_right_on.png", "lane_right_on.png", "lane_right.png"));
    EXPECT_THAT(lanesOf(Maneuver::Type::Continue),
                ElementsAre("lane_straight.png", "lane_straight_on.png", "lane_straight_on.png", "lane_straight.png"));
}

TEST_F(NavigationScreen, ThePanesFollowThePreferencesAndKeepTheCurrentManeuver) {
    startByDay();
    guideShortTrip();
    const std::shared_ptr<RemainingTripView> remaining = ui.find<RemainingTripView>("remainingView");
    EXPECT_EQ(ui.text("timeRemainingTitle"), "Arrival");
    // Standing still, the receiver knows no direction, which is not north.
    EXPECT_EQ(ui.text("heading"), "---");
    driveFor(3);
    EXPECT_EQ(ui.text("timeRemainingTitle"), "Time Left");
    EXPECT_NE(ui.text("heading"), "---");
    EXPECT_EQ(ui.find("maneuverPane")->frame(), Rect(512, 0, 512, 360));
    EXPECT_EQ(ui.find("maneuverListPane")->frame(), Rect(512, 360, 512, 360));

    // A tap on the list neither moves the selection nor brings back the distance of the whole stretch.
    const std::string distance = ui.text("maneuverDistanceString");
    ui.tap(ui.find<KTUI::TableView>("table")->cellAt(2));
    advance(400);
    EXPECT_EQ(selectedRow(), 1);
    EXPECT_EQ(ui.text("maneuverDistanceString"), distance);
    PrefsManager::set(PrefBooleanName::ManeuverListFirstOnTop, true);
    driveToSee("Next: Arrive at");
    EXPECT_EQ(selectedRow(), 2);

    KTNav::setUnitSystem(KTNav::GeoMath::UnitSystem::Metric);
    PrefsManager::set(PrefBooleanName::ShowCurrentSpeed, false);
    driveFor(2);
    EXPECT_THAT(ui.text("maneuverDistanceString"), HasSubstr("meters"));
    EXPECT_EQ(ui.text("speedLimitLabel"), std::to_string(guidance().speedLimitKPH()));

    ui.tap("collapseButton");
    EXPECT_FALSE(ui.has("maneuverListPane"));
    EXPECT_TRUE(ui.has("compactNav"));
    EXPECT_EQ(ui.find("mapViewContainer")->width(), 1024);
    EXPECT_TRUE(PrefsManager::get(PrefBooleanName::ManeuverPaneIsCollapsed));

    // Without fixes the numbers are no longer known.
    withoutFrames([this] { ui.waitUntil([this] { return ui.text("speedLimitLabel") == "-"; }); });

    // Stopped short of the destination, the trip has no time left to count down.
    ASSERT_TRUE(remaining->isCycling());
    ui.tap("navButton");
    ui.tap("Stop Nav");
    EXPECT_FALSE(remaining->isCycling());
}

TEST_F(NavigationScreen, TheRingOfTheSideTabGoesRoundItsArtRatherThanItsTouchTarget) {
    // The tab's picture is clear to the left of this, where the touch target is wider than the art.
    constexpr float kArtLeft = 16;
    constexpr float kBesideArt = 8;
    startByDay();
    guideShortTrip();
    const auto tab = ui.find<KTUI::Button>("collapseButton");
    ui.window().focusControl(tab);
    const Rect art = tab->convertTo(tab->bounds(), nullptr).inset({0, kArtLeft, 0, 0});
    const auto isRing = [this](KTUI::Point point) { return ui.pixel(point) == KTUI::Theme::kText; };
    // Along the top edge: over the art, and not over the clear part beside it.
    EXPECT_TRUE(isRing({art.x + art.width / 2, art.y + 1}));
    EXPECT_FALSE(isRing({art.x - kBesideArt, art.y + 1}));
}

TEST_F(NavigationScreen, TheSpeedSignsTakeANewUnitAtOnce) {
    using enum KTNav::GeoMath::UnitSystem;
    // 39.4 mph, or 63.4 km/h, where the limit is 35 mph, or 56 km/h: the five units of the yellow band are wider in
    // miles, so the warning differs with the unit.
    constexpr double kMetresPerSecond = 17.6;
    startByDay(kFreewayTrip.from);
    guide(attemptTo({destinationAt(kFreewayTrip.to)}));
    driveFor(4, kMetresPerSecond);
    const auto signs = ui.find<SpeedSigns>("speedSigns");
    const struct {
        KTNav::GeoMath::UnitSystem system;
        const char* speed;
        const char* limit;
        SpeedSigns::Warning warning;
    } rows[] = {{Metric, "63", "56", SpeedSigns::Warning::Red}, {Imperial, "39", "35", SpeedSigns::Warning::Yellow}};
    for (const auto& row : rows) {
        // No fix comes between the change and the look; the signs name no unit, and an old number passes for a new one.
        KTNav::setUnitSystem(row.system);
        EXPECT_EQ(ui.text("currentSpeedLabel2"), row.speed);
        EXPECT_EQ(ui.text("speedLimitLabel2"), row.limit);
        EXPECT_EQ(signs->warning(), row.warning);
    }
}

TEST_F(NavigationScreen, TheStreetSignNeverStandsEmpty) {
    using KTNav::Street;
    startByDay();
    guideShortTrip();
    driveFor(2);
    const auto panel = ui.find<StreetLanePanel>("streetSignLaneAssistContainer");
    const auto announce = [this](const Street& street) {
        KTCore::EventManager::broadcastEvent(KTNav::EVENT_STREET_CHANGED, KTCore::toParam(&street));
        ui.settle();
    };
    // An exit is known by its number alone until the map names the road beyond it; the number is not the street's.
    const auto exit = KTCore::makeRef<Street>();
    exit->setExitNumber("14");
    announce(*exit);
    EXPECT_FALSE(panel->showsStreet());

    exit->addName("I-28", Street::Direction::East, Street::Shield::Interstate, "28");
    announce(*exit);
    EXPECT_TRUE(panel->showsStreet());
    // A lone shield stands without a plate.
    EXPECT_FALSE(ui.has("currentStreetSignBackgroundImage"));
}

TEST_F(NavigationScreen, TheSplitScreenFillsADesktopWindowThatIsGivenANewShapeWhileGuiding) {
    startByDay();
    guideShortTrip();
    driveFor(1);
    // As a desktop window of 800 by 480 holds the tablet's screen, and back again.
    for (const KTUI::Size size : {KTUI::Size(1280, 768), KTUI::Size(1024, 768)}) {
        SCOPED_TRACE(size.width);
        ASSERT_TRUE(ui.window().resize(size));
        ui.settle();
        const KTUI::Rect screen = ui.find("mapViewContainer")->superview()->bounds();
        ASSERT_EQ(screen.width, size.width);
        const float half = size.width / 2;
        const float middle = screen.height / 2;
        EXPECT_EQ(ui.find("mapViewContainer")->frame(), Rect(0, 0, half, screen.height));
        EXPECT_EQ(ui.find("maneuverPane")->frame(), Rect(half, 0, half, middle));
        EXPECT_EQ(ui.find("maneuverListPane")->frame(), Rect(half, middle, half, middle));
        EXPECT_EQ(ui.find("table")->width(), half);
    }
}

TEST_F(NavigationScreen, TheTurnListIsDarkWithLightTextAtNight) {
    startByDay();
    guideShortTrip();
    const auto table = ui.find<KTUI::TableView>("table");
    const auto lightness = [](KTUI::Color colour) { return (colour.red + colour.green + colour.blue) / 3; };
    // Of the strip at the end of the last row, and of the lightest and the darkest text of the rows.
    const auto looks = [&] {
        const Rect row = table->rectForRow(table->numberOfRows() - 1);
        const float strip = lightness(ui.pixel(table->convertTo(KTUI::Point(row.right() - 12, row.y + 4), nullptr)));
        float lightest = 0;
        float darkest = 1;
        for (const auto& cell : table->visibleCells<KTUI::TableCell>()) {
            for (const auto& view : cell->contentView()->subviews()) {
                if (const auto label = std::dynamic_pointer_cast<KTUI::Label>(view)) {
                    lightest = std::max(lightest, lightness(label->textColor()));
                    darkest = std::min(darkest, lightness(label->textColor()));
                }
            }
        }
        return std::tuple(strip, lightest, darkest);
    };
    const auto [dayStrip, dayLightestText, dayDarkestText] = looks();
    EXPECT_GT(dayStrip, 0.8F);
    EXPECT_LT(dayLightestText, 0.2F);
    ui.screenshot("turn-list-day");

    setNight(true);
    ui.settle();
    const auto [nightStrip, nightLightestText, nightDarkestText] = looks();
    EXPECT_LT(nightStrip, 0.2F);
    EXPECT_GT(nightDarkestText, 0.6F);
    ui.screenshot("turn-list-night");
}

TEST_F(NavigationScreen, AShortTurnListReadsAsOnePanelBeneathTheManeuverPane) {
    startByDay();
    guideShortTrip();
    const auto pane = ui.find("maneuverListPane");
    const auto table = ui.find<KTUI::TableView>("table");
    const struct {
        bool firstOnTop;
        bool night;
        const char* shot;
    } views[] = {{false, false, "short-turn-list"},
                 {false, true, "short-turn-list-night"},
                 {true, true, "short-turn-list-first-on-top-night"}};
    for (const auto& [firstOnTop, night, shot] : views) {
        SCOPED_TRACE(shot);
        PrefsManager::set(PrefBooleanName::ManeuverListFirstOnTop, firstOnTop);
        setNight(night);
        ui.settle();
        ASSERT_LT(table->contentSize().height, pane->height()) << "the trip has room to spare";
        // Above the text of the row that ends the trip, which is not the current one, and midway between the last row
        // and the foot of the list.
        const int last = table->numberOfRows() - 1;
        const Rect endRow = table->convertTo(table->rectForRow(firstOnTop ? last : 0), nullptr);
        const Rect lastRow = table->convertTo(table->rectForRow(last), nullptr);
        const Rect room = pane->convertTo(pane->bounds(), nullptr);
        const KTUI::Color roomColour = ui.pixel({room.center().x, (lastRow.bottom() + room.bottom()) / 2});
        EXPECT_EQ(roomColour, ui.pixel({endRow.right() - 2, endRow.y + 4}))
            << "the room beneath the rows wears their colour";
        EXPECT_NE(roomColour, ui.pixel({room.center().x, room.y - 8}))
            << "the list stands apart from the maneuver pane";
        ui.screenshot(shot);
    }
}

TEST_F(NavigationScreen, TheStreetPlateStaysRoadSignGreenAtNight) {
    constexpr float kInsideTheBorder = 6;
    startByDay();
    guideShortTrip();
    driveFor(8);
    ASSERT_TRUE(ui.has("currentStreetSignBackgroundImage"));
    const auto plate = ui.find("currentStreetSignBackgroundImage");
    // Beside the name, inside the border.
    const auto fill = [&] { return ui.pixel(plate->convertTo({kInsideTheBorder, plate->height() / 2}, nullptr)); };
    const KTUI::Color day = fill();
    setNight(true);
    ui.settle();
    EXPECT_TRUE(keepsFamily(day, fill()));
    EXPECT_LE(hslOf(fill()).lightness, hslOf(day).lightness);
    shoot("street-plate-night");
}

TEST_F(NavigationScreen, TheRoundButtonsOverTheMapShowTheirRimAtNight) {
    constexpr float kInsideTheFill = 5;
    constexpr float kLeastRimContrast = 1.4F;
    showMap();
    setNight(true);
    ui.settle();
    for (const char* name : {"muteButton", "surrogateSwipeButton"}) {
        const auto button = ui.find(name);
        // Above the glyph, on the rim and just inside it.
        const auto pixelAt = [&](float y) { return ui.pixel(button->convertTo({button->width() / 2, y}, nullptr)); };
        EXPECT_GT(contrastOf(pixelAt(0), pixelAt(kInsideTheFill)), kLeastRimContrast) << name;
    }
    shoot("round-buttons-night");
}

TEST_F(NavigationScreen, AManeuverThatTheListLacksIsShownWithoutMovingTheSelection) {
    startByDay();
    guideShortTrip();
    const int row = selectedRow();
    const auto stranger = KTCore::makeRef<Maneuver>();
    stranger->setType(Maneuver::Type::UTurn);
    KTCore::EventManager::broadcastEvent(KTNav::EVENT_MANEUVER_CHANGED, KTCore::toParam(stranger.get()));
    ui.settle();
    EXPECT_EQ(ui.text("maneuverDescription"), "Next: Make a U-turn");
    EXPECT_EQ(selectedRow(), row);
}

TEST_F(NavigationScreen, AFlatMapTurnsWithTheCentreButtonAndRemembersIt) {
    showMap();
    shoot("map-idle");
    EXPECT_FALSE(map().enableCourseUp());
    ui.tap("middleBarMap_autoCenterButton");
    EXPECT_TRUE(map().enableCourseUp());
    // Without a compass there is no third step.
    ui.tap("middleBarMap_autoCenterButton");
    EXPECT_FALSE(map().enableCourseUp());

    ui.drag("mapView", {120, 80});
    const GeoPoint dragged = map().centerPoint();
    receiver.driveAlong({west(30)});
    EXPECT_EQ(map().centerPoint(), dragged);
    restart();
    flow().selectMap();
    ui.settle();
    EXPECT_EQ(map().centerPoint(), dragged);
    ui.tap("middleBarMap_autoCenterButton");
    EXPECT_EQ(map().centerPoint(), kCentre.as<GeoPoint>());

    guideShortTrip();
    EXPECT_TRUE(map().is3D());
    EXPECT_FALSE(ui.has("surrogateSwipeButton"));
    ui.tap("middleBarMap_mapOptionsButton");
    shoot("map-options");
    ui.tap("middleBarMap_mapOptionsButton");
    chooseMode(MapModeDefinition::DecartaRoad);
    EXPECT_EQ(PrefsManager::get(PrefIntegerName::DecartaMapStyle), MapModeDefinition::DecartaRoad);
    EXPECT_TRUE(ui.has("surrogateSwipeButton"));
    driveFor(20);
    shoot("guidance-flat");

    // Too far out for its arrow, the maneuver becomes a dot.
    while (map().zoom() > 13) {
        EXPECT_NE(map().getManeuver(), nullptr);
        ui.tap("middleBarMap_zoomOutButton");
    }
    EXPECT_EQ(map().getManeuver(), nullptr);
}

TEST_F(NavigationScreen, TheMuteButtonUndoesEveryReasonForSilence) {
    using KTAudio::AudioManager;
    showMap();
    const auto mute = ui.find<KTUI::Button>("muteButton");
    ui.tap(mute);
    EXPECT_FALSE(KTNav::GuidanceManager::isVoiceEnabled());
    EXPECT_TRUE(mute->isSelected());
    ui.tap(mute);
    EXPECT_FALSE(mute->isSelected());

    music.state.volume = 0;
    music.announce();
    EXPECT_TRUE(mute->isSelected());
    AudioManager::setCategoryVolume(KTAudio::Category::Voice, 0);
    ui.tap(mute);
    EXPECT_FALSE(mute->isSelected());
    EXPECT_EQ(AudioManager::getCategoryVolume(KTAudio::Category::Voice), 50);
    EXPECT_EQ(music.state.volume, 0.5F);
}

TEST_F(NavigationScreen, TheOffersOfAnArrivalGoWhenAnsweredOrWhenGuidanceStops) {
    startByDay();
    PrefsManager::set(PrefBooleanName::ShowSaveParkingOnMap, true);
    guideShortTrip();
    driveToSee("Trip Complete");
    EXPECT_EQ(ui.find("saveParkingContainer")->frame(), Rect(81, 78, 350, 50));
    ui.rotate();
    shoot("guidance-offers");
    ui.tap("saveParkingButton");
    ui.waitFor("Your parking spot has been saved.");
    ui.tap("OK");
    EXPECT_FALSE(ui.has("saveParkingButton"));
    EXPECT_EQ(ui.text("maneuverDescription"), "You have arrived at");

    EXPECT_TRUE(ui.has("fbCheckinContainer"));
    ui.tap("navButton");
    EXPECT_FALSE(ui.has("fbCheckinContainer"));

    receiver.standAt(kCentre.as<GeoPoint>());
    guideShortTrip();
    driveToSee("saveParkingButton");
    ui.tap("fbNeverAgainButton");
    ui.tap("fbCloseAction");
    EXPECT_FALSE(PrefsManager::get(PrefBooleanName::OfferFBCheckinOnArrive));
    ui.tap("mapView");
    EXPECT_FALSE(ui.has("saveParkingButton"));
}

TEST_F(NavigationScreen, AnArrivalWhereTheCarStandsDropsTheRouteOfTheTripBefore) {
    showMap();
    guidance().startGuidance(attemptTo({destinationAt(kDoorsFromCentre)}));
    withoutFrames([this] { ui.waitUntilGone("Calculating Route"); });
    ASSERT_TRUE(awaitState(GUIDANCE_LAYER_ARRIVED));
    ASSERT_TRUE(map().hasRoute());
    KTNav::Address here(kCentre.as<GeoPoint>());
    here.setName("Here");
    guidance().startGuidance(attemptTo({KTCore::makeRef<Destination>(here)}));
    withoutFrames([this] { ui.waitUntilGone("Calculating Route"); });
    ASSERT_TRUE(awaitState(GUIDANCE_LAYER_ARRIVED));
    EXPECT_FALSE(map().hasRoute());
    EXPECT_EQ(ui.find<KTUI::TableView>("table")->numberOfRows(), 0) << "the turns of the trip before";
    EXPECT_EQ(ui.text("maneuverDistanceString"), "Trip Complete");
}

TEST_F(NavigationScreen, ANewTripThatFailsShowsItsErrorOverNoRouteOfTheTripBefore) {
    const std::string plainMode = guideShortTripFromThePlainMap();
    guidance().startGuidance(attemptTo({destinationAt(kOpenSea)}));
    ASSERT_TRUE(awaitState(GUIDANCE_LAYER_ERROR));
    withoutFrames([this] { ui.waitFor("errorRetryAction"); });
    expectNothingOfTheTripBefore(plainMode);
    ui.tap("errorRetryAction");
    ASSERT_TRUE(awaitState(GUIDANCE_LAYER_ERROR));
    EXPECT_FALSE(map().hasRoute());
}

TEST_F(NavigationScreen, ANewTripIsCalculatedOverNoRouteOfTheTripBefore) {
    showMap();
    const auto screen = active<Screen>();
    ASSERT_TRUE(screen);
    const std::string plainMode = screen->mapMode()->descriptor();
    const std::pair<Point, const char*> tripsBefore[] = {{kDoorsFromCentre, "arrived"}, {kShortTrip.to, "under way"}};
    for (const auto& [before, how] : tripsBefore) {
        receiver.standAt(kCentre.as<GeoPoint>());
        guidance().startGuidance(attemptTo({destinationAt(before)}));
        withoutFrames([this] { ui.waitUntilGone("Calculating Route"); });
        ASSERT_TRUE(map().hasRoute()) << how;

        server.inject(Service::DdsRoute, Fault::held(), LocalServices::kAlways);
        guidance().startGuidance(attemptTo({destinationAt(kPizzeria)}));
        ASSERT_EQ(guidance().state(), GUIDANCE_LAYER_CALCULATING) << how;
        ASSERT_TRUE(ui.has("Calculating Route")) << how;
        expectNothingOfTheTripBefore(plainMode, how);
        EXPECT_FALSE(ui.has("Trip Complete")) << how;
        server.clearFaults();
        ASSERT_TRUE(awaitState(GUIDANCE_LAYER_GUIDING)) << how;
        withoutFrames([this] { ui.waitUntilGone("Calculating Route"); });
        EXPECT_TRUE(map().hasRoute()) << how;
        EXPECT_NE(screen->mapMode()->descriptor(), plainMode) << how << ": a route is drawn in a style of its own";
    }
}

TEST_F(NavigationScreen, ANewTripRefusedForAWeakSignalOffersItsOptionsOverNoRouteOfTheTripBefore) {
    const std::string plainMode = guideShortTripFromThePlainMap();
    ASSERT_NE(active<Screen>()->mapMode()->descriptor(), plainMode) << "a route is drawn in a style of its own";

    receiver.setAccuracy(500);
    receiver.standAt(kCentre.as<GeoPoint>());
    guidance().startGuidance(attemptTo({destinationAt(kPizzeria)}));
    ASSERT_EQ(guidance().state(), GUIDANCE_LAYER_LOW_SIGNAL_OPTIONS);
    ASSERT_TRUE(ui.waitFor("Weak GPS Signal"));
    expectNothingOfTheTripBefore(plainMode);
    ui.tap("cancelButton");
    EXPECT_EQ(guidance().state(), GUIDANCE_LAYER_IDLE);
    EXPECT_FALSE(map().hasRoute());
}

TEST_F(NavigationScreen, TheTrafficQuestionWaitsUntilTheCarStandsOrTheTurnsAreOutOfSight) {
    startByDay();
    const struct {
        const char* way;
        std::function<void()> letAsk;
    } rows[] = {{"the car stands", [this] { receiver.standAt(receiver.position(), 1); }},
                {"another screen comes in front", [] { flow().selectSettings(); }}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.way);
        PrefsManager::set(PrefBooleanName::HasSeenProbeOptIn, false);
        receiver.report(receiver.position(), TestReceiver::kTownSpeedMetresPerSecond);
        guideShortTrip();
        driveFor(2);
        EXPECT_FALSE(ui.has("trafficOptIn"));
        flow().selectManeuver();
        ui.settle();
        EXPECT_FALSE(ui.has("trafficOptIn")) << "over the page of the next turn";
        row.letAsk();
        ui.settle();
        EXPECT_TRUE(ui.has("trafficOptIn"));
        ui.tap("okButton");
        guidance().stopGuidance();
        receiver.standAt(kCentre.as<GeoPoint>());
        flow().selectMap();
        ui.settle();
    }
}

TEST_F(NavigationScreen, ADoubleTapPicksAPointAlsoBesideThePanes) {
    constexpr int kDoubleTap = 2;
    showMap();
    ui.tapAt({300, 300}, kDoubleTap);
    ui.waitUntil([this] { return ui.shows("Main Street"); });
    EXPECT_EQ(ui.find("zibZibControlPanel")->height(), 102);
    shoot("pick-on-the-map");
    ui.tap("Cancel");
    EXPECT_FALSE(ui.has("zibZibFlag"));

    guideShortTrip();
    ui.rotate();
    ui.tapAt({200, 400}, kDoubleTap);
    EXPECT_FALSE(map().is3D());
    EXPECT_EQ(ui.find("zibZibControlPanel")->height(), 152);
    ui.drag("mapView", {0, 100});
    const GeoPoint picked = map().centerPoint();
    driveFor(2);
    EXPECT_EQ(map().centerPoint(), picked);
    shoot("pick-beside-the-panes");
    ui.tap("Select");
    EXPECT_TRUE(flowController().stacks().root(STACK_GOTO)->visible());
    EXPECT_TRUE(map().is3D());
}

TEST_F(NavigationScreen, ThePickerStaysAtItsStartEvenDuringGuidance) {
    startByDay();
    guideShortTrip();
    flow().selectGoTo();
    ui.settle();
    flow().openZibZibDestinationToolAtPoint(kHouse.point.as<GeoPoint>());
    ui.waitUntil([this] { return ui.shows("Cedar Street"); });
    const auto picker = active<Screen>();
    shoot("picker");
    EXPECT_EQ(picker->mapView()->centerPoint(), kHouse.point.as<GeoPoint>());
    EXPECT_FALSE(ui.has("zibZibSelectButton"));
    EXPECT_FALSE(ui.has("collapseButton"));
    EXPECT_TRUE(ui.has("Next"));
}

TEST_F(NavigationScreen, TheTrafficMapKeepsItsOwnZoomAndNoPanes) {
    startByDay();
    guideShortTrip();
    const int zoom = map().zoom();
    flow().selectFind();
    ui.settle();
    flow().openTrafficMap();
    ui.settle();
    const auto traffic = active<Screen>();
    EXPECT_TRUE(traffic->mapMode()->isTraffic());
    EXPECT_FALSE(ui.has("collapseButton"));
    EXPECT_FALSE(ui.has("maneuverListPane"));
    ui.tap("middleBarMap_zoomInButton");
    shoot("traffic-map");
    ui.tap("Back");
    EXPECT_EQ(PrefsManager::get(PrefIntegerName::MapZoomTraffic), traffic->mapView()->zoom());
    EXPECT_EQ(PrefsManager::get(PrefIntegerName::MapZoom), zoom);
}

TEST_F(NavigationScreen, TheExternalCopyFollowsTheMainMap) {
    showMap();
    ui.application().setExternalScreenConnected(true);
    ui.application().enterBackground();
    ui.application().enterForeground();
    ui.settle();
    const auto copy = std::dynamic_pointer_cast<Screen>(flow().externalNavigationViewController());
    ASSERT_TRUE(copy);

    ui.tap("middleBarMap_zoomOutButton");
    EXPECT_EQ(copy->mapView()->zoom(), map().zoom());
    ui.drag("mapView", {100, 0});
    advance(200);
    EXPECT_EQ(copy->mapView()->centerPoint(), map().centerPoint());
    ui.tap("middleBarMap_autoCenterButton");
    EXPECT_EQ(copy->mapView()->centerPoint(), kCentre.as<GeoPoint>());

    guideShortTrip();
    driveFor(8);
    ui.useExternalWindow(true);
    EXPECT_EQ(ui.text("streetNameLabel"), "Broadway");
    for (const char* name : {"maneuverListPane", "muteButton", "collapseButton"}) {
        EXPECT_FALSE(ui.has(name)) << name;
    }
    shoot("guidance-external");
}

} // namespace
} // namespace Testing
