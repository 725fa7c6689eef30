#include "KTAudio/AudioManager.h"
#include "KTCore/Errors.h"
#include "KTCore/event/EventManager.h"
#include "KTNav/KTNav.h"
#include "KTNav/NavEvents.h"
#include "KTNav/guidance/RouteCalculator.h"
#include "KTNav/guidance/RouteSimulator.h"
#include "KTNav/location/LocationManager.h"
#include "tests/support/guidance/GuidanceFixture.h"

namespace {

using namespace KTNav;
using namespace Testing;
using namespace testing;
using KTNav::Address;
using State = GuidanceManager::State;

constexpr std::initializer_list<int> kSessionEvents = {
    EVENT_GUIDANCE_BEGIN, EVENT_GUIDANCE_END,     EVENT_GUIDANCE_STATE_CHANGED, EVENT_ROUTE_CALCULATION_BEGIN,
    EVENT_ROUTE_CHANGED,  EVENT_MANEUVER_CHANGED, EVENT_WAYPOINT_CHANGED,       EVENT_GUIDANCE_INFO_UPDATED};

auto event(int id) {
    return Field(&Event::id, id);
}

Event stateChange(State from, State to) {
    return {EVENT_GUIDANCE_STATE_CHANGED, static_cast<long>(to), static_cast<long>(from)};
}

Event failure(int error) {
    return {EVENT_GUIDANCE_END, static_cast<long>(GuidanceManager::EndReason::Error), error};
}

class Session : public GuidanceFixture {
protected:
    const Stretches road = {north(600).on("Main St"), east(400).on("Elm St"), north(500).on("Oak Ave")};
};

TEST_F(Session, TellsItsBeginningAndItsEndInOrder) {
    depart(road);
    EXPECT_THAT(takeEvents(kSessionEvents),
                ElementsAre(Event{EVENT_GUIDANCE_BEGIN}, stateChange(State::Idle, State::Calculating),
                            event(EVENT_ROUTE_CALCULATION_BEGIN), stateChange(State::Calculating, State::Guiding),
                            event(EVENT_ROUTE_CHANGED), event(EVENT_MANEUVER_CHANGED), event(EVENT_WAYPOINT_CHANGED),
                            event(EVENT_GUIDANCE_INFO_UPDATED), event(EVENT_GUIDANCE_INFO_UPDATED)));
    const std::string firstId = Manager::getSessionId();

    plan(road);
    ASSERT_EQ(Manager::startGuidance(Manager::FlagManual, Manager::getSessionId()), 0);
    EXPECT_THAT(takeEvents({EVENT_GUIDANCE_BEGIN, EVENT_GUIDANCE_END}),
                ElementsAre(Event{EVENT_GUIDANCE_END, 1, 0}, Event{EVENT_GUIDANCE_BEGIN, 1, 0}));
    EXPECT_EQ(Manager::getSessionId(), firstId);

    Manager::stopGuidance();
    Manager::stopGuidance();
    settle();
    EXPECT_THAT(takeEvents(kSessionEvents),
                ElementsAre(stateChange(State::Calculating, State::Idle), Event{EVENT_GUIDANCE_END, 1, 0}));
    EXPECT_EQ(Manager::getSessionId(), nullptr);
    EXPECT_EQ(Manager::reroute(), KTCore::ERROR_NOT_ACTIVE);
}

TEST_F(Session, SurvivesAnInvalidRequestButNotAFailedCalculation) {
    depart(road);
    takeEvents({});
    Manager::getRouteCalculator()->clearWaypoints();
    EXPECT_EQ(Manager::startGuidance(0), KTCore::ERROR_NO_WAYPOINTS);
    EXPECT_THAT(takeEvents(kSessionEvents), IsEmpty());
    EXPECT_EQ(Manager::getState(), State::Guiding);
    Manager::stopGuidance();
    takeEvents({});

    provider->fail(KTCore::ERROR_TIMEOUT);
    plan(road);
    EXPECT_EQ(Manager::startGuidance(0), 0);
    settle();
    setReachable(false);
    EXPECT_EQ(Manager::startGuidance(0), 0);
    EXPECT_THAT(takeEvents({EVENT_GUIDANCE_END}),
                ElementsAre(failure(KTCore::ERROR_TIMEOUT), failure(KTCore::ERROR_NO_NETWORK)));
}

TEST_F(Session, WaitsAMinuteForASignalWhenAskedTo) {
    plan(road);
    ASSERT_EQ(Manager::startGuidance(Manager::FlagWaitForSignal), 0);
    advance(59000);
    EXPECT_EQ(Manager::getState(), State::WaitingForSignal);
    EXPECT_THAT(takeWords(), ElementsAre("Guidance will start as soon as there is a GPS signal.",
                                         "Make sure that your device has a clear view of the sky."));
    advance(1000);
    EXPECT_THAT(takeEvents({EVENT_GUIDANCE_END}), ElementsAre(failure(KTCore::ERROR_NO_GPS_SIGNAL)));

    ASSERT_EQ(Manager::startGuidance(Manager::FlagWaitForSignal), 0);
    const GeoPoint foundAt = travel(kStartPoint, 180, 300);
    receiver.standAt(foundAt, 2);
    settle();
    receiver.standAt(foundAt, 70);
    EXPECT_EQ(Manager::getState(), State::Guiding);
    EXPECT_EQ(Manager::getRoute()->getOriginPoint(), foundAt);
}

TEST_F(Session, HoldsGuidanceBackOnARouteThatArrivesBeforeTheSignal) {
    plan(road);
    ASSERT_EQ(Manager::startGuidance(0), 0);
    settle();
    finishSpeaking();
    EXPECT_THAT(takeWords(), ElementsAre("Calculating route.", "Proceed to the highlighted route.",
                                         "Guidance will start as soon as there is a GPS signal.",
                                         "Make sure that your device has a clear view of the sky."));
    receiver.standAt(kStartPoint);
    EXPECT_THAT(takeWords(), ElementsAre(StartsWith("Follow Main Street for")));
}

TEST_F(Session, ResumesAStoredRouteNearbyAndCalculatesAnewFromAfar) {
    const auto stored = route({north(600).toStop("Bakery"), east(400).on("Elm St"), north(500).on("Oak Ave")});
    const GeoPoint onElmStreet = endOf({north(600), east(100)});
    receiver.standAt(travel(onElmStreet, 0, 78));
    ASSERT_EQ(Manager::startGuidance(stored, 0), 0);
    EXPECT_EQ(Manager::getRoute(), stored);
    EXPECT_NEAR(Manager::getGuidanceInfo()->getDistanceToDestination(), 800, 3);

    // So far off, where the car is tells nothing of the stops that it made: those of a stored route are all ahead.
    receiver.report(travel(onElmStreet, 0, 82));
    provider->answer({west(100), south(82).toStop("Bakery"), east(400), north(500)});
    ASSERT_EQ(Manager::startGuidance(stored, 0), 0);
    settle();
    ASSERT_THAT(provider->requests(), SizeIs(1));
    EXPECT_EQ(provider->requests()[0].origin, receiver.position());
    EXPECT_THAT(provider->requests()[0].stops,
                ElementsAre(stored->getWaypoint(0).getPoint(), stored->getDestination().getPoint()));
}

TEST_F(Session, KeepsTheStopsStillAheadWhenResumingAStoredRouteFromAfar) {
    const auto stored = route({north(600).toStop("Bakery"), east(400).on("Elm St"), north(500).on("Oak Ave")});
    // Driving east, the way Elm Street runs, yet nearer Main Street: the Bakery is still ahead.
    const GeoPoint besideMainStreet = endOf({north(300)});
    receiver.report(travel(besideMainStreet, 90, 200), TestReceiver::kTownSpeedMetresPerSecond, 90);
    provider->answer({east(200), north(300).toStop("Bakery"), east(400), north(500)});
    ASSERT_EQ(Manager::startGuidance(stored, 0), 0);
    settle();
    ASSERT_THAT(provider->requests(), SizeIs(1));
    EXPECT_THAT(provider->requests()[0].stops,
                ElementsAre(stored->getWaypoint(0).getPoint(), stored->getDestination().getPoint()));
    EXPECT_EQ(Manager::getRoute()->getWaypointCount(), 2);
}

TEST_F(Session, KeepsEveryStopOfAStoredRoundTripWhenResumingNearerTheWayHome) {
    // A stored route begins after the stops that the car has passed or rested at: all of its stops are still ahead.
    const auto stored = route({north(600).toStop("Bakery"), east(400).toStop("Bank"), south(600), west(400)});
    const GeoPoint southOfTheWayHome = travel(endOf({north(600), east(400), south(600), west(200)}), 180, 200);
    for (const unsigned int flags : {0u, unsigned(Manager::FlagStopAtWaypoints)}) {
        receiver.standAt(southOfTheWayHome);
        provider->answer({north(200), north(600).toStop("Bakery"), east(400).toStop("Bank"), south(600), west(400)});
        ASSERT_EQ(Manager::startGuidance(stored, flags), 0);
        settle();
        EXPECT_THAT(provider->requests().back().stops,
                    ElementsAre(stored->getWaypoint(0).getPoint(), stored->getWaypoint(1).getPoint(),
                                stored->getDestination().getPoint()))
            << flags;
        Manager::stopGuidance();
    }
}

TEST_F(Session, CountsTheStopsThatTheCarHasPassedOrRestedAtForTheRouteKeptForLater) {
    const Stretches trip = {north(600).toStop("Bakery"), north(600).toStop("Bank"), east(600)};
    depart(trip);
    drive({north(700)}, TestReceiver::kTownSpeedMetresPerSecond);
    EXPECT_EQ(Manager::getPassedStopCount(), 1) << "driving through";
    Manager::stopGuidance();
    EXPECT_EQ(Manager::getPassedStopCount(), 0);

    depart(trip, Manager::FlagStopAtWaypoints);
    EXPECT_EQ(Manager::getPassedStopCount(), 0);
    drive({north(600)}, TestReceiver::kTownSpeedMetresPerSecond);
    ASSERT_EQ(Manager::getState(), State::AtWaypoint);
    EXPECT_EQ(Manager::getPassedStopCount(), 1) << "resting";
    ASSERT_EQ(Manager::nextManeuver(), 0);
    EXPECT_EQ(Manager::getPassedStopCount(), 0) << "the route that goes on from the stop holds only those ahead";
}

TEST_F(Session, ReroutesAStoredRouteResumedPastAStopWithoutIt) {
    const auto stored = route({north(600).toStop("Bakery"), east(400).on("Elm St"), north(500).on("Oak Ave")});
    for (const unsigned int flags : {0u, unsigned(Manager::FlagStopAtWaypoints)}) {
        receiver.standAt(endOf({north(600), east(100)}));
        ASSERT_EQ(Manager::startGuidance(stored, flags), 0);
        provider->answer({east(300), north(500)});
        ASSERT_EQ(Manager::reroute(), 0);
        settle();
        EXPECT_THAT(provider->requests().back().stops, ElementsAre(stored->getDestination().getPoint())) << flags;
        Manager::stopGuidance();
    }
}

TEST_F(Session, StepsThroughTheManeuversByHand) {
    const auto shown = [] {
        const GuidanceInfo* info = Manager::getGuidanceInfo();
        return std::tuple(std::string(info->getManeuver()->getText()), std::lround(info->getDistanceToManeuver()),
                          std::lround(info->getDistanceToDestination()));
    };
    ASSERT_EQ(Manager::startGuidance(route(road), Manager::FlagManual), 0);
    EXPECT_TRUE(Manager::getManeuver()->isDepart());
    EXPECT_EQ(Manager::prevManeuver(), Manager::kNoSuchManeuver);

    EXPECT_EQ(Manager::nextManeuver(), 0);
    drive({north(800)}, 20);
    EXPECT_THAT(shown(), FieldsAre("Elm St", 600, 1500));
    EXPECT_THAT(takeWords(), IsEmpty());
    Manager::speak();
    finishSpeaking();
    EXPECT_THAT(takeWords(), ElementsAre(EndsWith("then turn right onto Elm Street")));

    EXPECT_EQ(Manager::setManeuver(3), 0);
    EXPECT_EQ(Manager::nextManeuver(), Manager::kNoSuchManeuver);
    EXPECT_EQ(Manager::prevManeuver(), 0);
    EXPECT_THAT(shown(), FieldsAre("Oak Ave", 400, 900));

    ASSERT_EQ(Manager::startGuidance(route(road), 0), 0);
    EXPECT_EQ(Manager::nextManeuver(), Manager::kNotManual);
    EXPECT_EQ(Manager::setManeuver(1), Manager::kNoSuchManeuver);
}

TEST_F(Session, AsksForEveryStopOfARouteSteppedThroughByHand) {
    const auto stored = route({north(600).toStop("Bakery"), east(400).on("Elm St"), north(500).on("Oak Ave")});
    receiver.standAt(kStartPoint);
    ASSERT_EQ(Manager::startGuidance(stored, Manager::FlagManual), 0);
    ASSERT_EQ(Manager::setManeuver(Manager::getRoute()->getManeuverCount() - 1), 0);
    ASSERT_EQ(Manager::reroute(), 0);
    settle();
    ASSERT_THAT(provider->requests(), SizeIs(1));
    EXPECT_THAT(provider->requests()[0].stops,
                ElementsAre(stored->getWaypoint(0).getPoint(), stored->getDestination().getPoint()));
}

TEST_F(Session, MeasuresAManeuverWithoutALegFromTheEndOfTheRoute) {
    const auto unfinished = providerRoute(road);
    const auto alongside = KTCore::makeRef<Maneuver>(*unfinished->getManeuvers().last());
    alongside->setFlags(0, Maneuver::kFlagImmediateCompound);
    unfinished->getManeuvers().last()->setType(Maneuver::Type::TurnLeft);
    unfinished->addManeuver(alongside);
    unfinished->addWaypoint(Address(endOf(road)));
    unfinished->setOriginPoint(kStartPoint);
    unfinished->setContextType(Context::Type::DDS);
    ASSERT_EQ(unfinished->optimize(), 0);

    ASSERT_EQ(Manager::startGuidance(unfinished, Manager::FlagManual), 0);
    ASSERT_EQ(Manager::setManeuver(4), 0);
    EXPECT_NEAR(Manager::getGuidanceInfo()->getDistanceToDestination(), 0, 0.1);
}

TEST_F(Session, MayBeStoppedFromInsideAnyOfItsEvents) {
    const Stretches withStop = {north(300).toStop("Bakery"), north(300), east(300)};
    std::vector<int> ids = kSessionEvents;
    ids.insert(ids.end(), {EVENT_VOICE_PROMPT_BEGIN, EVENT_LOCATION_TYPE_ENABLED, EVENT_LOCATION_TYPE_DISABLED,
                           EVENT_LOCATION_OF_TYPE_CHANGED});
    for (const int id : ids) {
        for (int occurrence = 1; occurrence <= 4; ++occurrence) {
            SCOPED_TRACE(std::to_string(id) + " number " + std::to_string(occurrence));
            receiver.standAt(kStartPoint);
            KTCore::EventListener stopper;
            stopper.on(id, [remaining = occurrence]() mutable {
                if (--remaining == 0) {
                    Manager::stopGuidance();
                }
            });
            plan(withStop);
            Manager::startGuidance(Manager::FlagStopAtWaypoints | Manager::FlagLog);
            settle();
            drive({north(300)}, 30);
            Manager::nextManeuver();
            drive({north(300), east(300)}, 30);

            EXPECT_EQ(Manager::getState(), State::Idle);
            EXPECT_EQ(Manager::getRoute(), nullptr);
            EXPECT_FALSE(LocationManager::isTypeEnabled(Location::Type::Snapped));
            EXPECT_THAT(takeEvents({EVENT_GUIDANCE_END}), SizeIs(1));
        }
    }
}

TEST_F(Session, TakesItsSettingsFromTheConfiguration) {
    EXPECT_TRUE(Manager::getFlags() & Manager::FlagRoundaboutGuidance);
    config->setString("guidance", "RoundaboutGuidance", "false");
    config->setString("guidance", "traffic", "false");
    config->setString("guidance/metrics", "PrepareTriggerDistance", "360");
    KTNav::setConfig(config);

    receiver.standAt(kStartPoint);
    plan({north(1000), east(600)});
    Manager::getRouteCalculator()->setTraffic(true);
    ASSERT_EQ(Manager::startGuidance(Manager::FlagPedestrianWarning | Manager::FlagTraffic), 0);
    settle();
    drive({north(500)}, 20);

    EXPECT_EQ(Manager::getFlags(), Manager::FlagPedestrianWarning | Manager::FlagRemoveCompoundContinues |
                                       Manager::FlagSpeakCompoundNames | Manager::FlagRerouteHeadingRequiresSpeed |
                                       Manager::FlagSuppressContinue);
    EXPECT_FALSE(provider->requests().at(0).options.m_traffic);
    EXPECT_NEAR(takePrompts().back().metresToManeuver, 540, 10);
}

class Prompts : public GuidanceFixture {
protected:
    std::vector<Event> takeFrame() { return takeEvents({EVENT_VOICE_PROMPT_BEGIN, EVENT_VOICE_PROMPTS_END}); }
    void finishPhrase() {
        runUntil([this] { return !audio.isPlaying(); });
    }

