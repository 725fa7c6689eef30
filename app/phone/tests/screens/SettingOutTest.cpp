#include "KTCore/event/EventManager.h"
#include "app/core/MapPrecacheManager.h"
#include "app/core/Strings.h"
#include "app/phone/navigate/PreloadMapsViewController.h"
#include "app/stores/AppEvents.h"
#include "app/stores/DestinationManager.h"
#include "app/stores/PrefsManager.h"
#include "tests/support/wholeapp/WholeAppFixture.h"

#include <gmock/gmock.h>

namespace Testing {
namespace {

using KTNav::GeoPoint;
using testing::HasSubstr;

class PhoneSettingOut : public WholeAppFixture {
protected:
    void SetUp() override { usePhone(); }

    void openOptions(const SampleTown::Site& site) {
        flow().selectGoTo();
        flow().openNavigateOptions(destinationAt(site));
        ui.settle();
    }
    bool isChosen(const std::string& button) { return ui.find<KTUI::Button>(button)->isSelected(); }
};

TEST_F(PhoneSettingOut, StartsAsChosenAndOffersAStopWhileGuiding) {
    configure("NavOptions", "LVGTitle", "Live Guidance");
    start();
    openOptions(SampleTown::kPizzeria);
    EXPECT_TRUE(ui.has("Live Guidance") && isChosen("drivingButton") && isChosen("realtimeNavButton"));
    screenshotBothWays("phone-navigate-options");
    ui.tap("Walking");
    ui.tap("Silent Guidance");
    ui.tap("Navigate");
    awaitState(GUIDANCE_LAYER_GUIDING);
    EXPECT_TRUE(guidance().isGuidanceManual() && guidance().isGuidancePedestrian());

    openOptions(SampleTown::kGasStation);
    ui.rotate();
    EXPECT_TRUE(isChosen("walkingButton") && isChosen("realtimeNavButton"));
    EXPECT_FALSE(PrefsManager::get(PrefBooleanName::RouteManual));
    ui.tap("Navigate");
    EXPECT_TRUE(ui.has(getString("AddWaypointAlertAddToRoute")));

    // The question was about the gas station, and goes with its screen when another program opens a place or search.
    for (const char* link : {"quorvelgpsvelm://dest?lat=36.965&lon=-122.035&name=Pier",
                             "quorvelgpsvelm://search?search=coffee&lat=36.97&lon=-122.03"}) {
        ASSERT_TRUE(ui.has(getString("AddWaypointAlertAddToRoute")));
        ui.application().openURL(link);
        ui.settle();
        EXPECT_FALSE(ui.has(getString("AddWaypointAlertAddToRoute"))) << link;
        EXPECT_STREQ(guidance().finalDestination()->getName(), SampleTown::kPizzeria.name);
        openOptions(SampleTown::kGasStation);
        ui.tap("Navigate");
    }
}

TEST_F(PhoneSettingOut, PreloadsAndSimulatesFromTheChosenOrigin) {
    start();
    DestinationManager::get()->setHomeDestination(destinationAt(SampleTown::kHouse));
    DestinationManager::get()->setOrigin(destinationAt(SampleTown::kMuseum));
    openOptions(SampleTown::kPizzeria);
    ui.tap("preflightButton");
    EXPECT_EQ(ui.text("destinationName"), SampleTown::kPizzeria.name);
    EXPECT_EQ(ui.text("originLabel"), "Current Location (touch to change)");
    EXPECT_FALSE(ui.has("progressBar"));
    screenshotBothWays("phone-preload");

    ui.tap("selectOriginButton");
    ui.tap("Home");
    ui.tap("Start Here");
    ASSERT_TRUE(active<PreloadMapsViewController>()) << ui.dump();
    EXPECT_EQ(ui.text("originLabel"), "Home");

    const auto house = SampleTown::kHouse.point.as<GeoPoint>();
    ui.tap("Start Pre-Loading");
    ui.tap("OK");
    ui.waitFor("progressSpinner");
    EXPECT_EQ(MapPrecacheManager::sharedInstance().start(), house);
    ui.waitFor("OK");
    ui.tap("OK");
    EXPECT_TRUE(ui.has("Pre-loading is complete") && ui.has("100%") && !ui.has("progressSpinner"));
    screenshotBothWays("phone-preload-done");

    ui.tap("simulateButton");
    ASSERT_TRUE(awaitState(GUIDANCE_LAYER_GUIDING));
    EXPECT_TRUE(guidance().isGuidancePreflight());
    EXPECT_LT(guidance().currentRoute()->getGeometry()[0].calcDistance(house), 50);
}

TEST_F(PhoneSettingOut, WithoutASignalTheDialogFitsTheScreenAndStartsFromTheLastFix) {
    startWithoutFix();
    PrefsManager::set(PrefGeopointName::LastKnownGPSFix, SampleTown::kHouse.point.as<GeoPoint>());
    openOptions(SampleTown::kPizzeria);
    ui.tap("Navigate");
    ui.waitFor("Weak GPS Signal");
    ui.waitUntil([this] { return ui.shows("Cedar Street Port Alder, CA 95080"); });
    screenshotBothWays("phone-low-signal");

    KTCore::EventManager::broadcastEvent(EVENT_DID_ROTATE);
    ui.settle();
    EXPECT_TRUE(ui.has("lastKnownAddressLabel"));
    ui.rotate();
    EXPECT_FALSE(ui.has("lastKnownAddressLabel"));

    ui.tap("Last Known Position");
    ASSERT_TRUE(awaitState(GUIDANCE_LAYER_GUIDING));
    EXPECT_THAT(guidance().currentRoute()->getManeuver(0)->getText(), HasSubstr("Cedar"));
}

} // namespace
} // namespace Testing
