#include "KTNav/address/AddressManager.h"
#include "app/screens/base/ScrollingLabel.h"
#include "app/screens/map/CompactNavView.h"
#include "app/screens/map/ManeuverCell.h"
#include "app/screens/map/TripData.h"
#include "app/screens/tests/base/ScreenFixture.h"

#include <gmock/gmock.h>

using namespace KTUI;
using testing::ElementsAre;
using testing::HasSubstr;
using Kind = CompactNavView::Kind;
namespace SampleTown = Testing::SampleTown;

namespace {

class GuidancePanel : public Testing::ScreenFixture {
protected:
    using ScreenFixture::ScreenFixture;

    std::shared_ptr<CompactNavView> showPanel(Kind kind) {
        const auto panel = flow().contentView()->add<CompactNavView>(kind);
        ui.settle();
        return panel;
    }

    static GuidanceAttempt tripWithAStop() {
        return attemptTo({destinationAt(SampleTown::kPizzeria), destinationAt(SampleTown::kAccentedCafe)});
    }
};

TEST(TripData, WritesTheTimeRemaining) {
    for (const auto& [seconds, text] :
         {std::pair(59, "< 1 min"), {60, "1 min"}, {3599, "59 min"}, {3600, "1h 0m"}, {7385, "2h 3m"}}) {
        EXPECT_EQ(TripData::formatTimeRemaining(seconds), text);
    }
}

TEST_F(GuidancePanel, FollowsADriveThroughAStopToTheArrival) {
    start();
    showPanel(Kind::IpadMapView);
    guide(tripWithAStop());
    driveUntil([&] { return ui.has("Stop At:"); });
    EXPECT_EQ(ui.text("turnHeading"), "Next Turn");
    EXPECT_THAT(ui.text("streetNameLabel"), HasSubstr("516 Main Street"));

    driveUntil(GUIDANCE_LAYER_PAUSED_AT_WAYPOINT);
    EXPECT_TRUE(ui.has("You have arrived at your stop:"));
    EXPECT_THAT(ui.text("destinationLabel"), HasSubstr("Luigi's Pizza"));

    guidance().resumeGuidancePausedForWaypoint();
    driveUntil([&] { return ui.has("On:"); });
    driveUntil([&] { return ui.has("Arrive At:"); });
    driveUntil(GUIDANCE_LAYER_ARRIVED);
    EXPECT_TRUE(ui.has("You have arrived at your destination:"));
    EXPECT_THAT(ui.text("destinationLabel"), HasSubstr("Café Marée"));

    showPanel(Kind::ExternalDisplay)->setY(64);
    ui.screenshot("guidance-panel-arrived");
}

/// Monaco, whose addresses have a town and a postal code but no state.
class GuidancePanelInMonaco : public GuidancePanel {
protected:
    GuidancePanelInMonaco() : GuidancePanel(mapFile()) {}

