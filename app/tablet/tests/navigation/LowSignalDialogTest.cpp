#include "app/screens/guidance/LowSignalDialog.h"
#include "KTCore/event/EventManager.h"
#include "KTNav/address/AddressManager.h"
#include "app/stores/AppEvents.h"
#include "app/stores/PrefsManager.h"
#include "tests/support/wholeapp/WholeAppFixture.h"

#include <gmock/gmock.h>

namespace Testing {
namespace {

using namespace SampleTown;
using KTNav::GeoPoint;
using testing::HasSubstr;

class LowSignal : public WholeAppFixture {
protected:
    void ask(const GeoPoint& lastFix) {
        PrefsManager::set(PrefGeopointName::LastKnownGPSFix, lastFix);
        guidance().startGuidance(attemptTo({destinationAt(kShortTrip.to)}));
        ui.settle();
    }

    void awaitAddresses() { ui.waitUntilGone("Finding the address..."); }
};

TEST_F(LowSignal, AnAddressLeavesOutTheSeparatorsOfEmptyParts) {
    launch();
    const struct {
        const char *street, *city, *state, *postalCode, *text;
    } rows[] = {
        {"1 Main St", "Port Alder", "CA", "95080", "1 Main St\nPort Alder, CA 95080"},
        {"1 Main St", "", "", "", "1 Main St"},
        {"", "Port Alder", "", "", "Port Alder"},
        {"", "", "", "95080", "95080"},
        {"", "", "", "", "Unknown Address"},
    };
    for (const auto& row : rows) {
        KTNav::Address address;
        address.setStreet(row.street);
        address.setCity(row.city);
        address.setState(row.state);
        address.setPostalCode(row.postalCode);
        EXPECT_EQ(LowSignalDialog::stringForAddress(address, "\n"), row.text);
    }
}

TEST_F(LowSignal, StartsFromTheLastFixEvenIfTheTitleBarIsTouchedAsItLeaves) {
    startWithoutFix();
    ask(kHouse.point.as<GeoPoint>());
    awaitAddresses();
    EXPECT_THAT(ui.text("lastKnownAddressLabel"), HasSubstr("Cedar Street\nPort Alder, CA 95080"));
    screenshotBothWays("low-signal");

    ui.find<KTUI::Button>("lastKnownGPSFixButton")->sendActions(KTUI::TouchUpInside);
    KTCore::EventManager::broadcastEvent(EVENT_TITLE_BAR_ACTION);
    ASSERT_TRUE(awaitState(GUIDANCE_LAYER_GUIDING));
    EXPECT_THAT(guidance().currentRoute()->getManeuver(0)->getText(), HasSubstr("Cedar"));
}

TEST_F(LowSignal, ShowsCoordinatesWithoutAServerAndIsCancelledByTheTitleBar) {
    startWithoutFix();
    server.stop();
    ask(kHouse.point.as<GeoPoint>());
    awaitAddresses();
    EXPECT_EQ(ui.text("lastKnownAddressLabel"), "36.9709° N\n122.0208° W");
    ui.tap("mapButton");
    EXPECT_FALSE(ui.has("Weak GPS Signal"));
    EXPECT_FALSE(guidance().isGuidanceActive());
}

TEST_F(LowSignal, ALookupThatIsRefusedShowsTheCoordinatesAtOnce) {
    startWithoutFix();
    KTNav::AddressManager::setGeocodeContext(KTNav::Context::Type::None);
    ask(kHouse.point.as<GeoPoint>());
    EXPECT_EQ(ui.text("lastKnownAddressLabel"), "36.9709° N\n122.0208° W");
    EXPECT_FALSE(ui.has("lastKnownAddressActivity"));
    EXPECT_TRUE(ui.find<KTUI::Button>("lastKnownGPSFixButton")->isEnabled());
}

TEST_F(LowSignal, WithoutALastFixTheOtherChoicesRemain) {
    startWithoutFix();
    ask({});
    EXPECT_FALSE(ui.find<KTUI::Button>("lastKnownGPSFixButton")->isEnabled());
    EXPECT_EQ(ui.text("lastKnownAddressLabel"), "No position is stored");
    ui.tap("Help");
    ui.tap("Done");
    ui.tap("Simulate the Drive");
    EXPECT_TRUE(awaitState(GUIDANCE_LAYER_GUIDING));
    EXPECT_TRUE(guidance().isGuidancePreflight());
}

TEST_F(LowSignal, EscapeCancelsItOnBothEditions) {
    for (const bool isPhone : {false, true}) {
        if (isPhone) {
            usePhone();
        }
        startWithoutFix();
        ask(kHouse.point.as<GeoPoint>());
        ASSERT_TRUE(ui.has("Weak GPS Signal"));
        ui.press(KTUI::Key::Escape);
        ui.settle();
        EXPECT_FALSE(ui.has("Weak GPS Signal")) << (isPhone ? "phone" : "tablet");
        EXPECT_FALSE(guidance().isGuidanceActive());
        terminate();
    }
}

} // namespace
} // namespace Testing
