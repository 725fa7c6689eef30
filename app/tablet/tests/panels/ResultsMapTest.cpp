#include "app/tablet/SearchResultsViewController_ipad.h"
#include "app/tablet/maps/ResultsMapViewController_ipad.h"
#include "tests/support/wholeapp/WholeAppFixture.h"

#include <gmock/gmock.h>

namespace Testing {
namespace {

using KTNav::GeoPoint;

class ResultsMap : public WholeAppFixture {
protected:
    void SetUp() override { start(); }

    static std::shared_ptr<ResultsMapViewController_ipad> screen() { return active<ResultsMapViewController_ipad>(); }
    static KTUI::Rect frameOfFlag(const Destination* destination) {
        const KTUI::ViewPtr flag = screen()->flagOf(destination)->view();
        return flag->convertTo(flag->bounds(), nullptr);
    }
    static bool flagIsInSight(const Destination* destination) {
        const KTUI::ViewPtr map = screen()->mapView();
        return map->convertTo(map->bounds(), nullptr).contains(frameOfFlag(destination).center());
    }
};

TEST_F(ResultsMap, ListAndFlagsKeepOneSelectionWhichNextOpens) {
    ui.tap("Search");
    ASSERT_TRUE(screen() && leftPane<SearchResultsViewController_ipad>()) << ui.dump();
    EXPECT_FALSE(ui.has("Next"));
    ui.type("coffee\n");
    ui.waitFor(SampleTown::kCafe.name);
    const Destination::Ref nearest = screen()->selectedDestination();
    ASSERT_TRUE(nearest);
    EXPECT_STREQ(nearest->getName(), SampleTown::kCafe.name);

    ui.tap(SampleTown::kAccentedCafe.name);
    const Destination::Ref other = screen()->selectedDestination();
    EXPECT_STREQ(other->getName(), SampleTown::kAccentedCafe.name);
    ui.waitUntilGone("activityView");
    screenshotBothWays("results-map");

    ui.tapAt(frameOfFlag(nearest).center());
    EXPECT_EQ(flow().getSelectedDestination(), nearest.get());
    EXPECT_EQ(screen()->selectedDestination(), nearest.get());
    ui.tap("Next");
    EXPECT_FALSE(screen());
    EXPECT_TRUE(ui.has(SampleTown::kCafe.phone));
}

TEST_F(ResultsMap, ATabThatHoldsNoResultsLeavesTheMapWithoutFlags) {
    ui.tap("Search");
    ui.type("coffee\n");
    ui.waitFor(SampleTown::kCafe.name);
    const Destination::Ref nearest = screen()->selectedDestination();
    ASSERT_TRUE(nearest && screen()->flagOf(nearest));

    ui.tap("Elsewhere");
    EXPECT_FALSE(screen()->flagOf(nearest)) << "the flags of the list left behind stayed";
    EXPECT_FALSE(ui.has("Next"));
}

TEST_F(ResultsMap, AFlagHidesLittleOfTheStreetNamesAroundIt) {
    for (const char* name : {"yellow_flag", "yellow_flag_night", "blue_flag_small", "blue_flag_small_night"}) {
        const KTUI::Bitmap flag = KTUI::Image::named(name).bitmap();
        int opaque = 0;
        for (int y = 0; y < flag.height; ++y) {
            for (int x = 0; x < flag.width; ++x) {
                opaque += flag.alphaAt(x, y) > 128;
            }
        }
        // Of its square of 52 by 48 points, in which a word of a street name is about 40 by 12.
        EXPECT_LT(opaque, flag.width * flag.height / 8) << name;
    }
}

TEST_F(ResultsMap, FitsItsFlagsAndBringsTheSelectedOneIntoSight) {
    ui.tap("Search");
    const Destination::Ref near = destinationAt(SampleTown::kCafe);
    const Destination::Ref far = destinationAt(SampleTown::kAirport);
    screen()->addDestination(near);
    const auto replaced = screen()->flagOf(near);
    screen()->addDestination(near);
    EXPECT_FALSE(replaced->view()->isShowing());
    screen()->addDestination(far);

    const GeoPoint start = screen()->mapView()->centerPoint();
    screen()->setSelectedDestination(near);
    screen()->setSelectedDestination(destinationAt(SampleTown::kHouse));
    EXPECT_EQ(screen()->selectedDestination(), near.get());
    EXPECT_EQ(screen()->mapView()->centerPoint(), start);
    screen()->setSelectedDestination(far);
    EXPECT_EQ(screen()->mapView()->centerPoint(), far->getPoint());

    screen()->zoomToEncompassResults(false);
    screen()->searchComplete();
    screen()->setError("Please select a location on the left.");
    ui.settle();
    screen()->mapView()->refreshNow();
    EXPECT_TRUE(flagIsInSight(near) && flagIsInSight(far));
    EXPECT_TRUE(ui.has("Next") && ui.has("Please select a location on the left."));

    screen()->clearDestinations();
    screen()->clearError();
    screen()->searchComplete();
    EXPECT_FALSE(ui.has("Next") || ui.has("errorView"));
}

TEST_F(ResultsMap, ATouchOnOverlappingFlagsTakesTheOneDrawnOnTop) {
    ui.tap("Search");
    const Destination::Ref chosen = destinationAt(SampleTown::kCafe);
    const SampleTown::Point justSouth{SampleTown::kCafe.point.latitude - 0.0001, SampleTown::kCafe.point.longitude};
    const Destination::Ref lower = destinationAt(justSouth);
    screen()->addDestination(chosen);
    screen()->addDestination(lower);
    flow().selectDestination(chosen);
    ui.settle();
    screen()->mapView()->refreshNow();
    const KTUI::Rect chosenFlag = frameOfFlag(chosen);
    const KTUI::Rect lowerFlag = frameOfFlag(lower);
    ASSERT_TRUE(lowerFlag.contains(chosenFlag.center()) && lowerFlag.bottom() > chosenFlag.bottom());

    ui.tapAt(chosenFlag.center());
    EXPECT_EQ(flow().getSelectedDestination(), chosen.get());
    ui.tapAt({lowerFlag.center().x, lowerFlag.bottom() - 1});
    EXPECT_EQ(flow().getSelectedDestination(), lower.get());
    ui.tapAt(lowerFlag.center());
    EXPECT_EQ(flow().getSelectedDestination(), lower.get());
}

} // namespace
} // namespace Testing
