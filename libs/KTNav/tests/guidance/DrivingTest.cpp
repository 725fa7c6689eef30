#include "KTCore/Errors.h"
#include "KTCore/event/EventListener.h"
#include "KTNav/KTNav.h"
#include "KTNav/NavEvents.h"
#include "KTNav/guidance/RouteCalculator.h"
#include "KTNav/location/LocationManager.h"
#include "tests/support/guidance/GuidanceFixture.h"

#include <cmath>
#include <random>

namespace {

using namespace KTNav;
using namespace Testing;
using namespace testing;
using State = GuidanceManager::State;

// At this speed a turn is prepared for at 349 m and called at 132 m.
constexpr double kTownSpeed = 20;
constexpr double kHighwaySpeed = 30;
constexpr double kWalkingSpeed = 1.5;
constexpr int kSecondMs = 1000;
/// So poor that guidance takes no fix of it.
constexpr double kNoSkyAccuracyMetres = 200;

/// Said with the first fix that came nearer than the distance.
auto saidAt(double metres, const std::string& words, double metresBetweenFixes = kTownSpeed) {
    return AllOf(Field(&Prompt::words, words),
                 Field(&Prompt::metresToManeuver, AllOf(Lt(metres), Gt(metres - metresBetweenFixes - 2))));
}

auto said(const std::string& words) {
    return Field(&Prompt::words, words);
}

Stretch interstate(Stretch stretch) {
    return stretch.with([](Maneuver& maneuver) {
        maneuver.getStreet().setType(Street::Type::LimitedAccess);
        maneuver.getStreet().addName("I-280 N", Street::Direction::North, Street::Shield::Interstate, "280");
    });
}

class Driving : public GuidanceFixture {
protected:
    std::vector<Event> takeEnds() { return takeEvents({EVENT_GUIDANCE_END}); }
    static bool isOnRoute() { return Manager::getGuidanceInfo()->isOnRoute(); }

    void approachTheTurn() {
        depart({north(1000), east(600).on("Elm St")});
        drive({north(1000)}, kTownSpeed);
        takePrompts();
        takeEvents({});
    }

    /// Goes straight on at the corner until guidance asks for a new route, and returns how far that was.
    double missTheTurn() {
        const GeoPoint corner = receiver.position();
        while (takeEvents({EVENT_GUIDANCE_STATE_CHANGED}).empty() && corner.calcDistance(receiver.position()) < 1000) {
            drive({north(kTownSpeed)}, kTownSpeed);
        }
        return corner.calcDistance(receiver.position());
    }

    /// Drives to the stop that the route makes 600 m north and parks a little short of it.
    void restAtTheStop(const Stretches& stretches) {
        depart(stretches, Manager::FlagStopAtWaypoints);
        drive({north(580)}, kTownSpeed);
        receiver.standAt(receiver.position());
        finishSpeaking();
        ASSERT_EQ(Manager::getState(), State::AtWaypoint);
    }

    /// The same, and goes on.
    void restAtTheStopAndGoOn(const Stretches& stretches) {
        restAtTheStop(stretches);
        ASSERT_EQ(Manager::nextManeuver(), 0);
    }

    /// Hears whether the car has arrived, and ends the session either way.
    void expectArrival(bool arrives, const char* story) {
        finishSpeaking();
        EXPECT_EQ(std::ranges::count(takeWords(), "You have arrived at your destination."), arrives ? 1 : 0) << story;
        EXPECT_EQ(takeEnds() == std::vector{arrived}, arrives) << story;
        Manager::stopGuidance();
        takeEvents({});
    }

    /// Drives on as a receiver that gives only positions, with a fix a second.
    void driveWithoutCourse(const Stretches& stretches, double metresPerSecond) {
        for (const Stretch& stretch : stretches) {
            const GeoPoint start = receiver.position();
            for (double covered = 0; covered < stretch.metres;) {
                covered = std::min(stretch.metres, covered + metresPerSecond);
                advance(kSecondMs);
                receiver.report(travel(start, stretch.headingDegrees, covered));
                settle();
            }
        }
    }

    static constexpr int kWaitSeconds = 90;
    /// Where the fixes of a car that stands among tall buildings lie, metres north and east of it, over and over.
    using Wander = std::vector<std::pair<double, double>>;
    /// Each fix thrown back across the one before.
    const Wander scattered = {{12, -9}, {-15, 14}, {8, 20}, {-18, -6}, {20, 11}, {-7, -19}, {16, -14}, {-11, 9}};

    /// Up to 20 m off each way, from the given seed, for as long as a wait lasts.
    static Wander scatteredAtRandom(unsigned seed) {
        constexpr int kMostOffMetres = 20;
        std::minstd_rand draws(seed);
        const auto draw = [&draws] { return static_cast<double>(draws() % (2 * kMostOffMetres + 1)) - kMostOffMetres; };
        Wander wander(kWaitSeconds);
        for (auto& [northMetres, eastMetres] : wander) {
            northMetres = draw();
            eastMetres = draw();
        }
        return wander;
    }

    /// Stands there for a minute and a half with fixes that wander about it, a fix a second, no speed given.
    void waitAmongTallBuildings(const GeoPoint& place, const Wander& wander) {
        for (int second = 0; second < kWaitSeconds; ++second) {
            const auto& [northMetres, eastMetres] = wander[second % wander.size()];
            advance(kSecondMs);
            receiver.report(travel(travel(place, 0, northMetres), 90, eastMetres), 0);
        }
        settle();
    }

    /// Fixes too poor to guide by, for that long, while standing still.
    void loseTheSky(int seconds) {
        receiver.setAccuracy(kNoSkyAccuracyMetres);
        receiver.standAt(receiver.position(), seconds);
        receiver.setAccuracy(TestReceiver::kGoodAccuracyMetres);
    }

    /// No fix at all for that long, as from a receiver that has lost every satellite.
    void hearNothing(int seconds) {
        advance(seconds * kSecondMs);
        settle();
    }

