#include "KTPlatform/Storage.h"
#include "app/screens/destination/StopCell.h"
#include "tests/journeys/JourneyFixture.h"

namespace Testing {
namespace {

using namespace SampleTown;
using KTNav::GeoPoint;
using testing::HasSubstr;
using testing::Not;

class Mishap : public Journey {
protected:
    /// Keeps to Main Street, whatever the route says.
    void driveWestUntil(const Condition& condition) {
        constexpr int kMostSeconds = 90;
        withoutFrames([&] {
            for (int second = 0; second < kMostSeconds && !condition(); ++second) {
                settle();
                receiver.driveAlong({west(TestReceiver::kTownSpeedMetresPerSecond)});
            }
        });
        EXPECT_TRUE(condition()) << heard();
    }
};

TEST_F(Mishap, AMissedTurnGivesANewRoute) {
    startByDay();
    setOutFor(kShortTrip.to);
    driveFor(3);
    EXPECT_EQ(ui.text("maneuverStreetName"), "Broadway");

    const KTCore::ObjectRef<KTNav::Route> first = map().getRoute();
    // An answer at once would come before the word is out.
    server.inject(Service::DdsRoute, Fault::held());
    driveWestUntil([this] { return ui.has("Rerouting"); });
    ui.waitUntil([this] { return hasHeard("Rerouting"); });
    server.clearFaults();
    ui.waitUntil([&] { return map().getRoute() != first; });
    EXPECT_THAT(ui.text("maneuverDescription"), Not(HasSubstr("Arrive")));
    EXPECT_FALSE(ui.has("networkWarning"));
    shoot("guidance-rerouted");
    driveToTheEnd();
    stop();
}

TEST_F(Mishap, TheDestinationIsWhereTheCarStands) {
    startByDay();
    for (const Point& destination : {kCentre, kBesideCentre, kDoorsFromCentre}) {
        askTheWayTo(destination);
        ui.waitFor("Trip Complete");
        expectArrival();
        EXPECT_FALSE(ui.has("errorRetryAction"));
        stop();
    }
}

TEST_F(Mishap, AStopIsAddedReachedAndContinuedFrom) {
    startByDay();
    setOutFor(kShortTrip.to);
    addStop(kPizzeria.point);
    driveToSee("resumeNavButton");
    EXPECT_EQ(ui.find<KTUI::ImageView>("maneuverTurn")->image(), KTUI::Image::named("lgturn_stopover.png"));
    shoot("guidance-at-a-stop");

    ui.tap("resumeNavButton");
    EXPECT_FALSE(ui.has("resumeNavButton"));
    driveToSee("Next: Go left");
    driveToTheEnd();
    stop();
}

TEST_F(Mishap, AStopIsRemoved) {
    startByDay();
    setOutFor(kShortTrip.to);
    const std::string directDistance = ui.text("distanceRemaining");
    addStop(kGasStation.point);
    EXPECT_NE(ui.text("distanceRemaining"), directDistance);

    receiver.standAt(kCentre.as<GeoPoint>());
    ui.tap("navButton");
    ui.tap("Edit Route");
    ui.tap(ui.front<StopCell>());
    ui.tap("deleteButton");
    awaitGuidance();
    EXPECT_EQ(ui.text("distanceRemaining"), directDistance);
    driveToTheEnd();
}

TEST_F(Mishap, WithoutASignalGuidanceWaitsForOne) {
    hasReception = false;
    startWithoutFix();
    askTheWayTo(kShortTrip.to);
    ui.waitFor("Weak GPS Signal");
    ui.tap("Wait for a Signal");
    ui.waitFor("Waiting for GPS");

    receiver.standAt(kCentre.as<GeoPoint>());
    awaitGuidance();
    driveToTheEnd();
}

TEST_F(Mishap, TheServerDiesAndComesBack) {
    startByDay();
    setOutFor(kShortTrip.to);
    driveFor(3);
    const KTCore::ObjectRef<KTNav::Route> first = map().getRoute();
    server.stop();

    // The route is known, so guidance goes on; only a new one cannot be had.
    driveWestUntil([this] { return hasHeard("Rerouting"); });
    EXPECT_THAT(heard(), HasSubstr("turn left onto Broadway"));
    EXPECT_EQ(map().getRoute(), first.get());
    shoot("guidance-without-a-server");

    server.start();
    driveWestUntil([&] { return map().getRoute() != first; });
    driveToTheEnd();
}

TEST_F(Mishap, KilledInMidDriveItResumes) {
    namespace fs = std::filesystem;
    startByDay();
    setOutFor(kShortTrip.to);
    driveFor(10);

    // A killed process leaves the files as they are now, without whatever an orderly end would write.
    settle();
    const fs::path documents = KTPlatform::Storage::documentsDirectory();
    const fs::path asLeft = home() / "as-left";
    fs::copy(documents, asLeft, fs::copy_options::recursive);
    terminate();
    fs::remove_all(documents);
    fs::rename(asLeft, documents);

    start({receiver.position().getLatitude(), receiver.position().getLongitude()});
    awaitGuidance();
    driveFor(2);
    EXPECT_EQ(ui.text("maneuverStreetName"), "Broadway");
    audio.clear();
    driveToTheEnd();
    EXPECT_THAT(heard(), Not(HasSubstr("Rerouting")));
}

} // namespace
} // namespace Testing
