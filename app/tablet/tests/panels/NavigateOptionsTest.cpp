#include "KTPlatform/Reachability.h"
#include "app/core/MapPrecacheManager.h"
#include "app/core/Strings.h"
#include "app/stores/DestinationManager.h"
#include "app/stores/PrefsManager.h"
#include "app/tablet/panels/NavigateOptionsViewController_ipad.h"
#include "tests/support/wholeapp/WholeAppFixture.h"

#include <gmock/gmock.h>

namespace Testing {
namespace {

constexpr const char* kFromHere = "Current Location (touch to change)";

class NavigateOptions : public WholeAppFixture {
protected:
    void SetUp() override { start(); }

    void open(const SampleTown::Site& site) {
        flow().selectGoTo();
        flow().openNavigateOptions(destinationAt(site));
        ui.settle();
    }
    bool isChosen(const std::string& button) { return ui.find<KTUI::Button>(button)->isSelected(); }
    static MapPrecacheManager& preload() { return MapPrecacheManager::sharedInstance(); }
};

TEST_F(NavigateOptions, StartsAsChosenAndOffersAStopWhileGuiding) {
    DestinationManager::get()->setOrigin(destinationAt(SampleTown::kMuseum));
    open(SampleTown::kPizzeria);
    EXPECT_EQ(ui.text("destinationName"), SampleTown::kPizzeria.name);
    EXPECT_EQ(ui.text("originLabel"), kFromHere);
    EXPECT_TRUE(isChosen("drivingButton") && isChosen("realtimeNavButton"));
    ui.tap("Walking");
    ui.tap("Silent Guidance");
    ui.tap("Start Nav");
    awaitState(GUIDANCE_LAYER_GUIDING);
    EXPECT_TRUE(guidance().isGuidanceManual() && guidance().isGuidancePedestrian());

    open(SampleTown::kGasStation);
    EXPECT_TRUE(isChosen("walkingButton") && isChosen("realtimeNavButton"));
    EXPECT_FALSE(PrefsManager::get(PrefBooleanName::RouteManual));
    ui.tap("Start Nav");
    EXPECT_TRUE(ui.has(getString("AddWaypointAlertAddToRoute")));
}

TEST_F(NavigateOptions, SimulatesAloudFromTheChosenOrigin) {
    DestinationManager::get()->setHomeDestination(destinationAt(SampleTown::kHouse));
    open(SampleTown::kPizzeria);
    ui.tap("selectOriginButton");
    ui.tap("Home");
    ui.tap("Start Here");
    ASSERT_TRUE(active<NavigateOptionsViewController_ipad>()) << ui.dump();
    EXPECT_EQ(ui.text("originLabel"), "Home");

    ui.tap("Silent Guidance");
    ui.tap("Simulate");
    awaitState(GUIDANCE_LAYER_GUIDING);
    EXPECT_TRUE(guidance().isGuidancePreflight());
    EXPECT_FALSE(guidance().isGuidanceManual());
    const auto house = SampleTown::kHouse.point.as<KTNav::GeoPoint>();
    EXPECT_LT(guidance().currentRoute()->getGeometry()[0].calcDistance(house), 50);
}

TEST_F(NavigateOptions, PreloadsAfterOneExplanationAndTellsItsOwnRouteFromAnother) {
    open(SampleTown::kPizzeria);
    EXPECT_FALSE(ui.has("progressBar"));
    KTPlatform::Reachability::setOverride(KTPlatform::Reachability::Link::None);
    ui.tap("Start Pre-Loading");
    EXPECT_TRUE(ui.has(getString("Error_NoConnection")));
    ui.tap("OK");
    KTPlatform::Reachability::setOverride(KTPlatform::Reachability::Link::Broadband);

    ui.tap("Start Pre-Loading");
    EXPECT_EQ(preload().state(), PrecacheState::Idle);
    // Its one button starts the download, which Escape is not a way to ask for.
    ui.press(KTUI::Key::Escape);
    EXPECT_EQ(preload().state(), PrecacheState::Idle);
    ui.tap("OK");
    receiver.report(SampleTown::kCrossing.as<KTNav::GeoPoint>());
    ui.waitFor("Pre-loading maps...");
    EXPECT_TRUE(preload().dest()->isManaged());
    ui.waitFor("100%");
    ui.waitFor("Pre-loading is complete");
    ui.tap("OK");
    screenshotBothWays("navigate-options");
    const KTUI::Rect end = ui.find("progressEnd")->frame();
    EXPECT_EQ(end.x + end.width, ui.find("progressBar")->width() - 5);

    preload().startPrecacheFrom(receiver.position(), destinationAt(SampleTown::kAirport));
    ui.waitFor("Loading other route");
    ui.tap("Stop Pre-Loading");
    EXPECT_TRUE(ui.has("Pre-loading has stopped") && ui.has("Start Pre-Loading"));
}

} // namespace
} // namespace Testing