    const Event begin{EVENT_VOICE_PROMPT_BEGIN};
    const Event end{EVENT_VOICE_PROMPTS_END};
};

TEST_F(Prompts, AreFramedByShortSilences) {
    Manager::speak("prompt_rerouting", false);
    advance(349);
    EXPECT_THAT(takeFrame(), ElementsAre(begin));
    EXPECT_THAT(takeWords(), IsEmpty());
    advance(1);
    EXPECT_THAT(takeWords(), ElementsAre("Rerouting."));

    finishPhrase();
    advance(200);
    Manager::speak("prompt_waypoint", false);
    EXPECT_THAT(takeWords(), SizeIs(1)) << "A phrase in the closing gap starts at once";
    finishPhrase();
    advance(349);
    EXPECT_THAT(takeFrame(), IsEmpty());
    advance(1);
    EXPECT_THAT(takeFrame(), ElementsAre(end));
}

TEST_F(Prompts, GiveWayToAnUrgentOne) {
    Manager::speak("prompt_clear_view_of_sky", false);
    Manager::speak("prompt_waypoint", false);
    advance(100);
    Manager::speak("prompt_rerouting", true);
    EXPECT_THAT(takeWords(), ElementsAre(StartsWith("Make sure"), "Rerouting."));
    EXPECT_TRUE(Manager::isSaying("prompt_rerouting")) << "What cut a phrase short is known to be said";
    finishSpeaking();
    EXPECT_THAT(takeWords(), IsEmpty());
    EXPECT_THAT(takeFrame(), ElementsAre(begin, end));
}

TEST_F(Prompts, EndWhenTheVoiceIsSwitchedOff) {
    Manager::speak("prompt_clear_view_of_sky", false);
    Manager::speak("prompt_waypoint", false);
    Manager::enableVoice(false);
    EXPECT_FALSE(audio.isPlaying());
    finishSpeaking();
    Manager::speak("prompt_rerouting", true);
    advance(1000);
    EXPECT_THAT(takeWords(), SizeIs(1));
    EXPECT_THAT(takeFrame(), ElementsAre(begin, end));
}

TEST_F(Prompts, AreSkippedWhenTheyCannotBeSpoken) {
    KTAudio::AudioManager::deactivate();
    Manager::speak("prompt_rerouting", false);
    Manager::speak("prompt_waypoint", false);
    advance(350);
    EXPECT_THAT(takeFrame(), ElementsAre(begin, end));
}

TEST_F(Prompts, LeaveNoTimerBehindAtShutdown) {
    Manager::speak("prompt_clear_view_of_sky", false);
    advance(400);
    Manager::shutdown();
    EXPECT_FALSE(audio.isPlaying());
    advance(1000);
    EXPECT_THAT(takeFrame(), ElementsAre(begin));
}

class Simulation : public GuidanceFixture {
protected:
    ~Simulation() override { RouteSimulator::shutdown(); }

