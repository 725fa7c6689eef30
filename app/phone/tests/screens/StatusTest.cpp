#include "KTPlatform/Reachability.h"
#include "app/stores/DestinationManager.h"
#include "tests/support/wholeapp/WholeAppFixture.h"

#include <gmock/gmock.h>

namespace Testing {
namespace {

using testing::HasSubstr;

class PhoneStatus : public WholeAppFixture {
protected:
    void SetUp() override { usePhone(); }

    void showStatus() {
        ui.tap("menuButton");
        ui.tap("Status");
    }
    void awaitAddress() {
        ui.waitUntil([this] { return ui.shows("Last position") && !ui.has("activityView"); });
    }
};

TEST_F(PhoneStatus, ShowsThePlaceWithItsAccuracyAndKeepsItAsAParkingSpot) {
    start();
    showStatus();
    awaitAddress();
    EXPECT_THAT(ui.text("locationStreet"), HasSubstr("Main Street"));
    EXPECT_EQ(ui.text("latitude"), "36.973° N");
    receiver.driveAlong({east(40)});
    ui.waitFor("East");
    EXPECT_EQ(ui.text("accuracy"), "16 ft");
    screenshotBothWays("phone-status");

    ui.tap("Parking Spot");
    ui.tap("Save Spot");
    EXPECT_EQ(DestinationManager::get()->queryParkingSpotDestinations().getCount(), 1);
    ui.tap("Save Place");
    EXPECT_TRUE(ui.has("nameField"));
}

TEST_F(PhoneStatus, OnATallPhoneTheAddressKeepsToItsSizeAndTheReadingsFollowIt) {
    start();
    ASSERT_TRUE(ui.window().resize({ui.window().width(), ui.window().height() * 1.75F}));
    showStatus();
    awaitAddress();
    const auto placeOf = [this](const std::string& name) {
        const KTUI::ViewPtr view = ui.find(name);
        return view->convertTo(view->bounds(), nullptr);
    };
    const KTUI::Rect street = placeOf("locationStreet");
    // The readings stand just below the address, not under a card of empty room.
    EXPECT_LT(placeOf("latitude").y - street.bottom(), 100);
    screenshotBothWays("phone-status-tall");
}

TEST_F(PhoneStatus, SharesByMailAndCancelOnlyClosesTheChooser) {
    start();
    showStatus();
    awaitAddress();
    ui.tap("shareButton");
    ui.tap("Cancel");
    EXPECT_FALSE(ui.has("activityViewShare") || ui.has("activityView") || ui.has("Email"));

    ui.tap("shareButton");
    ui.tap("Email");
    ui.waitUntil([this] { return !desktop.openedURLs.empty(); });
    EXPECT_FALSE(ui.has("activityViewShare"));
}

TEST_F(PhoneStatus, TheReadingsGoWithTheSignalAndTheCoordinatesWithTheNetworkToo) {
    start();
    showStatus();
    ui.waitUntilGone("accuracy");
    EXPECT_FALSE(ui.has("speed") || ui.has("heading") || ui.has("altitude"));
    EXPECT_TRUE(ui.has("latitude"));
    KTPlatform::Reachability::setOverride(KTPlatform::Reachability::Link::None);
    ui.waitUntilGone("latitude");
}

} // namespace
} // namespace Testing
