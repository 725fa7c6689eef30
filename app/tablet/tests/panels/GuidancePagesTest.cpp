#include "KTNav/KTNav.h"
#include "KTUI/Label.h"
#include "KTUI/TableView.h"
#include "app/core/Strings.h"
#include "app/screens/destination/DestinationFullViewController.h"
#include "app/stores/DestinationManager.h"
#include "app/stores/PrefsManager.h"
#include "app/tablet/panels/ManeuverListViewController_ipad.h"
#include "app/tablet/panels/ManeuverViewController_ipad.h"
#include "app/tablet/panels/StatusViewController_ipad.h"
#include "tests/support/wholeapp/WholeAppFixture.h"

#include <gmock/gmock.h>

namespace Testing {
namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

class GuidancePages : public WholeAppFixture {
protected:
    void SetUp() override { start(); }

    void guideAndShowTurns(const GuidanceAttempt& attempt) {
        guide(attempt);
        flow().selectManeuver();
        ui.settle();
    }
    void swipeToNext() { ui.swipe("swipeContainer", {-300, 0}); }
    void swipeToPrevious() { ui.swipe("swipeContainer", {300, 0}); }
    /// The neighbouring pages have views of the same names.
    template <typename T = KTUI::View>
    static std::shared_ptr<T> onPage(const std::string& name) {
        return std::dynamic_pointer_cast<T>(active()->view()->find(name));
    }
};

TEST(RemainingTime, ReadsInHoursAndMinutes) {
    const std::pair<int, const char*> cases[] = {{0, "~1 min"},    {59, "~1 min"},       {60, "1 min"},
                                                 {3599, "59 min"}, {3600, "1 hr 0 min"}, {7260, "2 hr 1 min"}};
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(ManeuverViewController_ipad::formatRemainingTime(seconds), text);
    }
}

TEST_F(GuidancePages, SwipesRoundTheRingEitherWayAndAfterARotation) {
    guideAndShowTurns(attemptTo({destinationAt(SampleTown::kOFallonHouse)}));
    driveUntil([] { return guidance().progressToManeuver() > 0.5; });
    screenshotBothWays("turns");
    swipeToNext();
    ASSERT_TRUE(active<ManeuverListViewController_ipad>());
    screenshotBothWays("turn-list");
    ui.rotate();
    swipeToNext();
    ASSERT_TRUE(active<StatusViewController_ipad>());
    swipeToNext();
    ASSERT_TRUE(active<ManeuverViewController_ipad>());
    swipeToPrevious();
    EXPECT_TRUE(active<StatusViewController_ipad>());
    EXPECT_EQ(active()->view()->size(), flow().contentView()->size());
}

TEST_F(GuidancePages, TheListOfTurnsIsDarkWithLightTextAtNight) {
    PrefsManager::set(PrefIntegerName::NightMode, 0);
    guideAndShowTurns(attemptTo({destinationAt(SampleTown::kOFallonHouse)}));
    swipeToNext();
    ASSERT_TRUE(active<ManeuverListViewController_ipad>());
    const auto lightness = [](KTUI::Color colour) { return (colour.red + colour.green + colour.blue) / 3; };
    // Of the ground at the end of the first row, and of the darkest text of the rows.
    const auto looks = [&] {
        const auto table = onPage<KTUI::TableView>("table");
        const KTUI::Rect row = table->rectForRow(0);
        const float ground = lightness(ui.pixel(table->convertTo(KTUI::Point(row.right() - 12, row.y + 4), nullptr)));
        float darkestText = 1;
        for (const auto& cell : table->visibleCells<KTUI::TableCell>()) {
            for (const auto& view : cell->contentView()->subviews()) {
                if (const auto label = std::dynamic_pointer_cast<KTUI::Label>(view)) {
                    darkestText = std::min(darkestText, lightness(label->textColor()));
                }
            }
        }
        return std::pair(ground, darkestText);
    };
    EXPECT_GT(looks().first, 0.8F);

    PrefsManager::set(PrefIntegerName::NightMode, 1);
    ui.settle();
    const auto [ground, darkestText] = looks();
    EXPECT_LT(ground, 0.2F) << "the list of turns dazzles at night";
    EXPECT_GT(darkestText, 0.6F);
    ui.screenshot("turn-list-night");
}

TEST_F(GuidancePages, TheTurnPageCallsTheDestinationByTheNameItIsGivenOnTheWay) {
    Destination* const museum = DestinationManager::get()->findOrAddDestination(destinationAt(SampleTown::kMuseum));
    guideAndShowTurns(attemptTo({museum}));
    museum->setName("Lunch");
    ui.settle();
    EXPECT_EQ(ui.text("destinationName"), "Lunch");
    EXPECT_EQ(storedUnder(SampleTown::kMuseum.name), 0) << "the destination was stored again under its former name";
}