    static std::filesystem::path mapFile() { return Testing::realMapFile("monaco"); }
};

TEST_F(GuidancePanelInMonaco, NamesAnAddressFoundAsItselfOnceOnArrival) {
    if (mapFile().empty()) {
        GTEST_SKIP() << "VELM_TEST_DATA is not set";
    }
    const KTNav::GeoPoint user(43.7384, 7.4246);
    start();
    receiver.standAt(user);
    showPanel(Kind::IpadMapView);
    KTNav::AddressResults found;
    KTNav::AddressManager::geocode("10 Avenue Princesse Grace, Monaco", &found);
    ASSERT_GT(found.getCount(), 0);
    guide(attemptTo({KTCore::makeRef<Destination>(*found[0])}));
    driveUntil(GUIDANCE_LAYER_ARRIVED);
    EXPECT_EQ(ui.text("destinationLabel"), "10 Avenue Princesse Grace");
    ui.screenshot("guidance-panel-arrived-monaco");
}

TEST_F(GuidancePanel, TheDataLineGoesRoundAndATapRepeatsTheInstruction) {
    start();
    const auto panel = showPanel(Kind::TabletView);
    guide(attemptTo({destinationAt(SampleTown::kHouse)}));
    std::vector<std::string> headings;
    for (int step = 0; step < 5; ++step) {
        headings.push_back(ui.text("cycleHeading"));
        advance(3000);
    }
    EXPECT_THAT(headings, ElementsAre("Distance Left", "Time Left", "Heading", "Arrival", "Distance Left"));

    runUntil([] { return !KTNav::GuidanceManager::isVoicePlaying(); });
    ui.tapAt({24, 24});
    EXPECT_TRUE(KTNav::GuidanceManager::isVoicePlaying());

    ui.rotate();
    EXPECT_FALSE(ui.has("cycleData") || ui.has("cycleLabelExpanded"));
    panel->setIsMapExpandedView(true);
    EXPECT_THAT(ui.text("cycleLabelExpanded"), HasSubstr(": "));
}

TEST_F(GuidancePanel, CountsTheStepsOfManualGuidance) {
    start();
    showPanel(Kind::ManualLandscapeView);
    GuidanceAttempt attempt = tripWithAStop();
    attempt.manual = true;
    guide(attempt);
    const std::string count = std::to_string(guidance().currentRoute()->getManeuverCount());
    guidance().setManeuver(0);
    EXPECT_EQ(ui.text("turnHeading"), "Turn 1 of " + count);
    EXPECT_EQ(ui.text("turnDistance") + ui.text("turnUnits"), "Start");

    guidance().showNextManeuver();
    EXPECT_EQ(ui.text("turnHeading"), "Turn 2 of " + count);
    EXPECT_THAT(ui.text("turnUnits"), testing::AnyOf("ft", "mi"));
}

TEST_F(GuidancePanel, EveryKindCatchesUpWithADriveUnderWay) {
    start();
    guide(attemptTo({destinationAt(SampleTown::kWestcliffHouse)}));
    float y = 0;
    for (int kind = 0; kind <= static_cast<int>(Kind::ManualExternalTouchDisplay); ++kind) {
        const auto panel = showPanel(static_cast<Kind>(kind));
        panel->setY(y);
        panel->setIsMapExpandedView(kind == 0);
        y += panel->height() + 4;
        EXPECT_NE(panel->find("cycleData")->shownText(), "") << kind;
    }
    ui.screenshot("guidance-panels-landscape");
    ui.rotate();
    ui.screenshot("guidance-panels-portrait");
}

TEST_F(GuidancePanel, FadesTheStreetOnlyWhereItsNameRunsOnPastItsRoom) {
    start();
    const auto panel = showPanel(Kind::TitleView);
    guide(attemptTo({destinationAt(SampleTown::kHouse)}));
    const auto street = ui.find<ScrollingLabel>("streetNameLabel");
    ASSERT_NE(street->text(), "");
    const float besideTheStreet = panel->width() - street->width();
    const float nameWidth = street->font().measure(street->text()).width;
    for (const auto& [spare, isFaded] : {std::pair(1.0F, false), {-1.0F, true}}) {
        panel->setWidth(besideTheStreet + nameWidth + spare);
        ui.settle();
        EXPECT_EQ(ui.has("marqueeFade"), isFaded) << "with " << spare << " points to spare";
    }
}

TEST_F(GuidancePanel, ATouchOnTheStreetReachesItsNameInEveryKind) {
    start();
    guide(attemptTo({destinationAt(SampleTown::kHouse)}));
    for (int kind = 0; kind <= static_cast<int>(Kind::ManualExternalTouchDisplay); ++kind) {
        const auto panel = showPanel(static_cast<Kind>(kind));
        const auto street = panel->find("streetNameLabel");
        if (!street) {
            // The data line alone.
            panel->removeFromSuperview();
            continue;
        }
        // A touch that the name does not get repeats the instruction, and a long name that has passed by stays cut.
        EXPECT_EQ(ui.window().hitTest(street->convertTo(street->bounds().center(), nullptr)), street.get()) << kind;
        panel->removeFromSuperview();
    }
}

TEST_F(GuidancePanel, TheRowsOfARouteNameItsStartItsStopAndItsEnd) {
    lookAt("maneuver-rows", [&] {
        guide(tripWithAStop());
        const auto table = flow().contentView()->add<TableView>(flow().contentView()->bounds());
        table->applyStyle("list");
        table->setAutoresizingMask(FlexibleSize);
        table->rowCount = [] { return guidance().currentRoute()->getManeuverCount(); };
        table->cellForRow = [list = table.get()](int row) {
            const auto cell = list->dequeue<ManeuverCell>("ManeuverCell");
            cell->setManeuver(guidance().currentRoute()->getManeuver(row));
            return cell;
        };
        table->reloadData();
        if (flow().isTablet()) {
            EXPECT_THAT(ui.texts(), testing::IsSupersetOf({"1.", "Start", "2.", "Luigi's Pizza", "Café Marée"}));
        }
    });
}

} // namespace
