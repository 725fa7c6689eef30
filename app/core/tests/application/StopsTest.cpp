#include "KTNav/guidance/RouteCalculator.h"
#include "KTNav/location/LocationManager.h"
#include "KTPlatform/Reachability.h"
#include "app/core/Strings.h"
#include "app/core/guidance/RouteFiles.h"
#include "app/stores/DestinationManager.h"
#include "app/stores/PrefsManager.h"
#include "tests/support/app/AppFixture.h"

#include <gmock/gmock.h>

#include <functional>

namespace Testing {
namespace {

using namespace SampleTown;
using KTNav::GeoPoint;
using KTNav::GuidanceManager;
using KTNav::LocationManager;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

constexpr int kMinuteMs = 60000;

class Stops : public AppFixture {
protected:
    void SetUp() override {
        configure("Guidance", "MaxRouteStops", "3");
        launchAt();
        PrefsManager::set(PrefBooleanName::OptimizeWaypointOrder, false);
    }

    static std::vector<std::string> remainingStops() {
        std::vector<std::string> names;
        for (const Destination::Ref& stop : guidance().copyRemainingDestinationsList()) {
            names.emplace_back(stop->getName());
        }
        return names;
    }
};

TEST_F(Stops, PausesAtEachStopAndGoesOnWhenAsked) {
    guide(attemptTo({destinationAt(kGasStation), destinationAt(kMuseum), destinationAt(kPizzeria)}));
    EXPECT_TRUE(guidance().isGuidanceMultiWaypoint());
    EXPECT_THAT(remainingStops(), ElementsAre(kGasStation.name, kMuseum.name));
    EXPECT_STREQ(guidance().currentDestination()->getName(), kGasStation.name);
    EXPECT_STREQ(guidance().nextDestination()->getName(), kMuseum.name);

    driveUntil(GUIDANCE_LAYER_PAUSED_AT_WAYPOINT);
    guidance().resumeGuidancePausedForWaypoint();
    ASSERT_EQ(guidance().state(), GUIDANCE_LAYER_GUIDING);
    EXPECT_THAT(remainingStops(), ElementsAre(kMuseum.name));
    EXPECT_STREQ(guidance().nextDestination()->getName(), kPizzeria.name);

    driveUntil(GUIDANCE_LAYER_PAUSED_AT_WAYPOINT);
    guidance().resumeGuidancePausedForWaypoint();
    EXPECT_FALSE(guidance().routeHasRemainingStops());
    driveUntil(GUIDANCE_LAYER_ARRIVED);
    EXPECT_EQ(guidance().finalDestination()->getNavigationCount(), 1);
}

TEST_F(Stops, AStopAddedOnTheWayIsRoutedToFromWhereTheUserIsNow) {
    guide(attemptTo({destinationAt(kOFallonHouse)}));
    const std::string session = GuidanceManager::getSessionId();
    driveUntil([this] { return receiver.position().calcDistance(kCentre.as<GeoPoint>()) > 300; });
    const float heading = LocationManager::getActiveLocation()->getHeading();

    ASSERT_TRUE(guidance().addStopOver(destinationAt(kMuseum)));
    guidance().regenerateRoute();
    awaitState(GUIDANCE_LAYER_GUIDING);
    EXPECT_THAT(remainingStops(), ElementsAre(kMuseum.name));
    EXPECT_LT(guidance().currentRoute()->getFirstPoint().calcDistance(receiver.position()), 20);
    EXPECT_NEAR(guidance().currentRoute()->getOptions().m_heading, heading, 1);
    EXPECT_EQ(GuidanceManager::getSessionId(), session);
    EXPECT_EQ(guidance().finalDestination()->getNavigationCount(), 1);
}

TEST_F(Stops, ASimulatedDriveGoesOnFromTheCarWhenAStopOrASettingChanges) {
    GuidanceAttempt attempt = attemptTo({destinationAt(kOFallonHouse)});
    attempt.preflight = true;
    guide(attempt);
    const struct {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {"a stop added", [] { ASSERT_TRUE(guidance().addStopOver(destinationAt(kMuseum))); }},
        {"tolls avoided", [] { PrefsManager::set(PrefBooleanName::RouteAvoidTollRoads, true); }},
    };
    for (const auto& [change, make] : changes) {
        SCOPED_TRACE(change);
        const GeoPoint start = guidance().currentRoute()->getFirstPoint();
        runUntil([&start] { return LocationManager::getActiveLocation()->getPoint().calcDistance(start) > 300; });
        const KTNav::Location car = *LocationManager::getActiveLocation();
        make();
        guidance().regenerateRoute();
        EXPECT_TRUE(guidance().currentRoute()) << "the trip shows its route while the new one is calculated";
        awaitState(GUIDANCE_LAYER_GUIDING);
        const KTNav::Route& route = *guidance().currentRoute();
        EXPECT_LT(route.getFirstPoint().calcDistance(car.getPoint()), 20);
        EXPECT_NEAR(route.getOptions().m_heading, car.getHeading(), 1);
    }
}

TEST_F(Stops, AStoredPlaceAddedAsAStopCountsAsUsedAsItWouldAsTheDestination) {
    Destination* const museum = DestinationManager::get()->findOrAddDestination(destinationAt(kMuseum));
    museum->setFavorite(true);
    advance(kMinuteMs);
    receiver.standAt(kCentre.as<GeoPoint>());
    guide(attemptTo({destinationAt(kOFallonHouse)}));

    ASSERT_TRUE(guidance().addStopOver(museum));
    // Recent lists the places by when they were last used.
    EXPECT_EQ(museum->getLastUsed().getAbsoluteTime(), KTCore::DateTime::getCurrent().getAbsoluteTime());
    EXPECT_EQ(museum->getUsageCount(), 1);
    EXPECT_EQ(museum->getNavigationCount(), 1);
    guidance().regenerateRoute();
    awaitState(GUIDANCE_LAYER_GUIDING);
    EXPECT_EQ(museum->getUsageCount(), 1) << "counted again for the new route";

    relaunch();
    const Destination* const stored = DestinationManager::get()->findDestination(kMuseum.point.as<GeoPoint>());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->getUsageCount(), 1) << "not saved";
}

TEST_F(Stops, AStopRenamedOnTheWayGoesByItsNewNameInTheNextRoute) {
    Destination* const museum = DestinationManager::get()->findOrAddDestination(destinationAt(kMuseum));
    guide(attemptTo({destinationAt(kGasStation), museum, destinationAt(kPizzeria)}));
    museum->setName("Lunch");
    guidance().regenerateRoute();
    awaitState(GUIDANCE_LAYER_GUIDING);
    EXPECT_THAT(remainingStops(), ElementsAre(kGasStation.name, "Lunch"));
}

TEST_F(Stops, AStopRenamedWhileTheRouteIsCalculatedGoesByItsNewNameInThatRouteAndAfter) {
    Destination* const museum = DestinationManager::get()->findOrAddDestination(destinationAt(kMuseum));
    guide(attemptTo({destinationAt(kGasStation), museum, destinationAt(kPizzeria)}));
    const KTNav::Route* const before = guidance().currentRoute();
    guidance().regenerateRoute();
    ASSERT_TRUE(GuidanceManager::getRouteCalculator()->isCalculating());
    museum->setName("Lunch");
    runUntil([before] { return guidance().currentRoute() != before; });
    awaitState(GUIDANCE_LAYER_GUIDING);
    EXPECT_THAT(remainingStops(), ElementsAre(kGasStation.name, "Lunch"));
    EXPECT_STREQ(RouteFiles::load(RouteFiles::kCurrent)->route->getWaypoint(1).getAddress().getName(), "Lunch");

    guidance().regenerateRoute();
    awaitState(GUIDANCE_LAYER_GUIDING);
    EXPECT_THAT(remainingStops(), ElementsAre(kGasStation.name, "Lunch"));
    EXPECT_EQ(storedUnder(kMuseum.name), 0) << "the stop was stored again under its former name";
}

TEST_F(Stops, RefusesAStopThatIsThereAlreadyOrOneTooMany) {
    guide(attemptTo({destinationAt(kGasStation), destinationAt(kHouse)}));
    EXPECT_FALSE(guidance().addStopOver(destinationAt(kGasStation.point)));
    EXPECT_TRUE(ui.waitFor(getString("WaypointTooCloseAlert")));
    ui.tap("OK");

    EXPECT_TRUE(guidance().addStopOver(destinationAt(kMuseum)));
    EXPECT_FALSE(guidance().addStopOver(destinationAt(kPizzeria)));
    EXPECT_TRUE(ui.waitFor(getString("TooManyWaypointsAlert")));

    driveUntil(GUIDANCE_LAYER_PAUSED_AT_WAYPOINT);
    EXPECT_TRUE(guidance().addStopOver(destinationAt(kPizzeria))) << "The stop that is reached makes room";
}

TEST_F(Stops, AChangeRefusedForWantOfANetworkLeavesNoTrace) {
    using KTPlatform::Reachability::Link;
    guide(attemptTo({destinationAt(kGasStation), destinationAt(kHouse)}));
    KTPlatform::Reachability::setOverride(Link::None);
    guidance().rerouteWithReducedDestList({});
    EXPECT_TRUE(ui.waitFor(getString("Error_NoConnection")));
    ui.tap("OK");
    EXPECT_FALSE(guidance().addStopOver(destinationAt(kMuseum)));

    KTPlatform::Reachability::setOverride(Link::Broadband);
    receiver.standAt(receiver.position());
    ASSERT_TRUE(guidance().addStopOver(destinationAt(kMuseum)));
    guidance().regenerateRoute();
    awaitState(GUIDANCE_LAYER_GUIDING);
    EXPECT_THAT(remainingStops(), ElementsAre(kGasStation.name, kMuseum.name));
}

TEST_F(Stops, StoppingOffersTheEditorWhichRemovesStopsButNeverTheDestination) {
    guide(attemptTo({destinationAt(kGasStation), destinationAt(kMuseum), destinationAt(kPizzeria)}));
    guidance().stopGuidanceWithPrompt();
    ui.tap("Edit Route");
    EXPECT_THAT(recordedFlow().calls, Contains("edit route"));

    guidance().rerouteWithReducedDestList(guidance().copyRemainingDestinationsList());
    EXPECT_EQ(guidance().state(), GUIDANCE_LAYER_GUIDING) << "Nothing was removed, so nothing is calculated";

    guidance().rerouteWithReducedDestList({destinationAt(kMuseum)});
    awaitState(GUIDANCE_LAYER_GUIDING);
    EXPECT_THAT(remainingStops(), ElementsAre(kMuseum.name));

    receiver.standAt(receiver.position());
    guidance().rerouteWithReducedDestList({});
    awaitState(GUIDANCE_LAYER_GUIDING);
    EXPECT_THAT(remainingStops(), IsEmpty());
    EXPECT_STREQ(guidance().finalDestination()->getName(), kPizzeria.name);
}

TEST_F(Stops, ReturnOnTheQuestionOfStoppingWithStopsAheadStopsAsItDoesWithoutThem) {
    for (const bool byKeys : {false, true}) {
        guide(attemptTo({destinationAt(kGasStation), destinationAt(kPizzeria)}));
        if (byKeys) {
            ui.press(KTUI::Key::Tab);
        }
        guidance().stopGuidanceWithPrompt();
        ASSERT_TRUE(ui.has("Edit Route"));
        const auto* ringed = dynamic_cast<const KTUI::Button*>(ui.window().focusedControl());
        EXPECT_EQ(ringed ? ringed->title() : "", byKeys ? "Stop Nav" : "") << "opened by keys: " << byKeys;
        ui.press(KTUI::Key::Return);
        ui.settle();
        EXPECT_EQ(guidance().state(), GUIDANCE_LAYER_IDLE) << "opened by keys: " << byKeys;
        EXPECT_THAT(recordedFlow().calls, Not(Contains("edit route")));
    }
}

} // namespace
} // namespace Testing