TEST_F(GuidancePages, TheTurnPageFollowsADriveThroughAStopToItsEnd) {
    guideAndShowTurns(attemptTo({destinationAt(SampleTown::kGasStation), destinationAt(SampleTown::kMuseum)}));
    EXPECT_EQ(ui.text("destinationName"), SampleTown::kMuseum.name);
    EXPECT_FALSE(ui.has("simulationLabel") || ui.has("nextManeuverButton"));
    driveUntil([this] { return ui.has("Next: Stop at"); });

    ui.application().enterBackground();
    ui.application().enterForeground();
    const std::string distance = ui.text("maneuverDistanceString");
    driveUntil([&] { return ui.text("maneuverDistanceString") != distance; });
    EXPECT_EQ(guidance().state(), GUIDANCE_LAYER_GUIDING);

    driveUntil(GUIDANCE_LAYER_PAUSED_AT_WAYPOINT);
    swipeToNext();
    swipeToPrevious();
    KTNav::setUnitSystem(KTNav::GeoMath::UnitSystem::Metric);
    EXPECT_EQ(ui.text("maneuverDistanceString"), "Leg Complete");
    EXPECT_THAT(ui.text("maneuverStreetName"), HasSubstr(SampleTown::kGasStation.streetLine));
    EXPECT_EQ(ui.text("remainingTime"), getString("Nav_NoData"));

    guidance().resumeGuidancePausedForWaypoint();
    awaitState(GUIDANCE_LAYER_GUIDING);
    flow().selectManeuver();
    ui.settle();
    EXPECT_THAT(ui.text("remainingDistance"), EndsWith(" km"));
    driveUntil(GUIDANCE_LAYER_ARRIVED);
    EXPECT_TRUE(ui.has("Trip Complete") && ui.has("You have arrived at"));
    screenshotBothWays("turns-arrived");
    guidance().stopGuidance();
    EXPECT_TRUE(ui.has("Where to?"));
    EXPECT_TRUE(onPage<KTUI::Button>("resumeButton")->isEnabled());
}

TEST_F(GuidancePages, ManualGuidanceIsSteppedOnOnePageAndChosenOnTheOther) {
    GuidanceAttempt attempt = attemptTo({destinationAt(SampleTown::kOFallonHouse)});
    attempt.manual = true;
    guideAndShowTurns(attempt);
    const int count = guidance().currentRoute()->getManeuverCount();
    const auto step = [count](int number) {
        return StartsWith(getString("Nav_TurnXofY", std::to_string(number), std::to_string(count)));
    };
    ui.tap("nextManeuverButton");
    ui.tap("nextManeuverButton");
    ui.tap("prevManeuverButton");
    EXPECT_THAT(ui.text("maneuverDescription"), step(2));
    screenshotBothWays("turns-manual");

    swipeToNext();
    const auto table = onPage<KTUI::TableView>("table");
    EXPECT_EQ(table->selectedRow(), count - 2);
    PrefsManager::set(PrefBooleanName::ManeuverListFirstOnTop, true);
    EXPECT_EQ(table->selectedRow(), 1);
    ui.tap(table->cellAt(2));
    swipeToPrevious();
    EXPECT_THAT(ui.text("maneuverDescription"), step(3));
}

TEST_F(GuidancePages, ResumeTakesTheLastDestinationAndOnlyTheTurnPageLeavesForTheMap) {
    flow().selectManeuver();
    ui.settle();
    EXPECT_TRUE(ui.has("No Previous Destination Found"));
    EXPECT_FALSE(onPage<KTUI::Button>("resumeButton")->isEnabled());
    ui.tap(onPage("gotoButton"));
    EXPECT_EQ(active()->tag(), STACK_GOTO);

    DestinationManager::get()->findOrAddDestination(destinationAt(SampleTown::kPizzeria));
    flow().selectManeuver();
    ui.settle();
    screenshotBothWays("no-guidance");
    ui.tap(onPage("resumeButton"));
    EXPECT_TRUE(flow().activeControllerIsMainMap());
    awaitState(GUIDANCE_LAYER_GUIDING);
    guidance().stopGuidance();

    DestinationManager::get()->findOrAddDestination(destinationAt(SampleTown::kMuseum))->touch();
    flow().selectList();
    ui.settle();
    EXPECT_EQ(onPage("resumeAddressLabel")->shownText(), SampleTown::kPizzeria.name);
    ui.tap(onPage("resumeButton"));
    awaitState(GUIDANCE_LAYER_GUIDING);
    ASSERT_TRUE(active<ManeuverListViewController_ipad>());
    EXPECT_FALSE(ui.has("Where to?"));
    EXPECT_EQ(onPage<KTUI::TableView>("table")->numberOfRows(), guidance().currentRoute()->getManeuverCount());
}

TEST_F(GuidancePages, AStopNamedAfterItJoinedTheRouteGoesByThatNameAlsoAfterARestart) {
    // A place looked up by its coordinates is called by them until the user names it.
    const auto lookup =
        DestinationFullViewController::withGeoPointSearch(SampleTown::kShortTrip.to.as<KTNav::GeoPoint>());
    flow().selectGoTo();
    flow().pushController(lookup, Transition::Push);
    ui.waitUntil([&] { return lookup->destination() != nullptr; });
    Destination* const stop = DestinationManager::get()->findOrAddDestination(lookup->destination());
    const std::string coordinates = stop->getName();
    guide(attemptTo({destinationAt(SampleTown::kGasStation), stop, destinationAt(SampleTown::kMuseum)}));
    stop->setName("Lunch");

    flow().selectList();
    ui.settle();
    EXPECT_TRUE(ui.has("Lunch"));
    EXPECT_FALSE(ui.has(coordinates));
    driveUntil(GUIDANCE_LAYER_PAUSED_AT_WAYPOINT);
    flow().selectMap();
    ui.settle();
    EXPECT_EQ(ui.text("resumeNavDestLabel"), "Lunch");
    ui.screenshot("resume-bar-renamed-stop");

    // Where the car rests, the stored route is resumed as it was kept.
    restart(SampleTown::kGasStation.point);
    ASSERT_TRUE(awaitState(GUIDANCE_LAYER_GUIDING));
    // The stop where the car rested is behind it.
    EXPECT_STREQ(guidance().findDestinationForWaypoint(guidance().currentRoute()->getWaypoint(0))->getName(), "Lunch");
    EXPECT_EQ(storedUnder(coordinates), 0) << "the stop was stored again under its former name";
    EXPECT_EQ(storedUnder("Lunch"), 1);
}

} // namespace
} // namespace Testing
