#include "KTCore/event/EventManager.h"
#include "KTNav/guidance/RouteSimulator.h"
#include "KTNav/location/LocationManager.h"
#include "KTPlatform/Reachability.h"
#include "app/core/Strings.h"
#include "app/core/UsageEvents.h"
#include "app/stores/AppEvents.h"
#include "app/stores/DestinationManager.h"
#include "app/stores/PrefsManager.h"
#include "tests/support/app/AppFixture.h"
#include "tests/support/core/EventLog.h"
#include "tests/support/ui/ColourFamily.h"

#include <gmock/gmock.h>

namespace Testing {
namespace {

using namespace SampleTown;
using KTNav::GeoPoint;
using KTNav::GuidanceManager;
using KTNav::LocationManager;
using KTNav::Route;
using testing::Contains;
using testing::ContainsRegex;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

class Guidance : public AppFixture {
protected:
    static GuidanceAttempt shortTrip() { return attemptTo({destinationAt(kShortTrip.to)}); }
    static RecordingTitle& title() { return *recordedFlow().title; }

    std::vector<std::string> spokenOnceQuiet() {
        runUntil([] { return !GuidanceManager::isVoicePlaying(); });
        return audio.spoken();
    }
};

TEST_F(Guidance, CalculatesGuidesArrivesAndStops) {
    launchAt();
    EventLog events{EVENT_NAVIGATION_STARTED, EVENT_NAVIGATION_ARRIVED, EVENT_NAVIGATION_STOPPED};
    Destination* stored = DestinationManager::get()->findOrAddDestination(destinationAt(kHouse));

    guidance().startGuidance(attemptTo({destinationAt(kHouse)}));
    ASSERT_EQ(guidance().state(), GUIDANCE_LAYER_CALCULATING);
    EXPECT_EQ(title().activity->title, "Calculating Route");
    advance(GuidanceLayer::kActivityViewMs - 1);
    waitUntil([] { return guidance().currentRoute(); });
    EXPECT_EQ(guidance().state(), GUIDANCE_LAYER_CALCULATING) << "The overlay stays long enough to be read";

    advance(1);
    ASSERT_EQ(guidance().state(), GUIDANCE_LAYER_GUIDING);
    EXPECT_FALSE(title().activity);
    EXPECT_THAT(recordedFlow().calls, ElementsAre("probe opt-in", "guidance map"));
    EXPECT_EQ(guidance().finalDestination(), stored);
    EXPECT_EQ(stored->getNavigationCount(), 1);
    EXPECT_TRUE(guidance().hasAutoRoute());

    driveUntil(GUIDANCE_LAYER_ARRIVED);
    EXPECT_FALSE(guidance().hasAutoRoute());
    EXPECT_TRUE(guidance().hasLastRoute());

    guidance().stopGuidanceWithPrompt();
    EXPECT_EQ(guidance().state(), GUIDANCE_LAYER_IDLE);
    EXPECT_EQ(guidance().currentRoute(), nullptr);
    EXPECT_THAT(spokenOnceQuiet(), Not(Contains(ContainsRegex("[Cc]ancel"))));
    EXPECT_EQ(events.take(),
              EventLog::Entries({{EVENT_NAVIGATION_STARTED}, {EVENT_NAVIGATION_ARRIVED}, {EVENT_NAVIGATION_STOPPED}}));
    EXPECT_THAT(recordedServices().activities, ElementsAre(true));
    EXPECT_THAT(recordedServices().usageEvents,
                ElementsAre(USAGE_EVENT_STOP_NAV, USAGE_EVENT_NAVIGATION, USAGE_EVENT_ARRIVAL, USAGE_EVENT_STOP_NAV));
}

TEST_F(Guidance, AsksBeforeStoppingAndANewAttemptNeverPassesThroughIdle) {
    launchAt();
    guide(shortTrip());
    EventLog events{EVENT_NAVIGATION_STOPPED};
    guide(attemptTo({destinationAt(kHouse)}));
    // The screens leave the trip before once, as the new one calculates; the layer itself never stops.
    EXPECT_THAT(events.take(), testing::SizeIs(1));

    guidance().stopGuidanceWithPrompt();
    guidance().stopGuidanceWithPrompt();
    ui.tap("Cancel");
    EXPECT_FALSE(ui.has("Stop Nav"));
    EXPECT_EQ(guidance().state(), GUIDANCE_LAYER_GUIDING);

    guidance().stopGuidanceWithPrompt();
    // Red, as stopping is everywhere, rather than the accent that invites one on.
    EXPECT_TRUE(drawsAsStop(ui, "Stop Nav"));
    ui.tap("Stop Nav");
    EXPECT_EQ(guidance().state(), GUIDANCE_LAYER_IDLE);
    EXPECT_THAT(spokenOnceQuiet(), Contains(ContainsRegex("[Cc]ancel")).Times(1));
}

TEST_F(Guidance, OffersOptionsOnAWeakSignalAndCanWaitForABetterOne) {
    launch();
    guidance().startGuidance(shortTrip());
    ASSERT_EQ(guidance().state(), GUIDANCE_LAYER_LOW_SIGNAL_OPTIONS);

    GuidanceAttempt waiting = recordedFlow().lowSignalAttempt.value();
    waiting.waitForSignal = true;
    guidance().startGuidance(waiting);
    ASSERT_EQ(guidance().state(), GUIDANCE_LAYER_WAITING_FOR_SIGNAL);
    EXPECT_TRUE(title().activity->hasOptionsButton);

    guidance().showMoreOptions();
    EXPECT_EQ(guidance().state(), GUIDANCE_LAYER_LOW_SIGNAL_OPTIONS);
    EXPECT_FALSE(GuidanceManager::isGuidanceActive());
    EXPECT_FALSE(title().activity);
    EXPECT_FALSE(recordedFlow().lowSignalAttempt->waitForSignal);

    guidance().startGuidance(waiting);
    receiver.standAt(kCentre.as<GeoPoint>());
    awaitState(GUIDANCE_LAYER_GUIDING);
}

TEST_F(Guidance, StartsFromAChosenPointWithoutASignal) {
    launch();
    GuidanceAttempt attempt = shortTrip();
    attempt.startPoint = kParkTrip.from.as<GeoPoint>();
    guide(attempt);
    EXPECT_LT(guidance().currentRoute()->getFirstPoint().calcDistance(attempt.startPoint), 10);
}

TEST_F(Guidance, ShowsWhyARouteFailedAndRetries) {
    launchAt();
    struct Failure {
        DestinationList stops;
        const char* refuser;
        const char* message;
    };
    // A round trip comes back where it starts, which is not yet to have arrived there.
    for (const Failure& failure :
         {Failure{{destinationAt(kOpenSea)}, "by the server", "Error_DestinationOffRoad"},
          Failure{{destinationAt(kHouse), destinationAt(kCentre)}, "by the engine itself", "Error_NoRoute"}}) {
        guidance().startGuidance(attemptTo(failure.stops));
        ASSERT_TRUE(awaitState(GUIDANCE_LAYER_ERROR)) << failure.refuser;
        EXPECT_EQ(title().error->message, getString(failure.message)) << failure.refuser;
        guidance().stopGuidance();
        EXPECT_FALSE(title().error);
    }

    server.inject(Service::DdsRoute, Fault::cutShort(), LocalServices::kAlways);
    guidance().startGuidance(shortTrip());
    ASSERT_TRUE(awaitState(GUIDANCE_LAYER_ERROR));
    EXPECT_EQ(title().error->message, getString("Error_BadServer"));
    server.clearFaults();
    guidance().retryGuidance();
    awaitState(GUIDANCE_LAYER_GUIDING);
    EXPECT_FALSE(title().error);
}

TEST_F(Guidance, ShowsTheArrivalOfATripThatEndsWhereTheCarStands) {
    launchAt();
    struct Ending {
        Point destination;
        const char* where;
    };
    for (const Ending& trip : {Ending{kCentre, "where the car stands"}, Ending{kBesideCentre, "closer than any route"},
                               Ending{kDoorsFromCentre, "a short way along the street"},
                               Ending{kSouthOfCentre, "a building set back from the street"},
                               Ending{kNorthOfCentre, "one farther back across it"}}) {
        recordedFlow().calls.clear();
        EventLog events{EVENT_NAVIGATION_STARTED, EVENT_NAVIGATION_ARRIVED};
        guidance().startGuidance(attemptTo({destinationAt(trip.destination)}));
        receiver.standAt(kCentre.as<GeoPoint>());
        ASSERT_TRUE(awaitState(GUIDANCE_LAYER_ARRIVED)) << trip.where;
        EXPECT_FALSE(title().activity) << trip.where;
        EXPECT_FALSE(title().error) << trip.where;
        EXPECT_THAT(recordedFlow().calls, Contains("guidance map")) << trip.where;
        EXPECT_EQ(events.take(), EventLog::Entries({{EVENT_NAVIGATION_STARTED}, {EVENT_NAVIGATION_ARRIVED}}))
            << trip.where;
        EXPECT_EQ(spokenOnceQuiet().back(), "You have arrived at your destination.") << trip.where;
        guidance().stopGuidance();
    }

    // A building as near, but off another street, is reached along the roads.
    guidance().startGuidance(attemptTo({destinationAt(kOffSeventhAvenue)}));
    EXPECT_TRUE(awaitState(GUIDANCE_LAYER_GUIDING));
    guidance().stopGuidance();

    // 8th Avenue ends at Highland Street. A car parked by the corner is matched to the avenue; a building across
    // Highland Street meets it beside the corner.
    constexpr Point kByTheCorner{36.981406, -122.024989};
    receiver.standAt(kByTheCorner.as<GeoPoint>());
    for (const Point building : {Point{36.981793, -122.024956}, Point{36.981856, -122.025023}}) {
        guidance().startGuidance(attemptTo({destinationAt(building)}));
        receiver.standAt(kByTheCorner.as<GeoPoint>());
        EXPECT_TRUE(awaitState(GUIDANCE_LAYER_ARRIVED)) << "across the corner";
        EXPECT_FALSE(title().error);
        guidance().stopGuidance();
    }
}

TEST_F(Guidance, ATripThatTheServerRefusesArrivesOnlyWhereTheCarMeetsTheDestinationsStreet) {
    launchAt();
    server.inject(Service::DdsRoute, Fault::empty(), LocalServices::kAlways);
    struct Refusal {
        Point car;
        Point destination;
        const char* where;
    };
    // 8th Avenue ends at Highland Street, 30 m north of the second car; the building meets Highland Street 25 m on.
    for (const Refusal& refusal :
         {Refusal{kCentre, kOffSeventhAvenue, "a building off the next avenue"},
          Refusal{{36.981163, -122.024989}, {36.981748, -122.024708}, "beyond the corner ahead"}}) {
        receiver.standAt(refusal.car.as<GeoPoint>());
        guidance().startGuidance(attemptTo({destinationAt(refusal.destination)}));
        ASSERT_TRUE(awaitState(GUIDANCE_LAYER_ERROR)) << refusal.where;
        EXPECT_EQ(title().error->message, getString("Error_NoRoute")) << refusal.where;
        guidance().stopGuidance();
    }
    // Where both meet one street, near each other, the trip has arrived.
    receiver.standAt(kCentre.as<GeoPoint>());
    guidance().startGuidance(attemptTo({destinationAt(kSouthOfCentre)}));
    EXPECT_TRUE(awaitState(GUIDANCE_LAYER_ARRIVED));
}

TEST_F(Guidance, StartsTheTripWhoseFirstRouteIsReplacedBeforeItShows) {
    launchAt();
    Destination* stored = DestinationManager::get()->findOrAddDestination(destinationAt(kShortTrip.to));
    guidance().startGuidance(shortTrip());
    waitUntil([] { return guidance().currentRoute(); });
    const Route* first = guidance().currentRoute();
    guidance().reroute();
    waitUntil([first] { return guidance().currentRoute() != first; });
    ASSERT_EQ(guidance().state(), GUIDANCE_LAYER_CALCULATING);

    advance(GuidanceLayer::kActivityViewMs);
    ASSERT_EQ(guidance().state(), GUIDANCE_LAYER_GUIDING);
    EXPECT_THAT(recordedFlow().calls, Contains("guidance map").Times(1));
    EXPECT_EQ(stored->getNavigationCount(), 1);
}

TEST_F(Guidance, GoesOnWhenANewAttemptIsRefusedForWantOfANetwork) {
    launchAt();
    guide(shortTrip());
    KTPlatform::Reachability::setOverride(KTPlatform::Reachability::Link::None);
    guidance().startGuidance(attemptTo({destinationAt(kHouse)}));
    EXPECT_TRUE(ui.waitFor(getString("Error_NoConnection")));
    driveUntil(GUIDANCE_LAYER_ARRIVED);
    EXPECT_LT(receiver.position().calcDistance(kShortTrip.to.as<GeoPoint>()), 50);
}

TEST_F(Guidance, SimulatesADriveFromTheChosenOrigin) {
    launch();
    DestinationManager::get()->setOrigin(destinationAt(kRoundaboutTrip.from));
    GuidanceAttempt attempt = attemptTo({destinationAt(kRoundaboutTrip.to)});
    attempt.preflight = true;
    guide(attempt);
    EXPECT_LT(guidance().currentRoute()->getFirstPoint().calcDistance(kRoundaboutTrip.from.as<GeoPoint>()), 10);
    awaitState(GUIDANCE_LAYER_ARRIVED);
    EXPECT_EQ(DestinationManager::get()->getOrigin(), nullptr);
    EXPECT_THAT(recordedServices().activities, IsEmpty());

    guidance().stopGuidance();
    EXPECT_FALSE(KTNav::RouteSimulator::isRunning());
    EXPECT_FALSE(LocationManager::getActiveLocation()->isSimulated());
}

TEST_F(Guidance, StepsThroughManualDirectionsFromTheOtherProvider) {
    launchAt();
    GuidanceAttempt attempt = attemptTo({destinationAt(kPizzeria), destinationAt(kHouse)});
    attempt.manual = true;
    guide(attempt);
    const Route& route = *guidance().currentRoute();
    EXPECT_EQ(route.getContextType(), KTNav::Context::Type::Bing);
    EXPECT_THAT(recordedFlow().calls, Not(Contains("probe opt-in")));
    EXPECT_THAT(recordedServices().activities, ElementsAre(false));

    guidance().setManeuver(route.getManeuverCount() - 1);
    guidance().showPrevManeuver();
    EXPECT_EQ(guidance().currentManeuver(), route.getManeuver(route.getManeuverCount() - 2));
    EXPECT_TRUE(guidance().routeHasRemainingStops()) << "Stepping passes no stop";
    EXPECT_EQ(guidance().speedLimit(), 0);
}

TEST_F(Guidance, AsksForTheRouteThatThePreferencesDescribe) {
    launch();
    PrefsManager::set(PrefBooleanName::RouteUseTraffic, true);
    PrefsManager::set(PrefBooleanName::RouteAvoidTollRoads, true);
    const struct {
        bool pedestrian;
        bool avoidsFreeways;
        Route::Type preferred;
        Route::Type type;
        bool traffic;
    } cases[] = {
        {false, false, Route::Type::Fastest, Route::Type::Fastest, true},
        {false, false, Route::Type::Shortest, Route::Type::Shortest, false},
        {false, true, Route::Type::Fastest, Route::Type::AvoidFreeways, false},
        {true, true, Route::Type::Fastest, Route::Type::Pedestrian, false},
    };
    for (const auto& row : cases) {
        PrefsManager::set(PrefBooleanName::RouteAvoidFreeways, row.avoidsFreeways);
        PrefsManager::set(PrefIntegerName::RouteType, static_cast<int>(row.preferred));
        GuidanceAttempt attempt;
        attempt.pedestrian = row.pedestrian;
        const Route::Options options = guidance().routeOptionsForGuidanceAttept(attempt);
        EXPECT_EQ(options.m_type, row.type);
        EXPECT_EQ(options.m_traffic, row.traffic);
        EXPECT_TRUE(options.m_avoidTollRoads);
    }
}

TEST_F(Guidance, SuggestsDrivingOnceToAWalkerWhoKeepsUpDrivingSpeed) {
    launchAt();
    PrefsManager::set(PrefBooleanName::RoutePedestrian, true);
    GuidanceAttempt attempt = shortTrip();
    attempt.pedestrian = true;
    guide(attempt);
    EventLog suggestions{EVENT_SUGGEST_DRIVING_MODE};
    const auto moveFor = [this](int seconds, double speed) { driveUntil([&] { return seconds-- == 0; }, speed); };

    moveFor(3, 12);
    moveFor(1, 11);
    moveFor(3, 12);
    EXPECT_THAT(suggestions.take(), IsEmpty());
    moveFor(1, 12);
    EXPECT_EQ(suggestions.take().size(), 1u);
    moveFor(5, 12);
    EXPECT_THAT(suggestions.take(), IsEmpty());

    guidance().rerouteInDrivingMode();
    runUntil([] { return guidance().currentRoute()->getOptions().m_type == Route::Type::Fastest; });
    EXPECT_FALSE(guidance().isGuidancePedestrian());
    EXPECT_FALSE(PrefsManager::get(PrefBooleanName::RoutePedestrian));
}

TEST_F(Guidance, MeasuresTheLastMinuteBeforeATurnAndKnowsTheSpeedLimit) {
    launchAt();
    guide(shortTrip());
    const auto metresLeft = [] { return GuidanceManager::getGuidanceInfo()->getDistanceToManeuver(); };
    constexpr double kCrawl = 4;

    driveUntil([&] { return metresLeft() < 300; }, kCrawl);
    EXPECT_EQ(guidance().progressToManeuver(), 0);
    EXPECT_EQ(guidance().speedLimit(), 25);
    EXPECT_EQ(guidance().speedLimitKPH(), 40);
    driveUntil([&] { return metresLeft() < 120; }, kCrawl);
    EXPECT_NEAR(guidance().progressToManeuver(), 0.5, 0.05);

    const KTNav::Maneuver* turn = guidance().currentManeuver();
    driveUntil([&] { return guidance().currentManeuver() != turn; });
    EXPECT_LT(guidance().progressToManeuver(), 0.1);
}

TEST_F(Guidance, KeepsTheReceiverOnInTheBackgroundOnlyWhileItGuides) {
    constexpr int kGraceMs = 5000;
    launchAt();
    ui.application().enterBackground();
    advance(kGraceMs - 1);
    ui.application().enterForeground();
    advance(kGraceMs);
    EXPECT_TRUE(receiver.isOn());

    receiver.standAt(kCentre.as<GeoPoint>());
    guide(shortTrip());
    ui.application().enterBackground();
    driveUntil(GUIDANCE_LAYER_ARRIVED);
    advance(kGraceMs);
    EXPECT_FALSE(receiver.isOn());

    recordedFlow().externalDisplay = true;
    KTCore::EventManager::broadcastEvent(EVENT_EXTERNAL_DISPLAY_CHANGED);
    advance(kGraceMs);
    EXPECT_TRUE(receiver.isOn());
}

TEST_F(Guidance, AsksForTheBestAccuracyOnlyWhileGuidingOnExternalPower) {
    desktop.battery = KTPlatform::BatteryState::Charging;
    launchAt();
    PrefsManager::set(PrefBooleanName::SensorUseHighPower, true);
    EXPECT_FALSE(receiver.isNavigating());
    guide(shortTrip());
    EXPECT_TRUE(receiver.isNavigating());
    PrefsManager::set(PrefBooleanName::SensorUseHighPower, false);
    EXPECT_FALSE(receiver.isNavigating());
    PrefsManager::set(PrefBooleanName::SensorUseHighPower, true);
    desktop.battery = KTPlatform::BatteryState::Unplugged;
    runUntil([this] { return !receiver.isNavigating(); });
}

TEST_F(Guidance, SendsTrafficProbesOnlyWithConsentAndOnlyUntilGuidanceIsStopped) {
    configure("Traffic", "UpdateInterval", "5");
    launchAt();
    const auto probesSent = [this] {
        settle();
        const std::vector<std::string> requests = server.requests(Service::Dds);
        return std::count_if(requests.begin(), requests.end(),
                             [](const std::string& request) { return request.find("PROBE") != std::string::npos; });
    };
    guide(shortTrip());
    driveUntil([seconds = 15]() mutable { return seconds-- == 0; });
    EXPECT_EQ(probesSent(), 0);

    PrefsManager::set(PrefBooleanName::EnableTrafficProbe, true);
    driveUntil(GUIDANCE_LAYER_ARRIVED);
    guidance().stopGuidance();
    const auto whileGuiding = probesSent();
    EXPECT_GT(whileGuiding, 0);
    receiver.standAt(receiver.position(), 300);
    EXPECT_EQ(probesSent(), whileGuiding);
}

} // namespace
} // namespace Testing
