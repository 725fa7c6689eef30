#include "KTUI/Alert.h"
#include "app/core/ParkingSpotSaver.h"
#include "app/core/Strings.h"
#include "app/stores/DestinationManager.h"
#include "tests/support/app/AppFixture.h"

#include <gmock/gmock.h>

namespace Testing {
namespace {

using namespace SampleTown;
using KTNav::GeoPoint;

class Parking : public AppFixture {
protected:
    static DestinationList spots() { return DestinationManager::get()->queryParkingSpotDestinations(); }
    bool awaitConfirmation() { return ui.waitFor(getString("ParkingSpotSaveComplete")); }

    /// The last good fix is at the house, and the signal is gone.
    void launchInAGarage() {
        launchAt(kHouse.point);
        relaunch();
    }
};

TEST_F(Parking, StoresThePositionWithItsAddressOnceAMinute) {
    launchAt(kHouse.point);
    for (int time = 0; time < 2; ++time) {
        ParkingSpotSaver::saveActivePointAsAddressParkingSpot();
        awaitConfirmation();
        ui.tap("OK");
    }
    relaunch();
    ASSERT_EQ(spots().getCount(), 1);
    EXPECT_STREQ(spots()[0]->getAddress()->getStreet(), kHouse.streetLine);
    EXPECT_THAT(spots()[0]->getName(), testing::ContainsRegex("^Parked .*12:00"));
}

TEST_F(Parking, StoresTheBarePointWhenTheAddressCannotBeHad) {
    launchAt(kHouse.point);
    server.inject(Service::BingGeocode, Fault::garbled(), LocalServices::kAlways);
    ParkingSpotSaver::saveActivePointAsAddressParkingSpot();
    awaitConfirmation();
    ASSERT_EQ(spots().getCount(), 1);
    EXPECT_FALSE(spots()[0]->getAddress()->hasStreet());
    EXPECT_EQ(spots()[0]->getPoint(), kHouse.point.as<GeoPoint>());
}

TEST_F(Parking, OnlyWarnsWhenThereHasNeverBeenAFix) {
    launch();
    ParkingSpotSaver::saveActivePointAsAddressParkingSpot();
    EXPECT_TRUE(ui.waitFor(getString("ParkingSpotSaveErrorNoGPS")));
    EXPECT_TRUE(spots().isEmpty());
}

TEST_F(Parking, UsesTheLastGoodFixOnlyWithConsent) {
    launchInAGarage();
    ParkingSpotSaver::saveActivePointAsAddressParkingSpot();
    ui.settle();
    ui.tap("Cancel");
    ParkingSpotSaver::saveActivePointAsAddressParkingSpot();
    settle();
    ui.settle();
    ui.front<KTUI::Alert>()->dismiss(1);
    ui.settle();
    settle();
    EXPECT_TRUE(spots().isEmpty());
    EXPECT_FALSE(ui.has("OK"));

    server.inject(Service::BingGeocode, Fault::held(), LocalServices::kAlways);
    ParkingSpotSaver::saveActivePointAsAddressParkingSpot();
    ui.settle();
    ui.tap("OK");
    EXPECT_TRUE(spots().isEmpty()) << "The address is still to come";
    server.clearFaults();
    awaitConfirmation();
    ASSERT_EQ(spots().getCount(), 1);
    EXPECT_STREQ(spots()[0]->getAddress()->getStreet(), kHouse.streetLine);
}

TEST_F(Parking, KeepsASpotButNoUnansweredQuestionWhenTheApplicationEnds) {
    launchInAGarage();
    ParkingSpotSaver::saveActivePointAsAddressParkingSpot();
    ParkingSpotSaver::findAddressAndSaveParkingSpot(kMuseum.point.as<GeoPoint>());
    ui.application().terminate();
    relaunch();
    ASSERT_EQ(spots().getCount(), 1);
    EXPECT_LT(spots()[0]->calculateDistance(kMuseum.point.as<GeoPoint>()), 50);
}

} // namespace
} // namespace Testing
