#include "KTCore/event/EventManager.h"
#include "KTNav/NavEvents.h"
#include "KTNav/location/LocationManager.h"
#include "app/core/LocationAdapter.h"
#include "app/core/LocationLayer.h"
#include "app/core/Strings.h"
#include "app/stores/AppEvents.h"
#include "app/stores/PrefsManager.h"
#include "tests/support/app/AppFixture.h"
#include "tests/support/core/EventLog.h"

#include <gmock/gmock.h>

#include <numbers>

namespace Testing {
namespace {

using namespace SampleTown;
using KTCore::EventManager;
using KTNav::GeoPoint;
using testing::IsEmpty;
using testing::SizeIs;

class Whereabouts : public AppFixture {
protected:
    static LocationLayer& layer() { return *app().locationLayer(); }
};

TEST_F(Whereabouts, NamesThePlaceByTheBestThatIsKnownAndAnnouncesOnlyChanges) {
    launchAt();
    runUntil([] { return layer().currentLocationName() == "Port Alder, CA"; });

    const struct {
        const char* city;
        const char* state;
        const char* country;
        const char* name;
    } cases[] = {{"Lyon", "", "France", "Lyon"},
                 {"", "California", "USA", "California"},
                 {"", "", "France", "France"},
                 {"", "", "", "Unknown Location"}};
    EventLog changes{EVENT_CURRENT_ADDRESS_CHANGED};
    for (const auto& row : cases) {
        KTNav::Address address;
        address.setCity(row.city);
        address.setState(row.state);
        address.setCountry(row.country);
        EventManager::broadcastEvent(KTNav::EVENT_LOCATION_ADDRESS_CHANGED, KTCore::toParam(&address));
        EventManager::broadcastEvent(KTNav::EVENT_LOCATION_ADDRESS_CHANGED, KTCore::toParam(&address));
        EXPECT_EQ(layer().currentLocationName(), row.name);
        EXPECT_THAT(changes.take(), SizeIs(1));
    }
}

TEST_F(Whereabouts, KnowsTheStreetWhileGuiding) {
    launchAt();
    guide(attemptTo({destinationAt(kShortTrip.to)}));
    driveUntil([] {
        settle();
        return layer().getCurrentStreet() != nullptr;
    });
    guidance().stopGuidance();
    EXPECT_EQ(layer().getCurrentStreet(), nullptr);
}

TEST_F(Whereabouts, StartsWhereTheLastRunEnded) {
    launchAt(kAirport.point);
    relaunch();
    EXPECT_LT(KTNav::LocationManager::getActivePoint().calcDistance(kAirport.point.as<GeoPoint>()), 2);
    EXPECT_FALSE(KTNav::LocationManager::hasUsableSignal());
}

TEST_F(Whereabouts, SwitchesTheReceiverOffAfterHalfAnHourAtRestInTheBackground) {
    constexpr int kMinuteMs = 60'000;
    launchAt();
    guide(attemptTo({destinationAt(kOFallonHouse)}));
    ui.application().enterBackground();
    advance(20 * kMinuteMs);
    driveUntil([this] { return receiver.position().calcDistance(kCentre.as<GeoPoint>()) > 200; });
    advance(20 * kMinuteMs);
    receiver.standAt(receiver.position());
    EXPECT_TRUE(receiver.isOn());

    advance(10 * kMinuteMs);
    EXPECT_FALSE(receiver.isOn());
    EXPECT_THAT(desktop.notifications, SizeIs(1));
    ui.application().enterForeground();
    EXPECT_TRUE(receiver.isOn());
}

/// Its start-up screens stay until the test sends them away.
class SlowStart : public Whereabouts {
    struct Flow : RecordingFlow {
        void appInitDone() override {}
    };

    AppDelegate::Parts makeParts() override {
        return {std::make_unique<RecordingServices>(), [] { return std::make_shared<Flow>(); }};
    }
};

TEST_F(SlowStart, TellsOfARefusedPositionOnlyWhenTheStartUpScreensAreGone) {
    launch();
    EventLog done{EVENT_GPS_DENIED_ALERT_DONE};
    receiver.refuse();
    EventManager::broadcastEvent(KTNav::EVENT_LOCATION_SERVICE_FAILED);
    EventManager::broadcastEvent(EVENT_ACCOUNT_LOGIN_RESULT, false);
    ui.settle();
    EXPECT_FALSE(layer().servicesEnabled());
    EXPECT_FALSE(ui.has("OK"));

    EventManager::broadcastEvent(EVENT_APP_READY);
    EXPECT_TRUE(ui.waitFor(getString("Error_GPSDenied_ipad")));
    EXPECT_THAT(done.take(), IsEmpty());
    ui.tap("OK");
    EXPECT_THAT(done.take(), SizeIs(1));
    EXPECT_FALSE(ui.has("OK"));
}

class TestCompass : public KTPlatform::Compass {
public:
    TestCompass() { setCurrent(this); }
    ~TestCompass() override { setCurrent(nullptr); }

