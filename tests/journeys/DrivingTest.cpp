#include "KTMap/perspective/UIMapView3D.h"
#include "KTMap/renderer/Render3DTiledMapRenderer.h"
#include "KTUI/Button.h"
#include "KTUI/Spinner.h"
#include "KTUI/TableView.h"
#include "app/core/MapModeDefinitions.h"
#include "app/screens/map/MapViewWrapperController.h"
#include "tests/journeys/JourneyFixture.h"

#include <cstdlib>

namespace Testing {
namespace {

using namespace SampleTown;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

constexpr double kMetresPerSecondPerMph = 0.44704;

/// A little over the whole number, since the sign rounds down.
constexpr double mph(int speed) {
    return (speed + 0.5) * kMetresPerSecondPerMph;
}

std::vector<std::string> lanes(UIDriver& ui) {
    std::vector<std::string> names;
    for (const KTUI::ViewPtr& lane : ui.find("laneContainer")->subviews()) {
        names.push_back(lane->name());
    }
    return names;
}

std::vector<std::string> signsOnTheMap(UIDriver& ui) {
    std::vector<std::string> texts;
    for (const auto& label : ui.front<KTNav::UIMapView3D>()->renderer()->labels().all()) {
        if (label.wasDrawn) {
            texts.push_back(label.name.hasShield() ? label.name.shieldText.str() : label.name.name.str());
        }
    }
    return texts;
}

TEST_F(Journey, ANewUserSearchesAndArrives) {
    launchAt();
    ui.tap("agreeButton");
    ui.tap("anonymousButton");
    ui.waitFor("Maybe Later");
    ui.tap("Maybe Later");
    ui.tap("wheelAction01");
    ui.type("museum\n");
    ui.waitFor(kMuseum.name);
    ui.tap("Next");
    navigate();
    // The first route asks about traffic data in front of its wait.
    ui.tap("okButton");
    ui.waitUntilGone("Calculating Route");
    awaitGuidance();
    EXPECT_THAT(heard(), HasSubstr("Calculating route"));
    EXPECT_TRUE(map().is3D());
    driveToTheEnd();
    EXPECT_THAT(ui.text("destinationLabel"), HasSubstr(kMuseum.name));
    stop();
}

TEST_F(Journey, ToATypedAddress) {
    startByDay();
    openGoTo("Address");
    ui.type(kHouse.streetLine);
    ui.fill("cityText", kHouse.city);
    ui.tap("Next");
    navigate();
    awaitGuidance();
    driveToTheEnd();
    EXPECT_THAT(ui.text("maneuverStreetName"), StartsWith(kHouse.streetLine));
    stop();
}

TEST_F(Journey, OverTheFreewayWithItsLimitsLanesAndExit) {
    startByDay(kFreewayTrip.from);
    setOutFor(kFreewayTrip.to);
    ASSERT_TRUE(ui.front<KTNav::UIMapView3D>());
    driveFor(4, mph(30));
    EXPECT_EQ(ui.text("maneuverDescription"), "Next: Go right");
    EXPECT_THAT(ui.text("maneuverStreetName"), HasSubstr("I-28 E"));
    EXPECT_EQ(ui.text("speedLimitLabel2"), "35");
    EXPECT_FALSE(ui.has("simSpeedButton2")) << "only a simulated drive has a speed that Tab could reach to change";
    EXPECT_EQ(ui.text("heading"), "N");
    shoot("guidance-day");

    // The limit drops in the middle of a maneuver's stretch.
    const auto warning = [this] { return ui.find<KTUI::ImageView>("speedWarningColor")->image(); };
    drive([this] { return ui.text("speedLimitLabel2") == "65"; }, mph(60));
    driveFor(2, mph(60));
    EXPECT_EQ(ui.text("currentSpeedLabel2"), "60");
    EXPECT_FALSE(ui.has("speedWarningColor"));
    drive([this] { return ui.text("speedLimitLabel2") == "55"; }, mph(60));
    EXPECT_EQ(warning(), KTUI::Image::named("maps_speed_yellow.png"));
    driveFor(2, mph(61));
    EXPECT_EQ(warning(), KTUI::Image::named("maps_speed_red.png"));

    drive([this] { return ui.text("maneuverDistanceString") == "0.1 miles"; }, mph(60));
    EXPECT_THAT(ui.text("maneuverStreetName"), StartsWith("Exit 14"));
    EXPECT_THAT(lanes(ui),
                ElementsAre("lane_straight.png", "lane_straight.png", "lane_right_on.png", "lane_right_on.png"));
    EXPECT_FALSE(ui.has("currentStreetSignPane"));
    shoot("guidance-lanes");
    EXPECT_THAT(signsOnTheMap(ui), testing::Contains(HasSubstr(kFreewayExitNumber)));
    ui.tap("collapseButton");
    shoot("guidance-collapsed");
    ui.tap("collapseButton");
    ui.rotate();
    shoot("guidance-portrait");
    ui.rotate();
    setNight(true);
    shoot("guidance-night");
    setNight(false);

    driveToSee("Next: Arrive at", mph(35));
    EXPECT_THAT(heard(), HasSubstr("take exit 14 on the right"));
    driveFor(3);
    EXPECT_FALSE(ui.has("laneAssistPane"));
    EXPECT_TRUE(ui.has("currentStreetSignPane"));
    driveToTheEnd();
    shoot("guidance-arrived");
    stop();
}

TEST_F(Journey, PastAnAccidentThatTheOpenIncidentPanelCountsDownTo) {
    startByDay(kFreewayTrip.from);
    setOutFor(kFreewayTrip.to);
    // The tablet lists the incidents of the traffic map.
    active<MapViewWrapperController>()->mapOptionsViewCallback(MapModeDefinition::DecartaTraffic);
    ui.settle();
    active<MapViewWrapperController>()->incidentAction();
    ASSERT_TRUE(ui.waitUntil([this] { return ui.shows("Accident on I-28"); }));
    const auto distanceAhead = [this] {
        const std::vector<std::string> texts = ui.texts();
        const auto title = std::find_if(texts.begin(), texts.end(),
                                        [](const std::string& text) { return text.starts_with("Traffic in"); });
        return title == texts.end() ? std::string() : *title;
    };
    const std::string atTheStart = distanceAhead();
    driveFor(30, mph(60));
    EXPECT_THAT(distanceAhead(), AllOf(StartsWith("Traffic in"), Not(atTheStart)));

    drive([this] { return !ui.shows("Accident on I-28"); }, mph(60));
    EXPECT_TRUE(ui.shows("No incidents to report"));
    stop();
}

TEST_F(Journey, ThroughTheRoundabout) {
    startByDay(kRoundaboutTrip.from);
    setOutFor(kRoundaboutTrip.to);
    driveFor(3, mph(20));
    shoot("guidance-roundabout");
    driveToTheEnd(mph(20));
    EXPECT_THAT(heard(), HasSubstr("third exit"));
    EXPECT_THAT(heard(), Not(HasSubstr("Rerouting")));
    stop();
}

TEST_F(Journey, AsASimulationThatCanBeHurried) {
    startByDay();
    setOutFor(kShortTrip.to, Way::Simulated);
    EXPECT_EQ(ui.text("currentSpeedLabel2"), "1x");
    ui.tap("combinedSpeedContainer");
    EXPECT_EQ(ui.text("currentSpeedLabel2"), "2x");
    EXPECT_EQ(ui.text("speedLimitLabel2"), "25");
    // The keys hurry it as well.
    const auto sign = ui.find<KTUI::Button>("simSpeedButton2");
    constexpr int kMostTabs = 40;
    for (int tab = 0; tab < kMostTabs && ui.window().focusedControl() != sign.get(); ++tab) {
        ui.press(KTUI::Key::Tab);
    }
    ASSERT_EQ(ui.window().focusedControl(), sign.get());
    ui.press(KTUI::Key::Return);
    EXPECT_EQ(ui.text("currentSpeedLabel2"), "4x");

    withoutFrames([this] { ui.waitFor("Trip Complete"); });
    expectArrival();
    EXPECT_THAT(heard(), HasSubstr("turn left onto Broadway"));
    EXPECT_FALSE(ui.has("saveParkingContainer"));
    EXPECT_FALSE(ui.has("currentStreetSignPane"));
    stop();
}

TEST_F(Journey, OnFootThroughThePark) {
    constexpr double kWalkingMetresPerSecond = 2;
    startByDay(kParkTrip.from);
    setOutFor(kParkTrip.to, Way::OnFoot);
    driveFor(5, kWalkingMetresPerSecond);
    EXPECT_EQ(ui.text("distanceRemaining"), "0.2 mi");
    EXPECT_FALSE(ui.has("combinedSpeedContainer"));
    shoot("guidance-on-foot");
    driveToTheEnd(kWalkingMetresPerSecond);
    EXPECT_FALSE(ui.has("saveParkingContainer"));
    stop();
}

TEST_F(Journey, SteppedThroughByHand) {
    startByDay();
    setOutFor(kShortTrip.to, Way::Manual);
    const auto selectedRow = [this] { return ui.find<KTUI::TableView>("table")->selectedRow(); };
    EXPECT_FALSE(ui.has("maneuverPane"));
    EXPECT_EQ(ui.find("maneuverListPane")->height(), ui.find("mapViewContainer")->height());
    EXPECT_TRUE(ui.has("currentSpeedContainer"));
    // The list runs upwards, from the start to the arrival.
    EXPECT_EQ(selectedRow(), 2);
    ui.tap("nextManeuverButton");
    EXPECT_EQ(selectedRow(), 1);
    shoot("guidance-manual");
    ui.tap("prevManeuverButton");
    EXPECT_EQ(selectedRow(), 2);

    // The keys choose a maneuver in the list as a tap does.
    const auto table = ui.find<KTUI::TableView>("table");
    constexpr int kMostTabs = 40;
    for (int tab = 0; tab < kMostTabs && KTUI::TableView::keyMarkHolder() != table.get(); ++tab) {
        ui.press(KTUI::Key::Tab);
    }
    ASSERT_EQ(KTUI::TableView::keyMarkHolder(), table.get());
    ui.press(KTUI::Key::Up);
    ui.press(KTUI::Key::Return);
    EXPECT_EQ(selectedRow(), 1);
    ui.press(KTUI::Key::Down);
    ui.press(KTUI::Key::Return);
    EXPECT_EQ(selectedRow(), 2);

    ui.tap(table->cellAt(1));
    ui.tap("collapseButton");
    EXPECT_EQ(ui.text("turnHeading"), "Turn 2 of 3");
    EXPECT_EQ(ui.text("streetNameLabel"), "Broadway");
    stop();
    EXPECT_FALSE(ui.has("nextManeuverButton"));
}

/// Real streets, when there is real data.
class JourneyInBaltimore : public Journey {
protected:
    JourneyInBaltimore() : Journey(mapFile()) {}