    const Stretches detour = {north(600), east(600).on("Birch St")};
    const Event arrived{EVENT_GUIDANCE_END, static_cast<long>(GuidanceManager::EndReason::Arrived), 0};
};

TEST_F(Driving, AnnouncesEachTurnTwiceAndThenTheArrival) {
    const Stretches road = {north(2500).on("N Main St"), east(800).on("St Paul St"), north(700).on("Oak Ave")};
    receiver.standAt(kStartPoint);
    plan(road);
    ASSERT_EQ(Manager::startGuidance(0), 0);
    settle();
    drive(road, kTownSpeed);
    finishSpeaking();

    EXPECT_THAT(takePrompts(), ElementsAre(said("Calculating route."), said("Proceed to the highlighted route."),
                                           saidAt(2400, "Continue on North Main Street for 1 and a half miles"),
                                           saidAt(349, "Prepare to turn right onto Saint Paul Street"),
                                           saidAt(133, "Now turn right onto Saint Paul Street"),
                                           saidAt(349, "Prepare to turn left onto Oak Avenue"),
                                           saidAt(133, "Now turn left onto Oak Avenue"),
                                           saidAt(349, "In a quarter of a mile, arrive at your destination"),
                                           said("You have arrived at your destination.")));
    EXPECT_THAT(takeEnds(), ElementsAre(arrived));
    EXPECT_THAT(provider->requests(), SizeIs(1));
    EXPECT_FALSE(LocationManager::isTypeEnabled(Location::Type::Snapped));
}

TEST_F(Driving, JoinsTurnsThatFollowClosely) {
    setUnitSystem(GeoMath::UnitSystem::Metric);
    const Stretches road = {north(600), east(200).on("Elm St"), north(600).on("Oak Ave"), west(40).on("Mill Rd"),
                            north(600).on("Ash Ln")};
    depart(road);
    drive(road, kTownSpeed);

    EXPECT_THAT(takePrompts(),
                ElementsAre(saidAt(349, "Prepare to turn right onto Elm Street"),
                            saidAt(133, "Now turn right onto Elm Street, then in a quarter of a kilometer, turn left "
                                        "onto Oak Avenue"),
                            saidAt(133, "Now turn left onto Oak Avenue"),
                            saidAt(349, "Prepare to turn left onto Mill Road"),
                            saidAt(133, "Now turn left onto Mill Road, then immediately turn right onto Ash Lane"),
                            saidAt(349, "In a quarter of a kilometer, arrive at your destination"),
                            said("You have arrived at your destination.")));
}

TEST_F(Driving, CallsATurnCloseBehindAnotherWhoseCallAFixSkipped) {
    // The call of a turn names the one close behind it, but a fix that lands between the two, as a receiver's error
    // can put it, comes before that call was due: the turn ahead must then be called on its own.
    const Stretches road = {north(600), west(40).on("Mill Rd"), north(600).on("Ash Ln")};
    depart(road);
    drive({north(460)}, kTownSpeed);
    ASSERT_THAT(takeWords(), ElementsAre("Prepare to turn left onto Mill Road"));

    receiver.report(endOf({north(600), west(20)}), kTownSpeed, 270);
    drive({west(20), north(100)}, kTownSpeed);
    EXPECT_THAT(takeWords(), ElementsAre("Now turn right onto Ash Lane"));
}

TEST_F(Driving, WakesTheDriverLongBeforeAnExit) {
    const Stretch exit = toward(25, 3000).with([](Maneuver& maneuver) {
        maneuver.getStreet().setExitNumber("12B");
        maneuver.getSign().addName("Springfield");
    });
    depart({interstate(north(9000)), exit});
    drive({north(9000), toward(25, 1000)}, kHighwaySpeed);

    EXPECT_THAT(takePrompts(),
                ElementsAre(saidAt(8900, "Continue on Interstate 2 80 North for 5 and a half miles", kHighwaySpeed),
                            saidAt(3218, "In 2 miles, keep right", kHighwaySpeed),
                            saidAt(1609, "In 1 mile, take exit 12 B- on the right toward Springfield", kHighwaySpeed),
                            saidAt(249, "Now take exit 12 B- on the right toward Springfield", kHighwaySpeed)));
}

TEST_F(Driving, CountsTheExitsOfARoundabout) {
    const Stretches road = {north(800), toward(45, 50).on("", Street::Type::Rotary), toward(315, 50).bend(),
                            north(800).on("High St").with([](Maneuver& maneuver) { maneuver.setRotaryExitCount(2); })};
    depart(road);
    drive({road[0]}, kTownSpeed);
    drive({road[1], road[2], north(100)}, 8);

    EXPECT_THAT(takePrompts(),
                ElementsAre(saidAt(349, "Prepare to enter the roundabout"),
                            saidAt(133, "Now enter the roundabout, then take the second exit onto High Street"),
                            saidAt(101, "Now exit the roundabout onto High Street")));
}

TEST_F(Driving, LetsTheCallOfTheWayOutOfARoundaboutBeHeardToTheEnd) {
    // The way out is called inside the roundabout, and the turn after it, which that call names, is due as soon as the
    // car is out. Called again, it would cut short the call that the driver is still following.
    const Stretches road = {north(800), toward(45, 10).on("", Street::Type::Rotary), toward(315, 10).bend(),
                            north(60).on("High St").with([](Maneuver& maneuver) { maneuver.setRotaryExitCount(2); }),
                            east(600).on("Elm St")};
    depart(road);
    drive({road[0]}, kTownSpeed);
    takeWords();
    audio.clear();
    drive({road[1], road[2], road[3], east(200)}, 8);
    finishSpeaking();

    EXPECT_THAT(takeWords(), ElementsAre("Now exit the roundabout onto High Street, then in 100 feet, turn right onto "
                                         "Elm Street"));
    const std::vector<TestAudio::Played> played = audio.played();
    ASSERT_THAT(played, SizeIs(1));
    EXPECT_EQ(played[0].heardMs, audio.spoken()[0].size() * TestAudio::kMsPerCharacter);
}

TEST_F(Driving, RestsAtEachStopUntilToldToContinue) {
    const Stretch afterBakery =
        north(600).toStop("Bank").with([](Maneuver& stop) { stop.setFlags(0, Maneuver::kFlagOnRight); });
    depart({north(600).toStop("Bakery"), afterBakery, east(600)}, Manager::FlagStopAtWaypoints);

    drive({north(600)}, kTownSpeed);
    finishSpeaking();
    EXPECT_THAT(takePrompts(), ElementsAre(saidAt(349, "In a quarter of a mile, arrive at your stop on the right"),
                                           said("You have arrived. Your stop is on the right."),
                                           said("When you are ready, continue to your next stop.")));

    drive({west(300), east(300)}, kTownSpeed);
    EXPECT_EQ(Manager::getState(), State::AtWaypoint) << "Parking is not leaving the route";
    Manager::speak();
    finishSpeaking();
    EXPECT_THAT(takeWords(), ElementsAre("When you are ready, continue to your next stop."));

    ASSERT_EQ(Manager::nextManeuver(), 0);
    EXPECT_STREQ(Manager::getGuidanceInfo()->getWaypoint()->getAddress().getName(), "Bank");
    drive({north(600)}, kTownSpeed);
    finishSpeaking();
    ASSERT_EQ(Manager::nextManeuver(), 0);
    drive({east(600)}, kTownSpeed);
    EXPECT_THAT(takeWords(),
                ElementsAre("Proceed to the highlighted route.", "In a quarter of a mile, arrive at your stop",
                            "You have arrived at your stop.", "When you are ready, continue to your destination.",
                            "Proceed to the highlighted route.", "In a quarter of a mile, arrive at your destination",
                            "You have arrived at your destination."));
    EXPECT_THAT(provider->requests(), SizeIs(1));
}

// Going on from a stop is going on from where the car rests, not from a later pass of the route by the same place.
TEST_F(Driving, GoesOnFromAStopToTheNextOneRoundTheBlock) {
    restAtTheStopAndGoOn(
        {north(600).toStop("Bakery"), north(200), east(200).toStop("Bank"), south(400), west(200), north(1000)});
    EXPECT_STREQ(Manager::getGuidanceInfo()->getWaypoint()->getAddress().getName(), "Bank");
    EXPECT_NEAR(Manager::getRoute()->getTotalDistance(), 2000, 30);
}

TEST_F(Driving, GoesOnFromAStopTowardsAUTurnAfterWhichTheRouteComesBackPastIt) {
    restAtTheStopAndGoOn({north(600).toStop("Bakery"), north(500), west(8), south(1100)});
    EXPECT_NEAR(Manager::getRoute()->getTotalDistance(), 1608, 30);
    EXPECT_LT(Manager::getRoute()->getFirstPoint().calcDistance(receiver.position()), 30);
}

TEST_F(Driving, GoesOnFromAStopTowardsAUTurnAfterAWaitWhoseFixesCrept) {
    // A standing receiver whose fixes wander to and fro at a creeping speed has driven nowhere: going on must not take
    // up the way back past the stop, which would leave out the U-turn.
    constexpr double kCreepingSpeed = 0.5;
    constexpr double kWanderMetres = 6;
    constexpr double kHeadingDegrees = 0;
    constexpr double kWayOnMetres = 1168;
    restAtTheStop({north(600).toStop("Bakery"), north(60), west(8), south(1100)});
    const GeoPoint parked = receiver.position();
    for (int second = 0; second < kWaitSeconds; ++second) {
        advance(kSecondMs);
        receiver.report(travel(parked, 0, second % 2 ? kWanderMetres : -kWanderMetres), kCreepingSpeed,
                        kHeadingDegrees);
    }
    settle();
    ASSERT_EQ(Manager::getState(), State::AtWaypoint);
    ASSERT_EQ(Manager::nextManeuver(), 0);
    EXPECT_NEAR(Manager::getRoute()->getTotalDistance(), kWayOnMetres, 30);
}

TEST_F(Driving, CallsATurnJustAfterAStopWhenGoingOnFromIt) {
    // The stop's arrival names nothing after it, so the turn 15 m on must be called when the car goes on.
    restAtTheStopAndGoOn({north(600).toStop("Bakery"), north(15), east(600).on("Elm St")});
    drive({north(35), east(100)}, kTownSpeed / 2);
    EXPECT_THAT(takeWords(), Contains("Now turn right onto Elm Street"));
}

TEST_F(Driving, GoesOnFromAStopThatItDrivesThroughWithoutStopping) {
    depart({north(600).toStop("Bakery"), north(400), east(300).on("Elm St")}, Manager::FlagStopAtWaypoints);
    drive({north(1000), east(300)}, kTownSpeed);
    finishSpeaking();

    EXPECT_THAT(takeWords(),
                ElementsAre("In a quarter of a mile, arrive at your stop", "You have arrived at your stop.",
                            "When you are ready, continue to your destination.", "Proceed to the highlighted route.",
                            "Prepare to turn right onto Elm Street", "Now turn right onto Elm Street",
                            "In .1 miles, arrive at your destination", "You have arrived at your destination."));
    EXPECT_THAT(takeEnds(), ElementsAre(arrived));
    EXPECT_THAT(provider->requests(), SizeIs(1));
}

TEST_F(Driving, RestsAtAStopWhileTheCarMovesAboutNearIt) {
    constexpr double kCreepingSpeed = 2;
    const struct {
        const char* story;
        Stretches moves;
    } rows[] = {
        {"creeps on along the road", {north(40), south(20)}},
        {"looks for a place round the back", {east(30), south(40), west(30)}},
    };
    for (const auto& row : rows) {
        depart({north(600).toStop("Bakery"), north(600)}, Manager::FlagStopAtWaypoints);
        drive({north(600)}, kTownSpeed);
        finishSpeaking();
        ASSERT_EQ(Manager::getState(), State::AtWaypoint) << row.story;
        takeWords();

        drive(row.moves, kCreepingSpeed);
        receiver.standAt(receiver.position());
        finishSpeaking();
        EXPECT_EQ(Manager::getState(), State::AtWaypoint) << row.story;
        EXPECT_THAT(takeWords(), IsEmpty()) << row.story;
        Manager::stopGuidance();
    }
}

TEST_F(Driving, GoesOnFromAStopRoundTheBlockThatTurnsItWithoutAWord) {
    // The way on turns the car round the block and back past the stop on the next street, nearer the stop than the
    // way it has driven since.
    depart({north(600).toStop("Bakery"), north(45), west(20), south(600)}, Manager::FlagStopAtWaypoints);
    drive({north(600)}, kTownSpeed);
    finishSpeaking();
    ASSERT_EQ(Manager::getState(), State::AtWaypoint);
    takeWords();

    drive({north(45), west(20), south(105)}, kTownSpeed);
    finishSpeaking();
    EXPECT_NE(Manager::getState(), State::AtWaypoint);
    EXPECT_THAT(takeWords(), Contains("Proceed to the highlighted route."));
}

TEST_F(Driving, ArrivesOnParkingAtTheDestinationBeforeAStop) {
    constexpr int kParkingSeconds = 15;
    constexpr int kWaitingSeconds = 5;
    const Stretches pastTheDestinationToTheStop = {north(600).toStop("Bakery"), west(8), south(300)};
    const Stretches roundTheStop = {north(500), east(300).toStop("Bakery"), west(300), north(500)};
    const struct {
        const char* story;
        Stretches road;
        Stretches driven;
        int standingSeconds;
        bool arrives;
    } rows[] = {
        {"waits by it at a light on the way to the stop",
         pastTheDestinationToTheStop,
         {north(300)},
         kParkingSeconds,
         false},
        {"drives by on the way to the stop", pastTheDestinationToTheStop, {north(400)}, 0, false},
        {"turns back to it on the way to the stop",
         pastTheDestinationToTheStop,
         {north(500), south(200)},
         kParkingSeconds,
         true},
        {"comes there another way, leaving the stop out", roundTheStop, {north(1000)}, kParkingSeconds, true},
        {"waits there a moment, having come another way", roundTheStop, {north(1000)}, kWaitingSeconds, false},
    };
    for (const auto& row : rows) {
        depart(row.road, Manager::FlagStopAtWaypoints);
        takeEvents({});
        // Guidance keeps the route to the stop while there is no network for a new one.
        setReachable(false);
        drive(row.driven, kTownSpeed);
        receiver.standAt(receiver.position(), row.standingSeconds);
        expectArrival(row.arrives, row.story);
        setReachable(true);
    }
}

TEST_F(Driving, SaysNothingOfALostSignalAfterTheJourneyEndsAtAStop) {
    depart({north(600).toStop("Bakery"), north(600)}, Manager::FlagStopAtWaypoints);
    drive({north(600)}, kTownSpeed);
    finishSpeaking();
    takeWords();
    ASSERT_EQ(Manager::getState(), State::AtWaypoint);

    loseTheSky(10);
    Manager::stopGuidance();
    loseTheSky(30);
    EXPECT_THAT(takeWords(), IsEmpty());
}

TEST_F(Driving, DrivesThroughAStopUnlessAskedToRest) {
    depart({north(600).toStop("Bakery"), north(600).toStop("Home")});
    takeEvents({});
    drive({north(700)}, kTownSpeed);

    EXPECT_EQ(Manager::getState(), State::Guiding);
    const Waypoint* home = &Manager::getRoute()->getDestination();
    EXPECT_THAT(takeEvents({EVENT_WAYPOINT_CHANGED}),
                ElementsAre(Event{EVENT_WAYPOINT_CHANGED, reinterpret_cast<long>(home), 0}));
}

TEST_F(Driving, FollowsACarThatTurnsRoundAndDrivesBackAlongItsRoad) {
    // Out of reach of the network, so that the new route cannot come before the car turns again.
    depart({north(300), east(600).on("Elm St")});
    drive({north(150)}, kTownSpeed);
    takePrompts();
    setReachable(false);
    drive({south(200)}, kTownSpeed);
    EXPECT_EQ(Manager::getState(), State::Rerouting);
    EXPECT_THAT(takeWords(), Not(Contains("Now turn right onto Elm Street")));

    drive({north(100)}, kTownSpeed);
    EXPECT_TRUE(isOnRoute());
    EXPECT_NEAR(Manager::getGuidanceInfo()->getDistanceToManeuver(), 250, 25);
    drive({north(200), east(100)}, kTownSpeed);
    EXPECT_THAT(takePrompts(), Contains(saidAt(133, "Now turn right onto Elm Street")));
}

TEST_F(Driving, TellsACarDrivingBackAlongItsRoadNothingOfAJogAhead) {
    // Out of reach of the network, the car turns round 40 m before its route jogs right and back down a little on the
    // way onto Elm Street: a stretch that runs the way the car drives back, beside its road, but no longer than a
    // street is wide. Its turns stay ahead, and the car's place waits where it turned.
    depart({north(300), east(15), south(15), east(600).on("Elm St")});
    drive({north(260)}, kTownSpeed);
    takePrompts();
    setReachable(false);
    drive({south(200)}, kTownSpeed);
    EXPECT_EQ(Manager::getState(), State::Rerouting);
    EXPECT_THAT(takeWords(), Each(Not(HasSubstr("turn"))));

    drive({north(100)}, kTownSpeed);
    EXPECT_TRUE(isOnRoute());
    EXPECT_NEAR(Manager::getGuidanceInfo()->getDistanceToManeuver(), 140, 25);
}

TEST_F(Driving, ReroutesOnceAfterAMissedTurn) {
    approachTheTurn();
    provider->answer(detour);
    EXPECT_THAT(missTheTurn(), AllOf(Gt(50), Lt(250)));
    const GeoPoint askedFrom = receiver.position();
    drive(detour, kTownSpeed);

    EXPECT_THAT(takeWords(),
                ElementsAre("Rerouting.", "Prepare to turn right onto Birch Street", "Now turn right onto Birch Street",
                            "In a quarter of a mile, arrive at your destination",
                            "You have arrived at your destination."));
    ASSERT_THAT(provider->requests(), SizeIs(2));
    const ScriptedProvider::Request request = provider->requests().back();
    EXPECT_EQ(request.origin, askedFrom);
    EXPECT_EQ(request.options.m_heading, 0);
    EXPECT_THAT(request.stops, ElementsAre(provider->requests().front().stops.back()));
}

TEST_F(Driving, SaysItIsReroutingBeforeATurnThatTheNewRouteCallsAtOnce) {
    // The new route's first turn is due at once, and its call cuts short whatever else is being said.
    const struct {
        int answeredAfterMs;
        const char* when;
    } rows[] = {{0, "before the opening silence is over"}, {400, "while the voice says it"}};
    const std::string rerouting = "Rerouting.";
    for (const auto& row : rows) {
        depart({north(2000)});
        drive({north(500)}, kTownSpeed);
        takeWords();
        audio.clear();
        provider->answer({north(30), east(600).on("Birch St")});
        ASSERT_EQ(Manager::reroute(), 0);
        advance(row.answeredAfterMs);
        settle();
        finishSpeaking();
        EXPECT_THAT(takeWords(), ElementsAre(rerouting, "Now turn right onto Birch Street")) << row.when;
        ASSERT_THAT(audio.played(), Not(IsEmpty()));
        EXPECT_GE(audio.played().front().heardMs, rerouting.size() * TestAudio::kMsPerCharacter) << row.when;
        Manager::stopGuidance();
    }
}

TEST_F(Driving, DrivesOnThroughOneFixFromTheFarSideOfTheWorld) {
    depart({north(3000)});
    drive({north(500)}, kTownSpeed);
    takeWords();
    double farthestShownMetres = 0;
    KTCore::EventListener map;
    map.on(EVENT_LOCATION_CHANGED, [&] {
        const double shownMetres = LocationManager::getActivePoint().calcDistance(kStartPoint);
        farthestShownMetres = std::max(farthestShownMetres, shownMetres);
    });

    for (const GeoPoint stray : {GeoPoint(89.95, 135.0), GeoPoint(-33.86, 151.21)}) {
        const GeoPoint road = receiver.position();
        advance(kSecondMs);
        receiver.report(stray, kTownSpeed, 0);
        advance(kSecondMs);
        receiver.report(travel(road, 0, 2 * kTownSpeed), kTownSpeed, 0);
        drive({north(200)}, kTownSpeed);
    }

    EXPECT_LT(farthestShownMetres, 1000);
    EXPECT_THAT(takeWords(), Not(Contains("Rerouting.")));
    EXPECT_THAT(provider->requests(), SizeIs(1));
    EXPECT_TRUE(isOnRoute());
}

TEST_F(Driving, ReroutesPastAStopItDroveThroughToTheStopsStillAhead) {
    depart({north(600).toStop("Bakery"), north(400), east(600).toStop("Bank"), north(500)});
    drive({north(1000)}, kTownSpeed);
    const std::vector<GeoPoint> planned = provider->requests().front().stops;
    ASSERT_THAT(planned, SizeIs(3));
    takeEvents({});
    missTheTurn();

    ASSERT_THAT(provider->requests(), SizeIs(2));
    EXPECT_THAT(provider->requests().back().stops, ElementsAre(planned[1], planned[2]));
}

TEST_F(Driving, ReroutesACarThatDroveStraightOnAtACornerPastOnlyTheStopItCameTo) {
    // The route position runs ahead of the car round the corner and past a stop there; the car itself never turned.
    // A stop at the corner it drove through, though, it has come as near as one that arrives.
    constexpr double kCitySpeed = 14;
    const struct {
        const char* story;
        Stretches road;
        size_t stopsPassed;
    } rows[] = {
        {"just round the corner", {north(1000), east(60).toStop("Bakery"), east(600)}, 0},
        {"at the corner", {north(1000).toStop("Bakery"), east(600)}, 1},
    };
    for (const auto& row : rows) {
        depart(row.road);
        const std::vector<GeoPoint> planned = provider->requests().back().stops;
        drive({north(1000)}, kCitySpeed);
        takeEvents({});
        drive({north(10 * kCitySpeed)}, kCitySpeed);

        ASSERT_EQ(Manager::getState(), State::Rerouting) << row.story;
        EXPECT_THAT(provider->requests().back().stops,
                    ElementsAreArray(std::vector(planned.begin() + row.stopsPassed, planned.end())))
            << row.story;
        Manager::stopGuidance();
    }
}

TEST_F(Driving, ReroutesACarThatLeavesAWindingRoad) {
    // Bends excuse much of a receiver's error, as it lags behind the car there; a car that drives on far beside the
    // road is off its route all the same.
    constexpr double kCitySpeed = 12;
    Stretches winding = {north(600)};
    for (int bend = 0; bend < 20; ++bend) {
        winding.push_back(toward(bend % 2 == 0 ? 40 : 320, 25));
    }
    winding.push_back(north(600));
    const struct {
        const char* story;
        Stretches road;
        size_t stretchesDriven;
        double awayHeading;
    } rows[] = {
        {"straight on at a right angle", {north(1000), east(600)}, 1, 0},
        {"off a winding road", winding, 9, 90},
    };
    for (const auto& row : rows) {
        depart(row.road);
        drive(Stretches(row.road.begin(), row.road.begin() + row.stretchesDriven), kCitySpeed);
        takeEvents({});
        const GeoPoint leftAt = receiver.position();
        while (takeEvents({EVENT_GUIDANCE_STATE_CHANGED}).empty() && leftAt.calcDistance(receiver.position()) < 1000) {
            drive({toward(row.awayHeading, kCitySpeed)}, kCitySpeed);
        }
        EXPECT_EQ(Manager::getState(), State::Rerouting) << row.story;
        EXPECT_LT(leftAt.calcDistance(receiver.position()), 150) << row.story;
        Manager::stopGuidance();
    }
}

TEST_F(Driving, DoesNotArriveWhileDrivingOnPastTheLastTurn) {
    // The route position runs ahead of the car as far as it has driven since it last came nearer the route.
    constexpr double kCitySpeed = 14;
    depart({north(1000), east(60)});
    drive({north(1000)}, kCitySpeed);
    takeEvents({});
    drive({north(10 * kCitySpeed)}, kCitySpeed);
    EXPECT_THAT(takeEnds(), IsEmpty());
    EXPECT_THAT(takeWords(), Not(Contains("You have arrived at your destination.")));
}

TEST_F(Driving, ArrivesWhereItParksBeforeATurnOnlyWhenTheDestinationIsThatNear) {
    // The car parks 12 m before the last turn. A destination just round the corner lies within the arrival distance
    // along the road; one farther down the next road does not.
    constexpr double kParkedBeforeTheTurnMetres = 12;
    const struct {
        const char* story;
        double turnToDestinationMetres;
        bool arrives;
    } rows[] = {
        {"just round the corner", 9, true},
        {"well down the road round the corner", 40, false},
    };
    for (const auto& row : rows) {
        depart({north(600), east(row.turnToDestinationMetres)});
        drive({north(600 - kParkedBeforeTheTurnMetres)}, kTownSpeed);
        receiver.standAt(receiver.position());
        expectArrival(row.arrives, row.story);
    }
}

TEST_F(Driving, DoesNotRestAtAStopWhileDrivingOnPastTheTurnBeforeIt) {
    // The route position runs ahead of the car round the corner, to the stop and on past it.
    constexpr double kCitySpeed = 14;
    depart({north(1000), east(60).toStop("Bakery"), east(600)}, Manager::FlagStopAtWaypoints);
    drive({north(1000)}, kCitySpeed);
    takeEvents({});
    drive({north(10 * kCitySpeed)}, kCitySpeed);
    EXPECT_NE(Manager::getState(), State::AtWaypoint);
    EXPECT_THAT(takeWords(), AllOf(Not(Contains("You have arrived at your stop.")), Contains("Rerouting.")));
}

TEST_F(Driving, DoesNotArriveAtAStopWhereAFixBeforeItStraysOntoTheWayOnFromIt) {
    // At the stop the way on turns sharply back down a straight road that runs off beside the way there. A fix
    // that strays onto that road 50 m short of the stop lies on the next leg, farther along than a fix is looked for.
    constexpr double kStopMetres = 600;
    constexpr double kStrayAtMetres = 550;
    constexpr double kStrayMetres = 20;
    const GeoPoint stray = endOf({north(kStrayAtMetres), west(kStrayMetres)});
    const float wayOnHeading = GeoMath::calcHeading(endOf({north(kStopMetres)}), stray);
    depart({north(kStopMetres).toStop("Bakery"), toward(wayOnHeading, 400).unbroken()}, Manager::FlagStopAtWaypoints);
    drive({north(kStrayAtMetres - kTownSpeed)}, kTownSpeed);
    advance(kSecondMs);
    receiver.report(stray, kTownSpeed, GeoMath::calcHeading(receiver.position(), stray));
    settle();
    finishSpeaking();
    EXPECT_NE(Manager::getState(), State::AtWaypoint);
    EXPECT_THAT(takeWords(), Not(Contains("You have arrived at your stop.")));

    advance(kSecondMs);
    receiver.report(endOf({north(kStrayAtMetres + kTownSpeed)}), kTownSpeed, 0);
    drive({north(kStopMetres - kStrayAtMetres - kTownSpeed)}, kTownSpeed);
    finishSpeaking();
    EXPECT_EQ(Manager::getState(), State::AtWaypoint);
    EXPECT_THAT(takeWords(), Contains("You have arrived at your stop."));
}

TEST_F(Driving, RestsAtAStopThatItPassedInATunnel) {
    // No fix is taken near the stop: those after the tunnel find the car well past it, on the route.
    constexpr double kTunnelMetres = 200;
    depart({north(600).toStop("Bakery"), north(1400)}, Manager::FlagStopAtWaypoints);
    drive({north(500)}, kTownSpeed);
    receiver.setAccuracy(kNoSkyAccuracyMetres);
    drive({north(kTunnelMetres)}, kTownSpeed);
    receiver.setAccuracy(TestReceiver::kGoodAccuracyMetres);
    drive({north(2 * kTownSpeed)}, kTownSpeed);
    finishSpeaking();
    EXPECT_EQ(Manager::getState(), State::AtWaypoint);
    EXPECT_THAT(takeWords(), Contains("You have arrived at your stop."));
}

TEST_F(Driving, StaysOnTheRouteThatItFollowedRoundTheCornersOfALongTunnel) {
    // The road through the tunnel zigzags, so the car comes out much farther along it than the straight line from
    // its last fix before the tunnel.
    const Stretches tunnel = {north(200), east(120), north(120), east(120), north(120), east(100)};
    depart({north(1000), east(120), north(120), east(120), north(120), east(1000)});
    drive({north(800)}, kTownSpeed);
    takeWords();
    receiver.setAccuracy(kNoSkyAccuracyMetres);
    drive(tunnel, kTownSpeed);
    receiver.setAccuracy(TestReceiver::kGoodAccuracyMetres);
    drive({east(200)}, kTownSpeed);
    finishSpeaking();
    EXPECT_THAT(takeWords(), AllOf(Contains("The GPS signal has been lost."), Not(Contains("Rerouting."))));
    EXPECT_THAT(provider->requests(), SizeIs(1));
    EXPECT_TRUE(isOnRoute());
}

TEST_F(Driving, AnnouncesTurnsThatFollowCloselyWithAReceiverOfPositionsOnly) {
    // A sharp left, a left 14 m on and a right 10 m after that, taken slowly; the receiver gives no speed or course.
    constexpr double kSlowSpeed = 4;
    const Stretches turns = {toward(226, 14).on("Elm St"), toward(181, 10).on("Oak Ave"),
                             toward(209, 300).on("Ash Ln")};
    Stretches road = {north(600).on("Main St")};
    road.insert(road.end(), turns.begin(), turns.end());
    depart(road);
    driveWithoutCourse({north(540)}, kTownSpeed / 2);
    driveWithoutCourse({north(60), turns[0], turns[1], toward(209, 100)}, kSlowSpeed);
    EXPECT_THAT(takeWords(), Contains(HasSubstr("Ash Lane")));
}

TEST_F(Driving, AnnouncesTheTurnsJustAfterASlowUTurnWithAReceiverOfPositionsOnly) {
    // Across the U-turn the car's steps turn right round, and the road ahead of its fix runs back the way it came.
    const Stretches turns = {toward(190, 12).on("Elm St"), toward(210, 14).on("Oak Ave"),
                             toward(120, 300).on("Ash Ln")};
    Stretches road = {north(600).on("Main St")};
    road.insert(road.end(), turns.begin(), turns.end());
    for (const double metresPerSecond : {3, 4, 5, 6, 7, 8}) {
        depart(road);
        driveWithoutCourse({north(540)}, kTownSpeed / 2);
        driveWithoutCourse({north(60), turns[0], turns[1], toward(120, 100)}, metresPerSecond);
        finishSpeaking();
        EXPECT_THAT(takeWords(), Contains("Now keep right onto Oak Avenue, then immediately turn left onto Ash Lane"))
            << metresPerSecond << " m/s";
        Manager::stopGuidance();
        takeEvents({});
    }
}

TEST_F(Driving, RestsAtAStopThatItPassesWithFixesBesideTheRoad) {
    // Fixes a steady way off to the side, but near enough at speed to stay on the route, never come near the stop.
    constexpr double kDriftMetres = 200;
    constexpr double kStopMetres = 600;
    constexpr double kDestinationMetres = 2000;
    /// The lead and a fix's reach at this speed, with room to spare.
    constexpr double kMostDrivenPastTheStopMetres = 150;
    for (const double besideMetres : {0.0, 30.0, 38.0, 42.0}) {
        depart({north(kStopMetres).toStop("Bakery"), north(kDestinationMetres - kStopMetres)},
               Manager::FlagStopAtWaypoints);
        const double driftHeading = GeoMath::radiansToDegrees(std::atan2(besideMetres, kDriftMetres));
        drive({toward(driftHeading, std::hypot(besideMetres, kDriftMetres))}, kTownSpeed);
        double drivenMetres = kDriftMetres;
        while (Manager::getState() != State::AtWaypoint && drivenMetres < kDestinationMetres) {
            drive({north(kTownSpeed)}, kTownSpeed);
            drivenMetres += kTownSpeed;
        }
        receiver.standAt(receiver.position());
        finishSpeaking();
        EXPECT_EQ(Manager::getState(), State::AtWaypoint) << besideMetres << " m beside";
        EXPECT_LT(drivenMetres, kStopMetres + kMostDrivenPastTheStopMetres) << besideMetres << " m beside";
        EXPECT_THAT(takeWords(), Contains("You have arrived at your stop.")) << besideMetres << " m beside";

        // The fixes come back to the road on the way on; a car that never joins the next leg cannot arrive.
        ASSERT_EQ(Manager::nextManeuver(), 0);
        drive({toward(-driftHeading, std::hypot(besideMetres, kDriftMetres)),
               north(kDestinationMetres - drivenMetres - kDriftMetres)},
              kTownSpeed);
        finishSpeaking();
        EXPECT_THAT(takeEnds(), ElementsAre(arrived)) << besideMetres << " m beside";
    }
}

TEST_F(Driving, ReroutesWhenTheNetworkReturns) {
    approachTheTurn();
    setReachable(false);
    missTheTurn();
    drive({north(600)}, kTownSpeed);
    EXPECT_EQ(Manager::getState(), State::Rerouting);
    EXPECT_THAT(takeWords(), ElementsAre("Proceed to the highlighted route."));

    provider->answer(detour);
    setReachable(true);
    drive({north(400)}, kTownSpeed);
    EXPECT_THAT(takeWords(), ElementsAre("Rerouting.", "Prepare to turn right onto Birch Street"));
    EXPECT_THAT(takeEvents({EVENT_ROUTE_CHANGED}), ElementsAre(Field(&Event::param2, 1)));
}

TEST_F(Driving, TriesAFailedRerouteAgainEveryTenSeconds) {
    approachTheTurn();
    const int passingErrors[] = {KTCore::ERROR_HTTP_FAILURE, KTCore::ERROR_TIMEOUT, KTCore::ERROR_NO_ROUTE,
                                 KTCore::ERROR_NO_NETWORK};
    for (const int error : passingErrors) {
        provider->fail(error);
    }
    provider->fail(KTCore::ERROR_HTTP_AUTH);
    missTheTurn();

    for (size_t sent = 2; sent < 2 + std::size(passingErrors); ++sent) {
        drive({north(9 * kTownSpeed)}, kTownSpeed);
        EXPECT_EQ(Manager::getState(), State::Rerouting);
        EXPECT_THAT(provider->requests(), SizeIs(sent));
        drive({north(kTownSpeed)}, kTownSpeed);
    }
    EXPECT_THAT(takeEnds(), ElementsAre(Event{EVENT_GUIDANCE_END, 2, KTCore::ERROR_HTTP_AUTH}));
}

TEST_F(Driving, LogsOnceWhyAFailedRerouteIsTriedAgain) {
    approachTheTurn();
    for (int attempt = 0; attempt < 3; ++attempt) {
        provider->fail(KTCore::ERROR_HTTP_FAILURE);
    }
    provider->fail(KTCore::ERROR_TIMEOUT);
    const LogCapture log;
    missTheTurn();
    drive({north(35 * kTownSpeed)}, kTownSpeed);
    ASSERT_THAT(provider->requests(), SizeIs(5));
    EXPECT_THAT(log.lines(),
                ElementsAre(HasSubstr("Rerouting failed: the route service failed or cannot be reached (error 1002)"),
                            HasSubstr("Rerouting failed: the route service did not answer in time (error 8)")));
}

TEST_F(Driving, AsksAgainWithoutTheWayItFacedBeforeItStoppedAndTurnedRound) {
    // The receiver tells no speed while the car creeps round in a three-point turn, so the way the car faced when it
    // last asked is no longer the way it faces.
    approachTheTurn();
    provider->fail(KTCore::ERROR_HTTP_FAILURE);
    missTheTurn();
    settle();
    ASSERT_THAT(provider->requests(), SizeIs(2));
    ASSERT_EQ(provider->requests().back().options.m_heading, 0);

    provider->answer(detour);
    const GeoPoint turnedRound = travel(receiver.position(), 180, 20);
    receiver.standAt(turnedRound, 11);
    settle();
    ASSERT_THAT(provider->requests(), SizeIs(3));
    const ScriptedProvider::Request retried = provider->requests().back();
    EXPECT_EQ(retried.origin, turnedRound);
    EXPECT_EQ(retried.options.m_heading, kNoHeading);
}

TEST_F(Driving, GivesUpARerouteOnComingBackToTheRoute) {
    approachTheTurn();
    setReachable(false);
    const double missedBy = missTheTurn();
    drive({south(missedBy), east(200)}, kTownSpeed);
    EXPECT_EQ(Manager::getState(), State::Guiding);
    EXPECT_NEAR(Manager::getGuidanceInfo()->getDistanceToDestination(), 400, 5);

    setReachable(true);
    drive({east(400)}, kTownSpeed);
    EXPECT_THAT(provider->requests(), SizeIs(1));
    EXPECT_THAT(takeEnds(), ElementsAre(arrived));
}

TEST_F(Driving, KeepsTheCarMovingWhenANewRouteLeadsTheOtherWay) {
    depart({north(2000)});
    drive({north(500)}, kTownSpeed);
    provider->answer({south(300), east(300)});
    ASSERT_EQ(Manager::reroute(), 0);
    settle();
    drive({north(40)}, kTownSpeed);

    EXPECT_FALSE(isOnRoute());
    EXPECT_EQ(LocationManager::getActivePoint(), receiver.position());
}

TEST_F(Driving, TellsOfALostSignalAndCatchesUpWhenItReturns) {
    // A receiver may go on with fixes too poor to guide by, or tell of no fix at all and so give none.
    const struct {
        bool givesFixes;
        const char* how;
    } rows[] = {{true, "poor fixes"}, {false, "no fixes"}};
    for (const auto& row : rows) {
        const auto loseTheSky = [&](int seconds) {
            row.givesFixes ? Driving::loseTheSky(seconds) : hearNothing(seconds);
        };
        depart({north(1500).on("Main St"), east(600).on("Elm St")});
        drive({north(200)}, kTownSpeed);
        loseTheSky(12);
        receiver.standAt(receiver.position());
        EXPECT_THAT(takeWords(), IsEmpty()) << "A short gap is not worth a word, with " << row.how;

        loseTheSky(60);
        EXPECT_THAT(takeWords(), ElementsAre("The GPS signal has been lost.",
                                             "Make sure that your device has a clear view of the sky."))
            << row.how;

        receiver.report(travel(kStartPoint, 0, 560), kTownSpeed, 0);
        drive({north(60)}, kTownSpeed);
        EXPECT_THAT(takeWords(), ElementsAre("Follow Main Street for half a mile, then turn right onto Elm Street"))
            << row.how;
        EXPECT_NEAR(Manager::getGuidanceInfo()->getDistanceToManeuver(), 880, 5) << row.how;

        Manager::setSupressLostSignalVoiceNotification(true);
        loseTheSky(60);
        EXPECT_THAT(takeWords(), IsEmpty()) << row.how;
        Manager::setSupressLostSignalVoiceNotification(false);
        Manager::stopGuidance();
    }
}

TEST_F(Driving, WaitsAtALightAmongTallBuildingsWhileTheFixesWander) {
    // The receiver measures no speed while the car stands, but the buildings throw each fix tens of metres from the
    // last.
    depart({north(1000).on("Main St"), east(600).on("Elm St")});
    drive({north(800)}, kTownSpeed);
    takeWords();
    const GeoPoint light = receiver.position();
    waitAmongTallBuildings(light, scattered);
    EXPECT_THAT(takeWords(), IsEmpty());
    EXPECT_THAT(provider->requests(), SizeIs(1));

    receiver.report(light);
    drive({north(200), east(100)}, kTownSpeed);
    EXPECT_THAT(takePrompts(), Contains(saidAt(133, "Now turn right onto Elm Street")));
}

TEST_F(Driving, WaitsBeforeATurnAmongTallBuildingsWithAReceiverOfPositionsOnly) {
    // The receiver never gives a speed or a course, so every heading is worked out from the wandering fixes. Some of
    // the random wanders throw a fix along the road far enough to carry the expected place past the turn ahead.
    struct Row {
        std::string story;
        Wander wander;
    };
    std::vector<Row> rows = {{"scattered", scattered}};
    for (const unsigned seed : {2, 7, 9, 11, 13, 19, 22, 23, 26, 31, 33, 34}) {
        rows.push_back({"at random from seed " + std::to_string(seed), scatteredAtRandom(seed)});
    }
    for (const auto& row : rows) {
        const size_t earlierRequests = provider->requests().size();
        depart({north(1000).on("Main St"), east(600).on("Elm St")});
        driveWithoutCourse({north(940)}, kTownSpeed);
        takeWords();
        const GeoPoint light = receiver.position();
        waitAmongTallBuildings(light, row.wander);
        EXPECT_THAT(takeWords(), IsEmpty()) << row.story;

        receiver.report(light);
        driveWithoutCourse({north(60), east(600)}, kTownSpeed);
        finishSpeaking();
        EXPECT_THAT(takeWords(), AllOf(Not(Contains("Rerouting.")), Contains("You have arrived at your destination.")))
            << row.story;
        EXPECT_EQ(provider->requests().size(), earlierRequests + 1) << row.story;
        Manager::stopGuidance();
        takeEvents({});
    }
}

TEST_F(Driving, PutsARerouteOffUntilTheSignalIsUsable) {
    depart({north(2000)});
    loseTheSky(5);
    provider->answer(detour);
    EXPECT_EQ(Manager::reroute(), 0);
    loseTheSky(5);
    EXPECT_THAT(provider->requests(), SizeIs(1));

    receiver.standAt(kStartPoint, 2);
    settle();
    EXPECT_THAT(provider->requests(), SizeIs(2));
    EXPECT_EQ(Manager::getState(), State::Guiding);
}

TEST_F(Driving, GuidesAWalkerOnlyAtTheCorners) {
    const Stretches path = {north(100), east(100).on("Elm St")};
    receiver.standAt(kStartPoint);
    plan(path, Route::Type::Pedestrian);
    ASSERT_EQ(Manager::startGuidance(0), 0);
    settle();
    drive(path, kWalkingSpeed);

    EXPECT_THAT(takePrompts(),
                ElementsAre(said("Calculating walking route."), said("Proceed to the highlighted route."),
                            saidAt(8, "Now turn right onto Elm Street", kWalkingSpeed),
                            saidAt(17, "You have arrived at your destination.", kWalkingSpeed)));
}

TEST_F(Driving, WarnsAWalkerWhoKeepsUpDrivingSpeed) {
    depart({north(1000)}, Manager::FlagPedestrianWarning, Route::Type::Pedestrian);
    drive({north(12)}, 6);
    drive({north(4)}, 4);
    drive({north(12)}, 6);
    EXPECT_THAT(takeEvents({EVENT_PEDESTRIAN_SPEED_WARNING}), IsEmpty());

    drive({north(12)}, 6);
    EXPECT_THAT(takeEvents({EVENT_PEDESTRIAN_SPEED_WARNING}), SizeIs(2));
}

TEST_F(Driving, AnswersWhatComesNext) {
    const auto ask = [this] {
        finishSpeaking();
        takeWords();
        Manager::speak();
        Manager::speak();
        finishSpeaking();
        return takeWords();
    };
    EXPECT_THAT(ask(), ElementsAre("No route is active."));

    depart({north(600), east(600).on("Elm St")});
    EXPECT_THAT(ask(), ElementsAre("Follow this road for a quarter of a mile, then turn right onto Elm Street"));
    drive({north(300)}, kTownSpeed);
    EXPECT_THAT(ask(), ElementsAre("Prepare to turn right onto Elm Street"));
}

} // namespace