    /// The metres that the vehicle covers in one tick.
    static double tick() {
        const GeoPoint before = LocationManager::getActivePoint();
        advance(1000);
        return before.calcDistance(LocationManager::getActivePoint());
    }
};

TEST_F(Simulation, GuidesAsOnARealJourneyWithoutAnySignal) {
    KTCore::EventListener application;
    application.on(EVENT_ROUTE_CHANGED, [](long route, long) {
        RouteSimulator::initialize(KTCore::fromParam<Route>(route));
        RouteSimulator::setTimeScale(4);
        RouteSimulator::start();
    });
    application.on(EVENT_GUIDANCE_END, [] { RouteSimulator::shutdown(); });
    plan({north(1000), east(800).on("Elm St")});
    ASSERT_EQ(Manager::startGuidance(Manager::FlagPreflight), 0);
    runUntil([] { return !Manager::isGuidanceActive() && !Manager::isVoicePlaying(); });

    EXPECT_THAT(takeWords(), ElementsAre("Calculating route.", "Proceed to the highlighted route.",
                                         "Prepare to turn right onto Elm Street", "Now turn right onto Elm Street",
                                         "In a quarter of a mile, arrive at your destination",
                                         "You have arrived at your destination."));
    EXPECT_THAT(takeEvents({EVENT_SIMULATION_BEGIN, EVENT_GUIDANCE_END, EVENT_SIMULATION_END}),
                ElementsAre(Event{EVENT_SIMULATION_BEGIN}, Event{EVENT_GUIDANCE_END}, Event{EVENT_SIMULATION_END}));
    EXPECT_FALSE(LocationManager::isTypeEnabled(Location::Type::Simulated));
}

TEST_F(Simulation, ShowsTheVehicleRoundTheLastTurnBeforeItArrives) {
    // At 8 times the speed a tick covers the turn and the short road after it; the vehicle is to be seen on that
    // road before the trip is complete, not last seen before the turn.
    KTCore::EventListener application;
    application.on(EVENT_ROUTE_CHANGED, [](long route, long) {
        RouteSimulator::initialize(KTCore::fromParam<Route>(route));
        RouteSimulator::setTimeScale(8);
        RouteSimulator::start();
    });
    std::optional<Location> shown;
    application.on(EVENT_LOCATION_CHANGED, [&shown](long location, long) {
        if (Manager::isGuidanceActive()) {
            shown = *KTCore::fromParam<Location>(location);
        }
    });
    application.on(EVENT_GUIDANCE_END, [] { RouteSimulator::shutdown(); });
    plan({north(1000), east(40).on("Elm St")});
    ASSERT_EQ(Manager::startGuidance(Manager::FlagPreflight), 0);
    runUntil([] { return !Manager::isGuidanceActive() && !Manager::isVoicePlaying(); });

    ASSERT_TRUE(shown);
    EXPECT_NEAR(shown->getHeading(), 90, 1);
    EXPECT_THAT(takeEvents({EVENT_GUIDANCE_END}), ElementsAre(Event{EVENT_GUIDANCE_END}));
}

TEST_F(Simulation, MovesAtTheScaledSpeedOfTheRoad) {
    EXPECT_EQ(RouteSimulator::initialize(nullptr), RouteSimulator::kRefused);
    EXPECT_EQ(RouteSimulator::start(), RouteSimulator::kRefused);
    const auto road = route({north(1000)});
    ASSERT_EQ(RouteSimulator::initialize(road), 0);
    EXPECT_EQ(RouteSimulator::initialize(road), RouteSimulator::kRefused);
    EXPECT_EQ(tick(), 0);

    // The road allows a little over 40 mph, which becomes 45.
    const double speed = 45 / 2.2365;
    RouteSimulator::start();
    for (const auto& [scale, seconds] : {std::pair(1.0f, 1.0), {2.5f, 2.5}, {20.0f, 8.0}, {0.1f, 0.25}}) {
        RouteSimulator::setTimeScale(scale);
        takeEvents({});
        EXPECT_NEAR(tick(), speed * seconds, 0.1);
        EXPECT_THAT(takeEvents({EVENT_LOCATION_CHANGED}), SizeIs(1));
    }
    RouteSimulator::setTimeScale(8);
    Manager::speak("prompt_clear_view_of_sky", false);
    EXPECT_NEAR(tick(), speed, 0.1) << "Real time while a prompt is spoken";

    advance(20000);
    EXPECT_THAT(takeEvents({EVENT_SIMULATION_FINISHED}), SizeIs(1));
    EXPECT_EQ(LocationManager::getActivePoint(), road->getLastPoint());
    RouteSimulator::start();
    EXPECT_NEAR(tick(), 1000 - 8 * speed, 0.1) << "It starts over";
}

} // namespace
