#include <gmock/gmock.h>

#include "KTCore/Errors.h"
#include "KTNav/location/Location.h"
#include "KTNav/route/RouteOptimizer.h"
#include "tests/support/nav/NavFixture.h"

namespace {

using namespace KTNav;
using namespace Testing;
using Position = Route::Position;
using Type = Maneuver::Type;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr double kCloseMetres = 0.05;

Stretch::Adjustment takes(int seconds) {
    return [seconds](Maneuver& maneuver) { maneuver.setTotalTime(seconds); };
}

void immediately(Maneuver& maneuver) {
    maneuver.setFlags(0, Maneuver::kFlagImmediateCompound);
}

Position at(const Route& trip, double metres) {
    return trip.getRelativePosition({}, metres);
}

std::vector<bool> compoundFlags(const Route& trip) {
    std::vector<bool> flags;
    for (const auto& maneuver : trip.getManeuvers()) {
        flags.push_back(maneuver->isCompound());
    }
    return flags;
}

KTCore::ObjectRef<Route> withoutContinues(const Stretches& stretches) {
    auto trip = providerRoute(stretches);
    for (auto stretch = stretches.begin(); stretch != stretches.end(); ++stretch) {
        if (stretch->endsAtStop) {
            trip->addWaypoint(Address(endOf(Stretches(stretches.begin(), stretch + 1))));
        }
    }
    trip->addWaypoint(Address(endOf(stretches)));
    const RouteOptimizer::CompoundRules rules{240, 2413, true};
    EXPECT_EQ(RouteOptimizer(*trip).optimize(&rules), 0);
    return trip;
}

class Routes : public NavFixture {};

TEST_F(Routes, KnowWhatRemainsToTheManeuverTheStopAndTheEnd) {
    const auto trip = route(
        {north(400).limit(25), east(300).with(takes(40)).toStop("Bakery"), north(1000).limit(50).with(takes(60))});
    EXPECT_NEAR(trip->getTotalDistance(), 1700, kCloseMetres);
    EXPECT_NEAR(trip->getWaypoint(0).getTotalDistance(), 700, kCloseMetres);
    EXPECT_EQ(trip->getWaypointManeuver(0), trip->getManeuver(2));
    EXPECT_NEAR(trip->getManeuver(1)->getAverageSpeed(), 10, 0.01);
    // The last kilometre has no time of its own, and is taken at 40 miles an hour.
    EXPECT_EQ(trip->getTotalTime(), 40 + 60 + 55);

    const Position early = at(*trip, 120);
    EXPECT_EQ(trip->getSegmentManeuver(early.segment), trip->getManeuver(1));
    EXPECT_NEAR(trip->distanceFromPositionToManeuver(early), 280, kCloseMetres);
    EXPECT_NEAR(trip->distanceFromPositionToWaypoint(early), 580, kCloseMetres);
    EXPECT_NEAR(trip->distanceFromPositionToDestination(early), 1580, kCloseMetres);
    EXPECT_NEAR(trip->timeFromPositionToManeuver(early), 28, 1);
    EXPECT_NEAR(trip->timeFromPositionToWaypoint(early), 88, 1);
    EXPECT_NEAR(trip->timeFromPositionToDestination(early), 143, 1);
    EXPECT_EQ(trip->segment_speed_limit(early.segment), 25);

    const Position late = at(*trip, 725);
    EXPECT_NEAR(trip->distanceFromPositionToWaypoint(late), 975, kCloseMetres);
    EXPECT_EQ(trip->segment_speed_limit_kph(late.segment), 80);
    EXPECT_EQ(trip->segment_speed_limit(0), 0);
    EXPECT_NEAR(trip->getHeading(at(*trip, 500)), 90, 0.01);
}

TEST_F(Routes, EndWhereTheirLineFirstPassesTheDestination) {
    const auto trip = route({north(400), east(200), north(50).bend(), west(100).bend(), south(50).bend()});

    EXPECT_NEAR(trip->getTotalDistance(), 500, kCloseMetres);
    EXPECT_NEAR(trip->distanceFromPositionToDestination(at(*trip, 490)), 10, kCloseMetres);
}

TEST_F(Routes, WalkBothWaysAndStopAtTheirEnds) {
    const auto trip = route({north(400), east(300)});
    const Position here = at(*trip, 370);
    for (const double metres : {-365.0, -10.0, 0.0, 10.0, 325.0}) {
        const Position there = trip->getRelativePosition(here, metres);
        EXPECT_NEAR(trip->distanceFromPositionToDestination(there), 330 - metres, kCloseMetres);
        EXPECT_NEAR(trip->distanceFromPositionToPosition(here, there), std::abs(metres), kCloseMetres);
        EXPECT_NEAR(trip->distanceFromPositionToPosition(there, here), std::abs(metres), kCloseMetres);
        EXPECT_EQ(Route::comparePositions(there, here), (metres > 0) - (metres < 0));
    }
    EXPECT_EQ(trip->getRelativePosition(here, 1000), Position(trip->getSegmentCount() - 1, 1));
    EXPECT_EQ(trip->getRelativePosition(here, -1000), Position());
    EXPECT_LT(trip->getPoint(here).calcDistance(endOf({north(370)})), kCloseMetres);
    EXPECT_FALSE(trip->getPoint(Position(trip->getSegmentCount())).isValid());
}

TEST_F(Routes, SnapToTheSideOfTheRoadThatIsBeingDriven) {
    const auto trip = route({north(400), east(20), south(400)});
    const GeoPoint between = endOf({north(125), east(8)});
    const auto metresAlong = [&](float heading, float range) {
        Position found;
        trip->snapTo(between, nullptr, heading, range, &found);
        return trip->distanceFromPositionToPosition({}, found);
    };
    EXPECT_NEAR(metresAlong(-1, Route::kWholeRoute), 125, 0.1);
    EXPECT_NEAR(metresAlong(170, Route::kWholeRoute), 695, 0.1);
    EXPECT_NEAR(metresAlong(170, 200), 125, 0.1);
    // No farther than the range, though the segment it ends in goes on towards the point.
    EXPECT_NEAR(metresAlong(-1, 10), 10, 0.1);
    // Nor does the way the road runs where the range ends on the way back draw the point there.
    EXPECT_NEAR(metresAlong(180, 530), 125, 0.1);

    Route::SnapToSegmentResults results;
    EXPECT_NEAR(trip->snapTo(between, nullptr, 170, Route::kWholeRoute, nullptr, &results), 12, kCloseMetres);
    EXPECT_NEAR(results.score, 12 * 10 / 180.0, 0.01);
}

TEST_F(Routes, SnapToTheFirstPassOfAPlaceThatTheRouteCrossesTwice) {
    // Into a dead end and back out the way it came. A fix a hair past the corner, as the rounding of coordinates
    // leaves one, is at the corner, where the car comes first on its way in.
    const auto trip = route({north(60), east(40), west(40), north(300)});
    const GeoPoint corner = travel(endOf({north(60)}), 0, 0.0001);
    for (const float heading : {kNoHeading, 90.0f}) {
        Position found;
        EXPECT_LT(trip->snapTo(corner, nullptr, heading, Route::kWholeRoute, &found), kCloseMetres) << heading;
        EXPECT_NEAR(trip->distanceFromPositionToPosition({}, found), 60, 0.1) << heading;
    }
}

TEST_F(Routes, CrossTheDateLineTheShortWay) {
    const GeoPoint westOfTheLine{43.73, 179.998};
    const auto trip = route({east(200), north(100), west(200)}, westOfTheLine);
    EXPECT_NEAR(trip->getTotalDistance(), 500, kCloseMetres);
    for (const double metres : {155.0, 180.0, 320.0, 345.0}) {
        const GeoPoint expected = endOf({east(std::min(metres, 200.0)), north(std::clamp(metres - 200, 0.0, 100.0)),
                                         west(std::max(metres - 300, 0.0))},
                                        westOfTheLine);
        EXPECT_LT(trip->getPoint(at(*trip, metres)).calcDistance(expected), kCloseMetres) << metres << " m on";

        Position found;
        EXPECT_LT(trip->snapTo(expected, nullptr, -1, Route::kWholeRoute, &found), kCloseMetres) << metres << " m on";
        EXPECT_NEAR(trip->distanceFromPositionToPosition({}, found), metres, 0.1) << metres << " m on";
    }
}

TEST_F(Routes, MarkManeuversThatAnotherFollowsClosely) {
    using enum Street::Type;
    const auto trip = route({north(400), east(100), north(2000), east(2000).on("I-5", LimitedAccess), north(400),
                             east(400).on("", Rotary), north(100), north(400)});
    EXPECT_THAT(compoundFlags(*trip), ElementsAre(false, true, false, true, false, true, false, false, false));
}

TEST_F(Routes, HandTheLegOfANeedlessContinueToTheNextTurn) {
    const auto trip = withoutContinues({north(400), east(50), east(100).with(takes(7)), north(400).with(takes(13))});
    ASSERT_EQ(trip->getManeuverCount(), 4);
    const Maneuver* turn = trip->getManeuver(2);
    EXPECT_EQ(turn->getType(), Type::TurnLeft);
    EXPECT_EQ(turn->getTotalTime(), 20);
    EXPECT_EQ(trip->getSegmentManeuver(at(*trip, 410).segment), turn);
    EXPECT_EQ(trip->getSegmentManeuver(at(*trip, 500).segment), turn);
    EXPECT_NEAR(trip->distanceFromPositionToManeuver(at(*trip, 410)), 140, kCloseMetres);
    EXPECT_EQ(trip->getNextManeuver(turn), trip->getWaypointManeuver(0));
    // With the continue gone, the first turn is followed closely by the second.
    EXPECT_THAT(compoundFlags(*trip), ElementsAre(false, true, false, false));
}

TEST_F(Routes, HandARunOfNeedlessContinuesToTheTurnWhileItStaysClose) {
    // The last two continues go, one after the other, into the turn; the first is 300 m from it and stays.
    const auto trip = withoutContinues({north(400), north(100), north(100), north(100), east(0),
                                        south(300).with(immediately).toStop("Bakery"), east(200)});
    ASSERT_EQ(trip->getManeuverCount(), 6);
    const Maneuver* turn = trip->getManeuver(2);
    const Maneuver* sharing = trip->getManeuver(3);
    EXPECT_EQ(trip->getManeuver(1)->getType(), Type::Continue);
    EXPECT_EQ(turn->getType(), Type::TurnRight);
    EXPECT_NEAR(turn->getTotalDistance(), 300, kCloseMetres);
    EXPECT_EQ(sharing->getRouteSegment(), turn->getRouteSegment());
    EXPECT_EQ(sharing->getRouteSegmentCount(), turn->getRouteSegmentCount());
    EXPECT_EQ(trip->getSegmentManeuver(at(*trip, 350).segment), trip->getManeuver(1));
    EXPECT_EQ(trip->getSegmentManeuver(at(*trip, 450).segment), turn);
    EXPECT_NEAR(trip->distanceFromPositionToManeuver(at(*trip, 550)), 150, kCloseMetres);
    EXPECT_EQ(trip->getWaypointManeuver(0), trip->getManeuver(4));
    EXPECT_EQ(trip->getWaypointManeuver(1), trip->getManeuver(5));
    EXPECT_EQ(trip->getNextManeuver(trip->getManeuver(1)), turn);
    for (int index = 0; index < trip->getManeuverCount(); ++index) {
        EXPECT_EQ(trip->getManeuverIndex(trip->getManeuver(index)), index);
        EXPECT_EQ(trip->getManeuver(index)->getRoute(), trip.get());
    }
    EXPECT_THAT(compoundFlags(*trip), ElementsAre(false, false, true, true, true, false));
}

TEST_F(Routes, JudgeARoundaboutByTheManeuverLeftBeforeItOnceAContinueIsGone) {
    // The short link between two roundabouts is handed to the second, which then follows the first and does not
    // enter a roundabout of its own.
    using enum Street::Type;
    const auto trip = withoutContinues(
        {north(400), east(200).on("", Rotary), east(100).on("Link"), north(1000).on("", Rotary), east(1000)});
    ASSERT_EQ(trip->getManeuverCount(), 5);
    EXPECT_THAT(compoundFlags(*trip), ElementsAre(false, true, false, false, false));
}

TEST_F(Routes, KeepAContinueThatSharesItsLeg) {
    const auto trip = withoutContinues({north(400), north(0), east(300).with(immediately)});
    ASSERT_EQ(trip->getManeuverCount(), 4);
    EXPECT_EQ(trip->getSegmentManeuver(1), trip->getManeuver(1));
    EXPECT_EQ(trip->getManeuver(2)->getRouteSegmentCount(), trip->getManeuver(1)->getRouteSegmentCount());
    EXPECT_EQ(trip->getNextManeuver(trip->getManeuver(1)), trip->getManeuver(2));
    EXPECT_EQ(trip->getNextManeuver(trip->getManeuver(2)), trip->getManeuver(3));
}

TEST_F(Routes, SurviveAManeuverThatLiesOffTheRoad) {
    const auto astray = [](Maneuver& maneuver) { maneuver.setPoint({1, 1}); };
    const auto trip = route({north(400), east(300).with(astray), north(300)});
    EXPECT_NEAR(trip->getManeuver(1)->getTotalDistance(), 1000, kCloseMetres);
    EXPECT_EQ(trip->getManeuver(2)->getRouteSegmentCount(), 0);
    EXPECT_EQ(trip->getManeuver(2)->getTotalTime(), 1);
    EXPECT_EQ(trip->getNextManeuver(trip->getManeuver(2)), trip->getManeuver(3));
    EXPECT_EQ(trip->getNextManeuver(trip->getManeuver(3)), nullptr);
}

TEST_F(Routes, AreRefusedWithoutManeuversOrEnoughStops) {
    Route bare;
    bare.addPoint(kStartPoint);
    bare.addWaypoint(Address(kStartPoint));
    EXPECT_EQ(bare.optimize(), KTCore::ERROR_NO_ROUTE);

    const auto twoLegs = providerRoute({north(400).toStop(), east(300)});
    twoLegs->addWaypoint(Address(kStartPoint));
    EXPECT_EQ(twoLegs->optimize(), KTCore::ERROR_NO_ROUTE);
}

TEST_F(Routes, GoOnFromAStopWithTheirSignsAndLeaveNoManeuverDangling) {
    const auto exitToAptos = [](Maneuver& maneuver) { maneuver.getSign().addName("Aptos"); };
    auto whole = route({north(400).toStop("Bakery"), east(300),
                        north(500).on("", Street::Type::Exit).with(exitToAptos).toStop("Home")});
    const auto rest = KTCore::adoptRef(Route::createSubRoute(whole, 1, Route::kLastManeuver));
    EXPECT_EQ(Route::createSubRoute(whole, 2, 2), nullptr);

    const KTCore::ObjectRef<Maneuver> held = whole->getManeuver(1);
    whole.null();
    EXPECT_EQ(held->getRoute(), nullptr);
    EXPECT_EQ(held->getNext(), nullptr);

    ASSERT_EQ(rest->getManeuverCount(), 3);
    EXPECT_TRUE(rest->getManeuver(0)->isDepart());
    EXPECT_STREQ(rest->getManeuver(1)->getText(), "Exit toward Aptos");
    EXPECT_EQ(rest->getOriginPoint(), held->getPoint());
    ASSERT_EQ(rest->getWaypointCount(), 1);
    EXPECT_STREQ(rest->getDestination().getAddress().getName(), "Home");
    EXPECT_NEAR(rest->getDestination().getTotalDistance(), 800, kCloseMetres);
}

TEST_F(Routes, AreWalkedOnlyWhereTheyMeetABox) {
    const auto trip = route({north(20000), east(100), south(20000)});
    const RouteGeometry& geometry = trip->getGeometry();
    const auto groupsIn = [&geometry](const GeoBounds& box) {
        std::vector<int> edges;
        RouteGeometry::SegmentIterator segment(geometry, box);
        for (segment.first(); !segment.isDone(); segment.next()) {
            edges.insert(edges.end(), segment.isGroupStart() + segment.isGroupEnd(), segment.getIndex());
        }
        return edges;
    };
    // Around point 128, the first of the second bucket, and the same latitude on the way back.
    const GeoBounds box(endOf({north(6350), east(50)}), 120);
    EXPECT_THAT(groupsIn(box), ElementsAre(125, 130, 673, 678));
    EXPECT_THAT(groupsIn(trip->getBounds()), ElementsAre(1, 802));
    EXPECT_THAT(groupsIn({GeoPoint(1, 1), 100.0}), IsEmpty());

    const auto countPoints = [](RouteGeometry::PointIterator point) {
        int count = 0;
        for (point.first(); !point.isDone(); point.next()) {
            ++count;
        }
        return count;
    };
    EXPECT_EQ(countPoints(RouteGeometry::PointIterator(geometry)), 804);
    EXPECT_EQ(countPoints({geometry, box}), 3 * RouteGeometry::kBucketSize);
}

} // namespace