    Observation observe(double, Listener onReading) override {
        const auto listener = std::make_shared<Listener>(std::move(onReading));
        m_listener = listener;
        return listener;
    }

    bool isOn() const { return !m_listener.expired(); }
    void read(double headingDegrees, double accuracyDegrees) {
        (*m_listener.lock())({headingDegrees, accuracyDegrees});
    }

private:
    std::weak_ptr<Listener> m_listener;
};

class Adapter : public AppFixture, protected LocationAdapterDelegate {
protected:
    void updateLocation(const KTNav::Location* location) override { points.push_back(location->getPoint()); }
    void updateHeading(float radians) override { headingDegrees = radians * 180 / std::numbers::pi_v<float>; }
    void showCalibrationWarning() override { warns = true; }
    void hideCalibrationWarning() override { warns = false; }

    std::vector<GeoPoint> points;
    float headingDegrees = 0;
    bool warns = false;
};

TEST_F(Adapter, DeliversAtItsOwnPaceWhileSwitchedOn) {
    // Launched where the first fix lies, so that no movement gives that fix a course.
    launchAt(kCrossing);
    LocationAdapter adapter;
    adapter.setDelegate(this);
    adapter.setHeadingMode(HeadingModeAutomatic);
    EXPECT_EQ(adapter.headingMode(), HeadingModeGPS) << "There is no compass";
    advance(1000);
    EXPECT_THAT(points, IsEmpty());

    adapter.setUpdateInterval(0.1f);
    adapter.setEnableHeadingUpdates(true);
    receiver.report(kCrossing.as<GeoPoint>());
    adapter.sendUpdates();
    EXPECT_NEAR(headingDegrees, KTNav::kNoHeading, 0.01) << "No course yet, and none is made up";
    adapter.setEnableLocationUpdates(true);
    receiver.report(kCrossing.as<GeoPoint>(), 10, 270);
    EXPECT_THAT(points, SizeIs(1));
    advance(1000);
    EXPECT_THAT(points, SizeIs(11));
    EXPECT_EQ(points.back(), kCrossing.as<GeoPoint>());
    EXPECT_NEAR(headingDegrees, 270, 0.01);

    adapter.stop();
    advance(1000);
    EXPECT_THAT(points, SizeIs(11));
}

TEST_F(Adapter, FollowsASimulatedDriveUnlessToldNotToAndReturnsToTheRealPosition) {
    launchAt();
    LocationAdapter follower;
    LocationAdapter realist;
    realist.setIgnoreSimulatedData(true);
    const auto metresAway = [](const LocationAdapter& adapter) {
        return adapter.getLocation()->getPoint().calcDistance(kCentre.as<GeoPoint>());
    };
    GuidanceAttempt attempt = attemptTo({destinationAt(kOFallonHouse)});
    attempt.preflight = true;
    guide(attempt);
    runUntil([&] { return metresAway(follower) > 100; });
    EXPECT_TRUE(follower.dataIsSimulated());
    EXPECT_LT(metresAway(realist), 1);

    guidance().stopGuidance();
    EXPECT_FALSE(follower.dataIsSimulated());
    EXPECT_LT(metresAway(follower), 1);
}

TEST_F(Adapter, UsesTheCompassUpToWalkingSpeedAndWarnsOfLastingInterference) {
    TestCompass compass;
    launchAt();
    PrefsManager::set(PrefBooleanName::CompassInterferenceWarning, true);
    LocationAdapter adapter;
    adapter.setDelegate(this);
    adapter.setHeadingMode(HeadingModeAutomatic);
    adapter.setEnableHeadingUpdates(true);
    compass.read(30, 5);
    receiver.report(kCentre.as<GeoPoint>(), 2, 270);
    adapter.sendUpdates();
    EXPECT_NEAR(headingDegrees, 120, 0.01) << "The interface is in landscape";
    receiver.report(kCentre.as<GeoPoint>(), 2.1, 270);
    adapter.sendUpdates();
    EXPECT_NEAR(headingDegrees, 270, 0.01);

    compass.read(30, -1);
    advance(2400);
    compass.read(30, 5);
    compass.read(30, -1);
    advance(2400);
    compass.read(30, -2);
    EXPECT_FALSE(warns);
    advance(100);
    EXPECT_TRUE(warns);
    compass.read(30, 5);
    EXPECT_FALSE(warns);

    adapter.setHeadingMode(HeadingModeGPS);
    EXPECT_FALSE(compass.isOn());
}

} // namespace
} // namespace Testing
