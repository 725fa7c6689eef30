#include "KTCore/event/EventManager.h"
#include "KTNav/NavEvents.h"
#include "KTNav/address/AddressManager.h"
#include "KTNav/location/LocationManager.h"
#include "KTPlatform/Reachability.h"
#include "KTPlatform/position/Compass.h"
#include "app/core/Strings.h"
#include "app/stores/DestinationManager.h"
#include "app/stores/PrefsManager.h"
#include "tests/support/wholeapp/WholeAppFixture.h"

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

namespace Testing {
namespace {

using KTNav::GeoPoint;
using testing::HasSubstr;
using testing::StartsWith;

class SteadyCompass : public KTPlatform::Compass {
public:
    SteadyCompass() { setCurrent(this); }
    ~SteadyCompass() override { setCurrent(nullptr); }

    Observation observe(double /*filterDegrees*/, Listener onReading) override {
        report = std::move(onReading);
        return std::make_shared<bool>();
    }

    Listener report;
};

class PositionPanels : public WholeAppFixture {
protected:
    void showStatus() {
        flow().selectStatus();
        ui.settle();
    }
    void showCompass() {
        flow().selectCompass();
        ui.settle();
    }
    void awaitAddress() {
        ui.waitUntil([this] { return ui.shows("Last position") && !ui.has("activityView"); });
    }
    bool awaitAngle(const std::string& picture, double degrees) {
        return ui.waitUntil([&] {
            const KTUI::Transform turn = ui.find(picture)->transform();
            return std::abs(std::remainder(std::atan2(turn.b, turn.a) * 180 / std::numbers::pi - degrees, 360)) < 5;
        });
    }
    bool modeButtonShows(const char* picture) {
        return ui.find<KTUI::Button>("compassModeButton")->image() == KTUI::Image::named(picture);
    }
};

TEST_F(PositionPanels, StatusShowsThePlaceAndKeepsItAsAParkingSpotOrAFavourite) {
    start();
    showStatus();
    awaitAddress();
    EXPECT_THAT(ui.text("locationCombined"), HasSubstr("Main Street"));
    EXPECT_EQ(ui.text("latitude"), "36.973° N");
    EXPECT_EQ(ui.text("heading"), "---");
    receiver.driveAlong({east(40)});
    ui.waitFor("East");
    screenshotBothWays("status");

    ui.tap("Parking Spot");
    ui.tap("Cancel");
    EXPECT_TRUE(DestinationManager::get()->queryParkingSpotDestinations().isEmpty());
    ui.tap("Parking Spot");
    ui.tap("Save");
    const DestinationList spots = DestinationManager::get()->queryParkingSpotDestinations();
    ASSERT_EQ(spots.getCount(), 1);
    EXPECT_THAT(spots.first()->getName(), StartsWith(getString("DefaultParkingSpotName")));
    EXPECT_TRUE(spots.first()->isSaved());

    ui.tap("Save Place");
    EXPECT_EQ(active()->title(), getString("EditDestination_TitleSave"));
}

TEST_F(PositionPanels, TheShareChooserSurvivesARotationAndSharingNeedsANetwork) {
    start();
    showStatus();
    awaitAddress();
    ui.tap("shareButton");
    ui.rotate();
    ui.screenshot("status-share");
    ui.tap("Email");
    ui.waitUntil([this] { return !desktop.openedURLs.empty(); });
    EXPECT_FALSE(ui.has("activityViewShare") || ui.has("Email"));

    KTPlatform::Reachability::setOverride(KTPlatform::Reachability::Link::None);
    ui.tap("shareButton");
    EXPECT_TRUE(ui.has(getString("Error_NoConnection")));
    ui.tap("OK");
    ui.tap("refreshButton");
    ui.waitFor(getString("UnknownLocationString"));
    EXPECT_FALSE(ui.find<KTUI::Button>("saveButton")->isEnabled());
}

TEST_F(PositionPanels, AStatusLookupThatIsRefusedLeavesRoomForTheNext) {
    using KTNav::AddressManager;
    start();
    AddressManager::setGeocodeContext(KTNav::Context::Type::None);
    showStatus();
    awaitAddress();
    EXPECT_EQ(ui.text("locationCombined"), getString("UnknownLocationString"));
    AddressManager::setGeocodeContext(KTNav::Context::Type::Bing);
    ui.tap("refreshButton");
    EXPECT_TRUE(ui.waitUntil([this] { return ui.shows("Main Street"); }));
}

TEST_F(PositionPanels, WithoutAFixNothingIsMadeUp) {
    startWithoutFix();
    *KTNav::LocationManager::getLocation(KTNav::Location::Type::Sensor) = {};
    KTCore::EventManager::broadcastEvent(KTNav::EVENT_LOCATION_CHANGED,
                                         KTCore::toParam(KTNav::LocationManager::getActiveLocation()));
    showStatus();
    ui.waitUntilGone("speed");
    EXPECT_EQ(ui.text("locationCombined"), getString("UnknownLocationString"));
    EXPECT_FALSE(ui.has("activityView") || ui.has("speed") || ui.has("heading"));
    showCompass();
    EXPECT_EQ(ui.text("latitude"), getString("Home_LatLonUnknown"));
    EXPECT_TRUE(modeButtonShows("nav_center_nosignal_ipad.png"));
    KTPlatform::Reachability::setOverride(KTPlatform::Reachability::Link::None);
    ui.waitUntilGone("latitude");
}

TEST_F(PositionPanels, TheRoseTurnsWithTheCourseAndTheNeedlePointsToTheDestination) {
    start();
    showCompass();
    EXPECT_FALSE(ui.has("compassNeedle") || ui.has("turnDistance"));
    EXPECT_FALSE(ui.find<KTUI::Button>("compassModeButton")->isEnabled());
    screenshotBothWays("compass");

    guide(attemptTo({destinationAt(SampleTown::kMuseum)}));
    showCompass();
    receiver.driveAlong({east(40)});
    const double bearing = receiver.position().calcAzimuth(SampleTown::kMuseum.point.as<GeoPoint>());
    awaitAngle("compassRose", -90);
    awaitAngle("compassNeedle", bearing * 180 / std::numbers::pi - 90);
    EXPECT_TRUE(ui.has("turnDistance") && modeButtonShows("nav_center_goodsignalgps_ipad.png"));
    screenshotBothWays("compass-guiding");

    guidance().stopGuidance();
    EXPECT_FALSE(ui.has("compassNeedle") || ui.has("turnDistance"));
}

TEST_F(PositionPanels, WithACompassTheButtonCyclesTheSourceAndAWarningLeadsBackToTheCourse) {
    SteadyCompass compass;
    start();
    PrefsManager::set(PrefBooleanName::CompassInterferenceWarning, true);
    showCompass();
    EXPECT_TRUE(modeButtonShows("nav_center_automag_ipad.png"));
    for (const int mode : {0, 1, 2}) {
        ui.tap("compassModeButton");
        EXPECT_EQ(PrefsManager::get(PrefIntegerName::CompassMode), mode);
    }
    compass.report({.trueHeadingDegrees = 30, .accuracyDegrees = -1});
    ui.waitFor("compassMagneticDoCalibration");
    ui.tap("compassMagneticDoCalibration");
    EXPECT_EQ(PrefsManager::get(PrefIntegerName::CompassMode), 0);
    EXPECT_FALSE(ui.has("compassMagneticDoCalibration"));
    terminate();
}

} // namespace
} // namespace Testing
