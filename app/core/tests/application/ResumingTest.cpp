#include "KTNav/guidance/RouteSimulator.h"
#include "KTPlatform/Reachability.h"
#include "KTPlatform/Storage.h"
#include "app/core/guidance/RouteFiles.h"
#include "app/stores/DestinationManager.h"
#include "tests/support/app/AppFixture.h"

#include <gmock/gmock.h>

namespace Testing {
namespace {

using namespace SampleTown;
using KTNav::GeoPoint;
using KTNav::GuidanceManager;

class Resuming : public AppFixture {
protected:
    static std::string cached(const char* name) { return KTPlatform::Storage::cachesDirectory() + '/' + name; }

    /// Leaves the application in the middle of a journey, and returns the session's identifier.
    std::string endWhileGuiding() {
        launchAt();
        guide(attemptTo({destinationAt(kHouse)}));
        driveUntil([this] { return receiver.position().calcDistance(kCentre.as<GeoPoint>()) > 100; });
        const std::string session = GuidanceManager::getSessionId();
        terminate();
        return session;
    }
};

TEST_F(Resuming, GoesOnAtTheNextLaunchOnceThereIsASignalAndNeedsNoNetwork) {
    const std::string session = endWhileGuiding();
    KTPlatform::Reachability::setOverride(KTPlatform::Reachability::Link::None);
    launch();
    EXPECT_EQ(guidance().state(), GUIDANCE_LAYER_WAITING_FOR_SIGNAL);

    receiver.standAt(receiver.position());
    ASSERT_EQ(guidance().state(), GUIDANCE_LAYER_GUIDING);
    EXPECT_EQ(GuidanceManager::getSessionId(), session);
    EXPECT_EQ(guidance().finalDestination()->getNavigationCount(), 1) << "It is the same journey";
    driveUntil(GUIDANCE_LAYER_ARRIVED);
    EXPECT_EQ(server.requests(Service::DdsRoute).size(), 1u);

    relaunch();
    EXPECT_EQ(guidance().state(), GUIDANCE_LAYER_IDLE);
}

TEST_F(Resuming, APlaceRenamedWhileTheTripWaitsForASignalGoesByItsNewName) {
    endWhileGuiding();
    launch();
    ASSERT_EQ(guidance().state(), GUIDANCE_LAYER_WAITING_FOR_SIGNAL);
    Destination* const house = DestinationManager::get()->findDestination(kHouse.point.as<GeoPoint>());
    ASSERT_TRUE(house);
    house->setName("Grandma's");

    receiver.standAt(receiver.position());
    ASSERT_EQ(guidance().state(), GUIDANCE_LAYER_GUIDING);
    EXPECT_EQ(guidance().finalDestination(), house);
    EXPECT_EQ(storedUnder(kHouse.name), 0) << "the place was stored again under its former name";
}

TEST_F(Resuming, APlaceRenamedWhileTheTripWaitsForASignalKeepsItsNewNameAtTheNextLaunch) {
    const std::string session = endWhileGuiding();
    launch();
    ASSERT_EQ(guidance().state(), GUIDANCE_LAYER_WAITING_FOR_SIGNAL);
    DestinationManager::get()->findDestination(kHouse.point.as<GeoPoint>())->setName("Grandma's");
    relaunch();

    receiver.standAt(receiver.position());
    ASSERT_EQ(guidance().state(), GUIDANCE_LAYER_GUIDING);
    EXPECT_STREQ(guidance().finalDestination()->getName(), "Grandma's");
    EXPECT_EQ(storedUnder(kHouse.name), 0) << "the place was stored again under its former name";
    EXPECT_EQ(GuidanceManager::getSessionId(), session);
}

TEST_F(Resuming, StillSaysHowFarShortOfTheDestinationTheRouteEnds) {
    const std::string session = endWhileGuiding();
    // As a route that the services had to end on roads that the start reaches is stored.
    const std::optional<RouteFiles::Contents> stored = RouteFiles::load(RouteFiles::kCurrent);
    ASSERT_TRUE(stored);
    stored->route->setMetresShortOfDestination(530);
    RouteFiles::saveCurrent(*stored->route, session.c_str());
    const std::string file = readFile(cached("current.route"));
    // What a reader that knows nothing of it reads, the route and then the session, is as it was.
    EXPECT_TRUE(file.substr(0, file.size() - sizeof(float)).ends_with(session));

    launch();
    receiver.standAt(receiver.position());
    ASSERT_EQ(guidance().state(), GUIDANCE_LAYER_GUIDING);
    EXPECT_EQ(GuidanceManager::getSessionId(), session);
    audio.clear();
    driveUntil(GUIDANCE_LAYER_ARRIVED);
    runUntil([] { return !GuidanceManager::isVoicePlaying(); });
    ASSERT_FALSE(audio.spoken().empty());
    EXPECT_EQ(audio.spoken().back(),
              "You have arrived as near as the roads go. Your destination is a quarter of a mile away.");
}

TEST_F(Resuming, IsCalledOffByStoppingWhileItWaits) {
    endWhileGuiding();
    launch();
    guidance().stopGuidance();
    receiver.standAt(receiver.position());
    EXPECT_EQ(guidance().state(), GUIDANCE_LAYER_IDLE);
    EXPECT_FALSE(guidance().hasAutoRoute());
    EXPECT_TRUE(guidance().hasLastRoute());
}

TEST_F(Resuming, GivesANewSessionToAFileThatLacksOne) {
    const std::string session = endWhileGuiding();
    const std::string stored = readFile(cached("current.route"));
    ASSERT_TRUE(stored.ends_with(session));
    writeFile(cached("current.route"), stored.substr(0, stored.size() - session.size() - sizeof(std::uint16_t)));
    launch();
    receiver.standAt(receiver.position());
    ASSERT_EQ(guidance().state(), GUIDANCE_LAYER_GUIDING);
    EXPECT_NE(GuidanceManager::getSessionId(), session);
}

TEST_F(Resuming, DropsADamagedRouteAndKeepsTheLastGoodOne) {
    endWhileGuiding();
    const std::string good = readFile(cached("current.route"));
    writeFile(cached("last.route"), good);
    writeFile(cached("current.route"), good.substr(0, good.size() / 2));
    launch();
    EXPECT_EQ(guidance().state(), GUIDANCE_LAYER_IDLE);
    EXPECT_FALSE(guidance().hasAutoRoute());
    EXPECT_EQ(readFile(cached("last.route")), good);
}

TEST_F(Resuming, TakesUpASimulatedDriveAtOnce) {
    launch();
    GuidanceAttempt attempt = attemptTo({destinationAt(kHouse)});
    attempt.preflight = true;
    guide(attempt);
    relaunch();
    EXPECT_EQ(guidance().state(), GUIDANCE_LAYER_GUIDING);
    EXPECT_TRUE(guidance().isGuidancePreflight());
    EXPECT_TRUE(KTNav::RouteSimulator::isRunning());
}

TEST_F(Resuming, LeavesOutTheStopAtWhichTheCarRestedWhenItEnded) {
    launchAt();
    guide(attemptTo({destinationAt(kGasStation), destinationAt(kHouse)}));
    ASSERT_TRUE(driveUntil(GUIDANCE_LAYER_PAUSED_AT_WAYPOINT));
    terminate();

    launch();
    // Far enough from the route that it is calculated anew, from the stops that the stored one keeps.
    receiver.standAt(kWestcliffHouse.point.as<GeoPoint>());
    ASSERT_TRUE(awaitState(GUIDANCE_LAYER_GUIDING));
    ASSERT_EQ(GuidanceManager::getRoute()->getWaypointCount(), 1);
    EXPECT_LT(guidance().finalDestination()->calculateDistance(kHouse.point.as<GeoPoint>()), 50);
}

TEST_F(Resuming, LeavesOutAStopThatASimulatedDriveWentThrough) {
    launch();
    GuidanceAttempt attempt = attemptTo({destinationAt(kGasStation), destinationAt(kHouse)});
    attempt.preflight = true;
    guide(attempt);
    ASSERT_TRUE(runUntil([] { return GuidanceManager::getPassedStopCount() == 1; }));
    EXPECT_EQ(guidance().state(), GUIDANCE_LAYER_GUIDING) << "it rested at the stop";

    const std::optional<RouteFiles::Contents> stored = RouteFiles::load(RouteFiles::kCurrent);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->route->getWaypointCount(), 1);
    EXPECT_EQ(stored->route->getDestination().getPoint(), GuidanceManager::getRoute()->getDestination().getPoint());
    EXPECT_LT(stored->route->getOriginPoint().calcDistance(kGasStation.point.as<GeoPoint>()), 50);
}

TEST_F(Resuming, UsesTheLastRouteAsItIsEvenAfterARegeneration) {
    launchAt();
    guide(attemptTo({destinationAt(kHouse)}));
    guidance().regenerateRoute();
    awaitState(GUIDANCE_LAYER_GUIDING);
    guidance().stopGuidance();
    const std::size_t requests = server.requests(Service::DdsRoute).size();

    receiver.standAt(receiver.position());
    guidance().startLastGuidance();
    EXPECT_EQ(guidance().state(), GUIDANCE_LAYER_GUIDING);
    EXPECT_EQ(server.requests(Service::DdsRoute).size(), requests);
}

TEST_F(Resuming, APlaceRenamedAfterTheTripGoesByItsNewNameWhenTheTripIsTakenUpAgain) {
    launchAt();
    Destination* museum = DestinationManager::get()->findOrAddDestination(destinationAt(kMuseum));
    guide(attemptTo({museum}));
    driveUntil(GUIDANCE_LAYER_ARRIVED);
    museum->setName("Lunch");
    relaunch();
    EXPECT_EQ(guidance().state(), GUIDANCE_LAYER_IDLE) << "the trip that had arrived was resumed";

    museum = DestinationManager::get()->findDestination(kMuseum.point.as<GeoPoint>());
    ASSERT_TRUE(museum);
    ASSERT_STREQ(museum->getName(), "Lunch");
    museum->setName("Dinner");
    receiver.standAt(kCentre.as<GeoPoint>());
    guidance().startLastGuidance();
    ASSERT_EQ(guidance().state(), GUIDANCE_LAYER_GUIDING);
    EXPECT_EQ(guidance().finalDestination(), museum);
    EXPECT_EQ(storedUnder(kMuseum.name) + storedUnder("Lunch"), 0) << "the place was stored again by a former name";
}

} // namespace
} // namespace Testing