    static std::filesystem::path mapFile() {
        const char* data = std::getenv("VELM_TEST_DATA");
        return data ? std::filesystem::path(data) / "maps" / "baltimore.osm.pbf" : std::filesystem::path();
    }
};

TEST_F(JourneyInBaltimore, AcrossTown) {
    if (mapFile().empty()) {
        GTEST_SKIP() << "VELM_TEST_DATA is not set";
    }
    constexpr Trip kTrip{{39.2856, -76.5937}, {39.2925, -76.5830}};
    startByDay(kTrip.from);
    setOutFor(kTrip.to);
    driveFor(20);
    shoot("guidance-baltimore");
    driveToTheEnd();
    EXPECT_THAT(heard(), HasSubstr("Now turn"));
    EXPECT_THAT(heard(), Not(HasSubstr("Rerouting")));
    stop();
}

/// A trip through the real town that the parameter names, skipped where the real maps are not at hand.
class JourneyInARealTown : public Journey, public testing::WithParamInterface<std::pair<const char*, Trip>> {
protected:
    JourneyInARealTown() : Journey(mapFile()) {}

    static std::filesystem::path mapFile() { return realMapFile(GetParam().first); }

    void SetUp() override {
        if (mapFile().empty()) {
            GTEST_SKIP() << "VELM_TEST_DATA is not set";
        }
    }
};

/// Guidance in 3D through a real town, by day and by night.
class JourneyIn3D : public JourneyInARealTown {};

TEST_P(JourneyIn3D, ShowsNoSignOfLoadingOnceTheMapIsComplete) {
    const auto& [town, trip] = GetParam();
    startByDay(trip.from);
    setOutFor(trip.to);
    ASSERT_TRUE(map().is3D());
    const auto spinner = std::dynamic_pointer_cast<KTUI::Spinner>(mainMap()->view()->find("activityView"));
    ASSERT_TRUE(spinner);
    for (const bool night : {false, true}) {
        setNight(night);
        driveFor(15);
        shoot(std::string("guidance-3d-") + town + (night ? "-night" : "-day"));
        EXPECT_FALSE(spinner->isAnimating()) << town << (night ? " by night" : " by day");
    }
    setNight(false);
    stop();
}

INSTANTIATE_TEST_SUITE_P(, JourneyIn3D,
                         testing::Values(std::pair("baltimore", Trip{{39.2856, -76.5937}, {39.2925, -76.5830}}),
                                         std::pair("columbus", Trip{{39.9612, -82.9988}, {39.9700, -82.9900}}),
                                         std::pair("monaco", Trip{{43.7384, 7.4246}, {43.7311, 7.4197}}),
                                         std::pair("washington-dc", Trip{{38.9473, -77.0228}, {38.9400, -77.0300}})),
                         [](const auto& info) { return std::string(info.param.first).substr(0, 6); });

/// The arrow of a maneuver, as the panel and the selected row of the list show it.
struct TurnShown {
    std::string panel;
    std::string list;
};

TurnShown turnShown(UIDriver& ui) {
    const auto table = ui.find<KTUI::TableView>("table");
    std::string listed;
    for (const KTUI::ViewPtr& view : table->cellAt(table->selectedRow())->contentView()->subviews()) {
        if (const auto picture = std::dynamic_pointer_cast<KTUI::ImageView>(view)) {
            listed = picture->image().name();
        }
    }
    const std::string& shown = ui.find<KTUI::ImageView>("maneuverTurn")->image().name();
    // "lgturn_left.png" and "turn_left.png" show the same arrow.
    return {shown.substr(shown.find('_') + 1), listed.substr(listed.find('_') + 1)};
}

/// A roundabout of a real town, taken to an exit on the left.
class JourneyThroughARoundabout : public JourneyInARealTown {};

TEST_P(JourneyThroughARoundabout, ThePanelAndTheListShowTheWayInAndTheTurnThroughIt) {
    const auto& [town, trip] = GetParam();
    startByDay(trip.from);
    setOutFor(trip.to);
    // On the way to it and on the way round, the panel and the list show the way round it, as its traffic keeps to the
    // right, to the way out on the left, and the way in names the number of the way out.
    const std::string wayRound = "roundabout_anticlockwise_left.png";
    const auto entering = [&] { return ui.text("maneuverStreetName").starts_with("Roundabout"); };
    drive(entering, mph(20));
    ASSERT_TRUE(entering());
    EXPECT_THAT(ui.text("maneuverStreetName"), testing::MatchesRegex("Roundabout, exit [1-9]"));
    EXPECT_EQ(ui.text("maneuverDescription"), "Next: Take the roundabout");
    TurnShown before = turnShown(ui);
    EXPECT_EQ(before.panel, wayRound);
    EXPECT_EQ(before.list, wayRound);
    shoot(std::string("roundabout-") + town + "-day");
    setNight(true);
    shoot(std::string("roundabout-") + town + "-night");
    setNight(false);

    drive([&] { return !entering(); }, mph(15));
    TurnShown inside = turnShown(ui);
    EXPECT_EQ(inside.panel, wayRound);
    EXPECT_EQ(inside.list, wayRound);
    shoot(std::string("roundabout-") + town + "-inside");
    driveToTheEnd(mph(20));
    EXPECT_THAT(heard(), HasSubstr("exit"));
    stop();
}

INSTANTIATE_TEST_SUITE_P(, JourneyThroughARoundabout,
                         testing::Values(std::pair("monaco", Trip{{43.729, 7.41278}, {43.7285, 7.41502}}),
                                         std::pair("washington-dc", Trip{{38.9473, -77.0228}, {38.9481, -77.0219}})),
                         [](const auto& info) { return std::string(info.param.first).substr(0, 6); });

} // namespace
} // namespace Testing
