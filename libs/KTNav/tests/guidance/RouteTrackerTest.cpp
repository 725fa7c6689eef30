#include "KTNav/guidance/RouteTracker.h"

#include "KTCore/math/Math.h"
#include "KTNav/geo/GeoMath.h"
#include "tests/support/nav/NavFixture.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace KTNav;
using namespace Testing;

using Tracking = NavFixture;

constexpr int kSecondMs = 1000;

/// Guidance begun at the start of a road, with the last fix at its first point.
struct BegunAtTheStart {
    explicit BegunAtTheStart(const KTCore::ObjectRef<Route>& road) : tracker(info) {
        tracker.begin(road, kRouteStart, false);
        info.m_location.setPoint(road->getFirstPoint());
    }
    GuidanceInfo info;
    RouteTracker tracker;
};

/// A fix of the receiver at a point, with an accuracy of 5 m, taken in as guidance takes each and kept as the last.
void takeFix(RouteTracker& tracker, GuidanceInfo& info, const GeoPoint& point, float speed, float heading,
             bool isHeadingFromPositions = false, int timestampMs = 0) {
    Location fix;
    fix.setTimestamp(timestampMs);
    fix.setPoint(point);
    fix.setSpeed(speed);
    fix.setHeading(heading);
    fix.setHeadingFromPositions(isHeadingFromPositions);
    fix.setAccuracy(5, 5);
    tracker.updatePositions(fix, RouteTracker::SnapLimit::Nearby);
    info.m_location = fix;
}

TEST_F(Tracking, ForgivesAWanderingReceiverButNotAnotherRoad) {
    // Beside the road the error is two thirds of the offset; the receiver's accuracy of 5 m is taken off it.
    const struct {
        const char* story;
        bool wasOnRoute;
        double metresAfterCorner;
        double offsetMetres;
        float speed;
        float heading;
        bool isOnRoute;
    } rows[] = {
        {"standing near", true, 500, 51, 0, 0, true},
        {"standing too far", true, 500, 54, 0, 0, false},
        {"fast and near", true, 500, 103, 20, 0, true},
        {"fast and too far", true, 500, 107, 20, 0, false},
        {"near, with a heading that is not to be trusted", true, 500, 103, 20, 60, true},
        {"near, just after a corner", true, 40, 103, 20, 0, true},
        // A receiver lags at bends and when its heading wanders, but not so far beside the road.
        {"too far, with a heading that is not to be trusted", true, 500, 107, 20, 60, false},
        {"too far, just after a corner", true, 40, 107, 20, 0, false},
        {"back", false, 500, 29, 10, 29, true},
        {"not back yet", false, 500, 31, 10, 0, false},
        {"only crossing", false, 500, 0, 10, 31, false},
    };
    const auto road = route({east(500), north(2000)});
    for (const auto& row : rows) {
        const double metresBefore = row.metresAfterCorner - row.speed;
        GuidanceInfo info;
        RouteTracker tracker(info);
        tracker.begin(road, road->getRelativePosition(kRouteStart, 500 + metresBefore), false);
        info.m_state = row.wasOnRoute ? GuidanceInfo::State::OnRoute : GuidanceInfo::State::OffRoute;
        info.m_location.setPoint(endOf({east(500 + row.offsetMetres), north(metresBefore)}));

        Location fix;
        fix.setPoint(travel(info.m_location.getPoint(), 0, row.speed));
        fix.setSpeed(row.speed);
        fix.setHeading(row.heading);
        fix.setAccuracy(5, 5);
        tracker.updatePositions(fix, RouteTracker::SnapLimit::Nearby);
        EXPECT_EQ(info.isOnRoute(), row.isOnRoute) << row.story;
    }
}

TEST_F(Tracking, AsksForANewRouteOnlyWhileMovingAway) {
    const auto road = route({north(2000)});
    road->setOriginPoint(endOf({east(300)}));
    GuidanceInfo info;
    RouteTracker tracker(info);
    tracker.begin(road, kRouteStart, false);
    info.m_location.setPoint(road->getOriginPoint());
    const auto needsRouteAt = [&](double metresEast) {
        Location fix;
        fix.setPoint(endOf({east(metresEast)}));
        tracker.updatePositions(fix, RouteTracker::SnapLimit::Nearby);
        info.m_location = fix;
        return tracker.checkReroute(fix);
    };

    // Up to a fifth more than the distance at the start, as when finding the way out of a car park.
    for (const double metres : {280, 200, 100, 200, 300, 340, 358, 380, 400}) {
        EXPECT_FALSE(needsRouteAt(metres)) << metres;
    }
    EXPECT_TRUE(needsRouteAt(420));
}

TEST_F(Tracking, FindsTheCarOnANewRouteThatTurnsBackAcrossADividedRoad) {
    // The new route goes up its side of the road and comes back down the other, 7 m away. The car, just behind the
    // start, is nearer the way back, and must still be found on the way up, so that the turn is announced.
    const auto road = route({north(31), west(7), south(300)});
    GuidanceInfo info;
    RouteTracker tracker(info);
    tracker.begin(road, kRouteStart, false);
    info.m_location.setPoint(endOf({south(8)}));
    for (const double metresNorth : {-8.0, -2.0, 4.0, 10.0, 16.0}) {
        takeFix(tracker, info, endOf({north(metresNorth)}), 6, 0);
    }
    ASSERT_TRUE(info.isOnRoute());
    EXPECT_NEAR(road->distanceFromPositionToPosition(kRouteStart, info.getRoutePosition()), 16, 5);
}

TEST_F(Tracking, KeepsTheCarOnItsSideOfAWideRoadBeforeTurningBack) {
    // Up a wide road, across and back down it. A fix that drifts most of the way across, still heading up, is nearer
    // the way back but lies on the way up: the U-turn is still ahead.
    const auto road = route({north(300), east(40), south(300)});
    BegunAtTheStart begun(road);
    GuidanceInfo& info = begun.info;
    RouteTracker& tracker = begun.tracker;
    constexpr float kSpeed = 10;
    for (double metresNorth = 0; metresNorth <= 260; metresNorth += 10) {
        takeFix(tracker, info, endOf({north(metresNorth)}), kSpeed, 0);
    }
    takeFix(tracker, info, endOf({north(270), east(30)}), kSpeed, 0);
    ASSERT_TRUE(info.isOnRoute());
    EXPECT_LT(road->distanceFromPositionToPosition(kRouteStart, info.getRoutePosition()), 300);
}

TEST_F(Tracking, KeepsAResumedRouteFromWhereItWasTakenUp) {
    // Out along a road and back along it. Taken up again on the way back, with a receiver that still gives the way
    // out's heading, the car is no nearer the way out: what was driven before stays behind it.
    const auto road = route({north(300), south(300)});
    const Route::Position resumed = road->getRelativePosition(kRouteStart, 400);
    GuidanceInfo info;
    RouteTracker tracker(info);
    tracker.begin(road, resumed, false);
    info.m_location.setPoint(endOf({north(200)}));
    Location fix;
    fix.setPoint(endOf({north(200)}));
    fix.setSpeed(2);
    fix.setHeading(0);
    fix.setAccuracy(5, 5);
    tracker.updatePositions(fix, RouteTracker::SnapLimit::Nearby);
    EXPECT_GE(Route::comparePositions(info.getRoutePosition(), resumed), 0);
}

TEST_F(Tracking, KeepsAStandingCarBeforeTheTurnsItHasYetToMake) {
    // Parked at the start of a route that goes down the street, turns and comes back up beside it, 8 m away: the
    // standing car's fixes wander nearer the way back, which is no reason to put it past the two turns.
    const auto road = route({south(20), east(8), north(300)});
    BegunAtTheStart begun(road);
    GuidanceInfo& info = begun.info;
    RouteTracker& tracker = begun.tracker;
    const auto standAt = [&](double metresEast, float heading) {
        Location fix;
        fix.setPoint(endOf({east(metresEast)}));
        fix.setSpeed(0);
        fix.setHeading(heading);
        fix.setAccuracy(5, 5);
        tracker.updatePositions(fix, RouteTracker::SnapLimit::Nearby);
        info.m_location = fix;
    };
    standAt(0, 180);
    for (const double metresEast : {6.0, 5.0, 6.5, 6.0}) {
        standAt(metresEast, -1);
    }
    ASSERT_TRUE(info.isOnRoute());
    EXPECT_EQ(info.getRoutePosition().segment, kRouteStart.segment);
}

TEST_F(Tracking, KeepsACarParkedAtTheStartBeforeATurnWhileItsFixesDriftFarOff) {
    // The receiver's error drifts to 25 m while the car stands at the start, 36 m before it turns right, towards the
    // road round the corner and with a course that fits it. Seen there all along, the car has gone nowhere.
    const auto road = route({north(36), east(300)});
    BegunAtTheStart begun(road);
    int timestampMs = kSecondMs;
    takeFix(begun.tracker, begun.info, road->getFirstPoint(), 0, 0, false, timestampMs);
    for (const double metresOff : {12.0, 18.0, 23.0, 25.0, 25.0}) {
        takeFix(begun.tracker, begun.info, endOf({toward(45, metresOff)}), 0, 131, false, timestampMs += kSecondMs);
    }
    EXPECT_EQ(begun.info.getRoutePosition().segment, kRouteStart.segment);
}

TEST_F(Tracking, CatchesUpWithACarThatStandsWhereTheSignalComesBack) {
    // Driven up to a corner with no signal, as through a tunnel, the car stands in a queue 150 m round it. Its first
    // fix cannot reach that far along the road; the next ones, standing, must still bring it there. The times the
    // fixes were taken show the gap.
    constexpr float kSpeed = 5;
    constexpr int kTunnelMs = 30000;
    const auto road = route({north(200), east(300)});
    BegunAtTheStart begun(road);
    GuidanceInfo& info = begun.info;
    RouteTracker& tracker = begun.tracker;
    int timestampMs = kSecondMs;
    for (const double metresNorth : {0.0, 5.0, 10.0, 15.0, 20.0}) {
        takeFix(tracker, info, endOf({north(metresNorth)}), kSpeed, 0, false, timestampMs += kSecondMs);
    }
    timestampMs += kTunnelMs;
    for (int standing = 0; standing < 5; ++standing) {
        takeFix(tracker, info, endOf({north(200), east(150)}), 0, -1, false, timestampMs += kSecondMs);
    }
    ASSERT_TRUE(info.isOnRoute());
    EXPECT_NEAR(road->distanceFromPositionToPosition(kRouteStart, info.getRoutePosition()), 350, 10);
}

TEST_F(Tracking, TakesUpANewRouteWhereACarThatSkipsTheLoopAtItsStartComesOnIt) {
    // Rerouted as it turned round, the car gets a route that first goes round the block behind it, 140 m, to come
    // back 40 m ahead on the road the car drives on. Its fixes lie nearer the start than any stretch of the block
    // within a drive of it along the route, but the route's way round comes back beside them.
    constexpr float kSpeed = 10;
    const auto road = route({west(20), north(30), east(60), south(30), east(300)});
    BegunAtTheStart begun(road);
    bool isRerouted = false;
    for (double metresEast = kSpeed; metresEast <= 100; metresEast += kSpeed) {
        const GeoPoint point = endOf({east(metresEast)});
        takeFix(begun.tracker, begun.info, point, kSpeed, 90);
        Location fix;
        fix.setPoint(point);
        isRerouted = isRerouted || begun.tracker.checkReroute(fix);
    }
    EXPECT_FALSE(isRerouted);
    ASSERT_TRUE(begun.info.isOnRoute());
    EXPECT_NEAR(road->distanceFromPositionToPosition(kRouteStart, begun.info.getRoutePosition()), 200, 15);
}

/// A receiver that gives only positions: no speed, and a heading worked out from where the car was.
void takeFixWithoutCourse(RouteTracker& tracker, GuidanceInfo& info, const GeoPoint& point, float heading) {
    takeFix(tracker, info, point, 0, heading, true);
}

TEST_F(Tracking, TakesUpANewRouteThatAHeadingFromPositionsStillPointsAwayFrom) {
    // Rerouted while turning round, the car is on the new route's first road; only a receiver that measured the
    // heading it still gives, the way the car came, shows it to be crossing rather than driving up that road.
    const auto road = route({north(300)});
    for (const bool isHeadingFromPositions : {false, true}) {
        BegunAtTheStart begun(road);
        takeFix(begun.tracker, begun.info, endOf({north(10)}), 0, 180, isHeadingFromPositions);
        EXPECT_EQ(begun.info.isOnRoute(), isHeadingFromPositions) << isHeadingFromPositions;
    }
}

TEST_F(Tracking, KeepsOffARouteThatACarWithAHeadingFromPositionsDrivesTheOtherWayBeside) {
    // The route begins on the far carriageway of a divided road, 12 m away, and the car drives off the other way. One
    // that stood there first is taken on the route only until it has gone far enough to show its way.
    const auto road = route({north(300)});
    const struct {
        const char* story;
        bool standsFirst;
    } rows[] = {{"driving by", false}, {"moving off", true}};
    for (const auto& row : rows) {
        BegunAtTheStart begun(road);
        const GeoPoint across = endOf({east(12)});
        begun.info.m_location.setPoint(row.standsFirst ? across : endOf({north(10), east(12)}));
        for (int second = 0; row.standsFirst && second < 3; ++second) {
            takeFixWithoutCourse(begun.tracker, begun.info, across, 180);
        }
        for (double metresSouth = 0; metresSouth <= 60; metresSouth += 10) {
            takeFixWithoutCourse(begun.tracker, begun.info, endOf({south(metresSouth), east(12)}), 180);
            EXPECT_EQ(begun.info.isOnRoute(), row.standsFirst && metresSouth <= 10) << row.story << " " << metresSouth;
        }
    }
}

TEST_F(Tracking, KeepsOffTheRoadJustTakenUpThatACarWithAHeadingFromPositionsCrosses) {
    // The new route runs up the road that the car crosses, 20 m from its start: its first place on the route comes
    // that far forward from the start, but the car does not follow the road.
    const auto road = route({north(300)});
    BegunAtTheStart begun(road);
    begun.info.m_location.setPoint(endOf({north(20), west(20)}));
    for (double metresEast = -10; metresEast <= 30; metresEast += 10) {
        takeFixWithoutCourse(begun.tracker, begun.info, endOf({north(20), east(metresEast)}), 90);
        EXPECT_FALSE(begun.info.isOnRoute()) << metresEast;
    }
}

TEST_F(Tracking, KeepsTheNextTurnAheadWhileAHeadingFromPositionsStillPointsUpTheLastRoad) {
    // Left into a short street, then right into one that runs the way the car came: the heading worked out from
    // the fixes before the turn matches the road after the next one, which is farther from the fix.
    const auto road = route({east(100), north(40), east(200)});
    BegunAtTheStart begun(road);
    for (double metresEast = 0; metresEast <= 100; metresEast += 10) {
        takeFixWithoutCourse(begun.tracker, begun.info, endOf({east(metresEast)}), 90);
    }
    takeFixWithoutCourse(begun.tracker, begun.info, endOf({east(101), north(25)}), 90);
    ASSERT_TRUE(begun.info.isOnRoute());
    EXPECT_NEAR(road->distanceFromPositionToPosition(kRouteStart, begun.info.getRoutePosition()), 125, 5);
}

TEST_F(Tracking, FollowsTheWayBackOfARoadDrivenOutAndBackByAHeadingFromPositions) {
    // Both ways lie as near the fix; only the heading tells that the car has turned round.
    const auto road = route({north(300), south(300)});
    BegunAtTheStart begun(road);
    for (double metresNorth = 0; metresNorth <= 300; metresNorth += 10) {
        takeFixWithoutCourse(begun.tracker, begun.info, endOf({north(metresNorth), east(2)}), 0);
    }
    for (double metresNorth = 290; metresNorth >= 250; metresNorth -= 10) {
        takeFixWithoutCourse(begun.tracker, begun.info, endOf({north(metresNorth), east(2)}), 180);
    }
    ASSERT_TRUE(begun.info.isOnRoute());
    EXPECT_NEAR(road->distanceFromPositionToPosition(kRouteStart, begun.info.getRoutePosition()), 350, 5);
}

TEST_F(Tracking, FollowsACarWithAReceiverOfPositionsOnlyRoundTwoTurnsBackBesideTheRoadItCameBy) {
    // Left into a short street and left again down a road that runs back beside the first. The receiver's error puts
    // each fix well behind the car, so those taken round the turns lie beside the first road, no farther along it than
    // the one before: the car's place on the route stands there while it drives on, and the road back, where the
    // fixes lie, runs on out of the reach that a single step adds.
    constexpr double kLagMetres = 30;
    constexpr double kApartMetres = 18;
    constexpr double kFirstMetres = 300;
    constexpr double kLastFixEast = 172;
    const auto road = route({east(kFirstMetres), north(kApartMetres), west(kFirstMetres)});
    BegunAtTheStart begun(road);
    const auto takeFixAt = [&](double metresEast, double metresNorth) {
        const GeoPoint point = endOf({east(metresEast), north(metresNorth)});
        const float heading = GeoMath::calcHeading(begun.info.m_location.getPoint(), point);
        takeFixWithoutCourse(begun.tracker, begun.info, point, heading);
        EXPECT_TRUE(begun.info.isOnRoute()) << metresEast << " m east, " << metresNorth << " m north";
    };
    constexpr double kCornerEast = kFirstMetres - kLagMetres;
    for (double metresEast = 0; metresEast <= kCornerEast; metresEast += 10) {
        takeFixAt(metresEast, 0);
    }
    for (const double metresNorth : {6.0, 11.0, 16.0}) {
        takeFixAt(kCornerEast, metresNorth);
    }
    for (double metresEast = kCornerEast - 2; metresEast >= kLastFixEast; metresEast -= 12) {
        takeFixAt(metresEast, kApartMetres);
    }
    EXPECT_NEAR(road->distanceFromPositionToPosition(kRouteStart, begun.info.getRoutePosition()),
                2 * kFirstMetres + kApartMetres - kLastFixEast, 5);
}

TEST_F(Tracking, KeepsACarWithAReceiverOfPositionsOnlyWhereItWaits) {
    // Driven 100 m, it waits there while the fixes wander a few metres about it, or drift off the road sideways.
    constexpr double kWander[][2] = {{2, -1}, {-1, 2}, {0, -2}, {-2, 1}, {1, 1}};
    constexpr double kDriftMetres = 7;
    constexpr double kDrivenMetres = 100;
    const struct {
        const char* story;
        int seconds;
        std::function<GeoPoint(int second)> fixAt;
    } rows[] = {
        {"wandering", 60,
         [&](int second) {
             const auto& [northMetres, eastMetres] = kWander[second % std::size(kWander)];
             return endOf({north(kDrivenMetres + northMetres), east(eastMetres)});
         }},
        {"drifting", 4,
         [&](int second) {
             return endOf({north(kDrivenMetres), east(kDriftMetres * (second + 1))});
         }},
    };
    const auto road = route({north(300)});
    for (const auto& row : rows) {
        BegunAtTheStart begun(road);
        for (double metresNorth = 0; metresNorth <= kDrivenMetres; metresNorth += 10) {
            takeFixWithoutCourse(begun.tracker, begun.info, endOf({north(metresNorth)}), 0);
        }
        for (int second = 0; second < row.seconds; ++second) {
            takeFixWithoutCourse(begun.tracker, begun.info, row.fixAt(second), 0);
        }
        ASSERT_TRUE(begun.info.isOnRoute()) << row.story;
        EXPECT_NEAR(road->distanceFromPositionToPosition(kRouteStart, begun.info.getRoutePosition()), kDrivenMetres, 5)
            << row.story;
    }
}

TEST_F(Tracking, KeepsTheCarBeforeATurnBackWhileOneFixLiesOnTheWayBack) {
    // The route turns sharply back beside the way the car is driving. One fix lies on the way back, a stone's throw
    // from the way out, while its course still points up the way out: the car has yet to come round. Had it been put
    // there, its place could not come forward until it came by again, its lead would have taken each step meanwhile,
    // and the expected place would run on far ahead of it long after.
    constexpr float kSpeed = 4;
    constexpr double kStepMetres = kSpeed;
    /// As far as a place that comes no farther forward than the car may lie past it.
    constexpr double kNearMetres = 10;
    /// Where the car comes to, well round the turn, short of the end of the route.
    constexpr double kShortOfTheEndMetres = 150;
    const struct {
        const char* story;
        Stretches road;
        /// Metres along the route where the car is when the fix strays, and the fix, north and east of the start.
        double strayAtMetres;
        double strayNorth;
        double strayEast;
        float strayHeading;
    } rows[] = {
        // Outside a gentle bend on the way out, the way back of a divided road 7 m beside it.
        {"up a divided road", {north(40), toward(10, 10).bend(), west(8.4), south(200)}, 38, 40.3, -6, 0},
        // A new route that begins by turning sharp left, the fix well beside the road into the turn but on the road
        // out of it.
        {"into a sharp turn at the start", {south(20), toward(80, 200)}, 10, -17.5, 10, 190},
    };
    for (const auto& row : rows) {
        const auto road = route(row.road);
        BegunAtTheStart begun(road);
        GuidanceInfo& info = begun.info;
        const auto driveTo = [&](double metresAlong) {
            const Route::Position there = road->getRelativePosition(kRouteStart, metresAlong);
            takeFix(begun.tracker, info, road->getPoint(there), kSpeed, road->getHeading(there));
        };
        for (double metres = 0; metres < row.strayAtMetres; metres += kStepMetres) {
            driveTo(metres);
        }
        const GeoPoint stray = endOf({north(row.strayNorth), east(row.strayEast)});
        takeFix(begun.tracker, info, stray, kSpeed, row.strayHeading);
        EXPECT_LT(road->distanceFromPositionToPosition(kRouteStart, info.m_snappedPosition),
                  row.strayAtMetres + kNearMetres)
            << row.story;

        const double turnedMetres = road->getTotalDistance() - kShortOfTheEndMetres;
        for (double metres = row.strayAtMetres; metres <= turnedMetres; metres += kStepMetres) {
            driveTo(metres);
            ASSERT_TRUE(info.isOnRoute()) << row.story << ", " << metres << " m along";
        }
        EXPECT_NEAR(road->distanceFromPositionToPosition(kRouteStart, info.getRoutePosition()), turnedMetres,
                    kNearMetres)
            << row.story;
    }
}

TEST_F(Tracking, FollowsACarRoundAHairpinWhoseWayBackRunsBesideTheWayOut) {
    // The receiver's fixes lag far behind the car and come round a tighter turn than the road does: the first ones
    // on the way back lie nearer the way out, back along it from where the car was placed, and the way back abreast
    // of them lies beyond the reach of the search until the car's steps carry it on.
    constexpr float kSpeed = 13;
    constexpr double kStepMetres = kSpeed;
    constexpr double kRoadMetres = 300;
    constexpr double kApartMetres = 20;
    constexpr double kFixesTurnNorth = 260;
    constexpr double kFixesBackEast = 15;
    constexpr int kStepsBack = 12;
    constexpr double kNearMetres = 30;
    const auto road = route({north(kRoadMetres), east(kApartMetres), south(kRoadMetres)});
    BegunAtTheStart begun(road);
    GuidanceInfo& info = begun.info;
    const auto takeFixAt = [&](double metresNorth, double metresEast, float heading) {
        takeFix(begun.tracker, info, endOf({north(metresNorth), east(metresEast)}), kSpeed, heading);
        EXPECT_TRUE(info.isOnRoute()) << metresNorth << " m north, " << metresEast << " m east";
    };
    for (double metresNorth = 0; metresNorth <= kFixesTurnNorth; metresNorth += kStepMetres) {
        takeFixAt(metresNorth, 0, 0);
    }
    takeFixAt(kFixesTurnNorth + 6, 6, 135);
    takeFixAt(kFixesTurnNorth + 2, kFixesBackEast - 2, 170);
    double metresNorth = kFixesTurnNorth;
    for (int step = 0; step < kStepsBack; ++step) {
        metresNorth -= kStepMetres;
        takeFixAt(metresNorth, kFixesBackEast, 180);
    }
    EXPECT_NEAR(road->distanceFromPositionToPosition(kRouteStart, info.getRoutePosition()),
                2 * kRoadMetres + kApartMetres - metresNorth, kNearMetres);
}

TEST_F(Tracking, KeepsTheCarBeforeTheTurnsOfALoopSmallerThanTheReceiversError) {
    // The receiver's fixes lie a few metres off the car, and before each turn they lie off the end of the stretch
    // beyond it, where one stretch further on lies abreast of them: the road out of four turns in 30 m, running across
    // the car's course, or a street parallel to the car's, 40 m off, reached by a jog. Weighed by the way it runs,
    // either would outweigh the road that the car is on, and the car would be placed past turns it has yet to make.
    constexpr float kSpeed = 4;
    const struct {
        const char* story;
        Stretches stretches;
        double errorNorthMetres;
        double errorWestMetres;
    } rows[] = {
        {"across",
         {toward(330, 20), toward(60, 19).bend(), toward(352, 10), toward(95, 8), toward(18, 13), toward(290, 300)},
         4,
         4},
        {"parallel", {north(20), east(19), south(2), east(19), north(300)}, 8, 4},
    };
    for (const auto& row : rows) {
        const auto road = route(row.stretches);
        BegunAtTheStart begun(road);
        GuidanceInfo& info = begun.info;
        const auto turnsBefore = [&](const Route::Position& position) {
            return road->getManeuverIndex(road->getSegmentManeuver(position.segment));
        };
        for (double metres = kSpeed; metres < road->getTotalDistance() / 2; metres += kSpeed) {
            const Route::Position there = road->getRelativePosition(kRouteStart, metres);
            const GeoPoint fixPoint =
                travel(travel(road->getPoint(there), 270, row.errorWestMetres), 0, row.errorNorthMetres);
            takeFix(begun.tracker, info, fixPoint, kSpeed, road->getHeading(there));
            // The fix may put the car's place round the next turn, but no farther.
            if (!info.isOnRoute() || turnsBefore(info.m_snappedPosition) > turnsBefore(there) + 1) {
                ADD_FAILURE() << row.story << ": placed past turn " << turnsBefore(info.m_snappedPosition) - 1
                              << " before turn " << turnsBefore(there) << ", " << metres << " m along";
                break;
            }
        }
    }
}

TEST_F(Tracking, TakesBackASlowCarOnItsRoadWhoseExpectedPlaceRanAhead) {
    // At a crawl the receiver's fixes wander across the road a few metres each second, so the way between them
    // is longer than the way driven, and the lead runs the expected place on ahead until the car is taken off the
    // route, its fixes still on the road. Its place there must bring it back on the route before it is rerouted;
    // a car that turns off must still be.
    constexpr float kSpeed = 4;
    constexpr double kWanderMetres = 3;
    constexpr double kRoadMetres = 1000;
    constexpr double kTurnOffMetres = 600;
    const struct {
        const char* story;
        bool turnsOff;
    } rows[] = {
        {"keeps to the road", false},
        {"turns off", true},
    };
    const auto road = route({north(kRoadMetres)});
    for (const auto& row : rows) {
        BegunAtTheStart begun(road);
        GuidanceInfo& info = begun.info;
        bool wasTakenOff = false;
        bool isRerouted = false;
        double side = kWanderMetres;
        for (double metres = 0; metres < kRoadMetres - kWanderMetres && !isRerouted; metres += kSpeed, side = -side) {
            const bool isOffTheRoad = row.turnsOff && metres > kTurnOffMetres;
            const GeoPoint point = isOffTheRoad ? endOf({north(kTurnOffMetres), east(metres - kTurnOffMetres)})
                                                : endOf({north(metres), east(side)});
            takeFix(begun.tracker, info, point, kSpeed, isOffTheRoad ? 90 : 0);
            wasTakenOff = wasTakenOff || (info.isOffRoute() && !isOffTheRoad && metres > kTurnOffMetres / 2);
            isRerouted = begun.tracker.checkReroute(info.m_location);
        }
        EXPECT_EQ(isRerouted, row.turnsOff) << row.story;
        if (!row.turnsOff) {
            // Else the lead would never have run far enough ahead, and the story would not be told.
            EXPECT_TRUE(wasTakenOff) << row.story;
            EXPECT_TRUE(info.isOnRoute()) << row.story;
        }
    }
}

TEST_F(Tracking, KeepsASlowCarThatComesBackOnItsRoadPastTheTurnItWasToldOf) {
    // Taken off the route while its expected place ran ahead round a corner, the car is looked for where it was found,
    // before the corner; brought back on, it must not have that turn ahead again, to be told of it once more.
    constexpr float kSpeed = 4;
    constexpr double kWanderMetres = 3;
    constexpr double kCornerMetres = 400;
    constexpr double kRoadMetres = 1000;
    const auto road = route({north(kCornerMetres), east(kRoadMetres - kCornerMetres)});
    BegunAtTheStart begun(road);
    GuidanceInfo& info = begun.info;
    bool wasTakenOff = false;
    int turnsPassed = 0;
    double side = kWanderMetres;
    for (double metres = 0; metres < kRoadMetres - kWanderMetres; metres += kSpeed, side = -side) {
        const Route::Position there = road->getRelativePosition(kRouteStart, metres);
        const float heading = road->getHeading(there);
        takeFix(begun.tracker, info, travel(road->getPoint(there), heading + 90, side), kSpeed, heading);
        wasTakenOff = wasTakenOff || info.isOffRoute();
        if (info.isOnRoute()) {
            const int ahead = road->getManeuverIndex(road->getSegmentManeuver(info.getRoutePosition().segment));
            ASSERT_GE(ahead, turnsPassed) << metres;
            turnsPassed = ahead;
        }
    }
    // Else the lead would never have run far enough ahead, and the story would not be told.
    EXPECT_TRUE(wasTakenOff);
}

/// A receiver's millisecond count, which wraps.
int laterOnTheCount(int timeMs, int byMs) {
    return static_cast<int>(static_cast<unsigned>(timeMs) + static_cast<unsigned>(byMs));
}

TEST_F(Tracking, FindsTheCarAfterAGapInTheSignalAsFarAsTheRoadHasTakenIt) {
    // Its last fix before the gap, at 15 m/s, lies 300 m up the first road. Round a zigzag it comes out much farther
    // along the road than the straight line; a car that queued in a tunnel for minutes comes out where the route runs
    // back beside the way it came, nearer that way back than its own, with no heading at a standstill.
    constexpr float kSpeed = 15;
    constexpr double kLastFixMetres = 300;
    constexpr int kWrappingMs = std::numeric_limits<int>::max() - 5000;
    const Stretches zigzag = {north(kLastFixMetres), east(120), north(120), east(120), north(120), east(400)};
    const GeoPoint outOfTheZigzag =
        endOf({north(kLastFixMetres), east(120), north(120), east(120), north(120), east(50)});
    const Stretches outAndBack = {north(1000), east(15), south(1000)};
    const struct {
        const char* story;
        Stretches road;
        int startMs;
        int gapMs;
        GeoPoint exit;
        double expectedMetres;
    } rows[] = {
        {"round the corners", zigzag, 1000, 36000, outOfTheZigzag, 830},
        {"round the corners as the receiver's count wraps", zigzag, kWrappingMs, 36000, outOfTheZigzag, 830},
        {"after a queue", outAndBack, 1000, 300000, endOf({north(400), east(10)}), 400},
    };
    for (const auto& row : rows) {
        const auto tracked = route(row.road);
        BegunAtTheStart begun(tracked);
        int timeMs = row.startMs;
        for (double metresNorth = 0; metresNorth <= kLastFixMetres; metresNorth += kSpeed) {
            takeFix(begun.tracker, begun.info, endOf({north(metresNorth)}), kSpeed, 0, false, timeMs);
            timeMs = laterOnTheCount(timeMs, kSecondMs);
        }
        timeMs = laterOnTheCount(timeMs, row.gapMs - kSecondMs);
        takeFix(begun.tracker, begun.info, row.exit, 0, kNoHeading, false, timeMs);
        EXPECT_NEAR(tracked->distanceFromPositionToPosition(kRouteStart, begun.info.getRoutePosition()),
                    row.expectedMetres, 10)
            << row.story;
    }
}

TEST_F(Tracking, TakesTheCarRoundATurnWhileItsFixesLieFarOff) {
    // Among tall buildings a receiver that says it is good to 5 m can put its fixes 45 m off, the same way, for
    // minutes. Round the corner they lie nearer the road the car has left than the one it is on, but its course runs
    // the way of the new road and across the old one: its place comes round with it.
    constexpr float kSpeed = 6;
    constexpr double kTurnMetres = 300;
    constexpr double kErrorMetres = 45;
    // Four fixes; the place on the road the car has left can lag that much at first.
    constexpr double kMostLateMetres = 4 * kSpeed;
    const auto road = route({north(kTurnMetres), west(400)});
    const GeoPoint corner = endOf({north(kTurnMetres)});
    for (const double errorHeading : {150, 180}) {
        BegunAtTheStart begun(road);
        GuidanceInfo& info = begun.info;
        int timeMs = kSecondMs;
        double roundAtMetres = -1;
        for (double metres = kSpeed; metres < kTurnMetres + 100 && roundAtMetres < 0; metres += kSpeed) {
            const bool isRound = metres > kTurnMetres;
            const GeoPoint car = isRound ? travel(corner, 270, metres - kTurnMetres) : travel(kStartPoint, 0, metres);
            // The error builds up over the first stretch, as the buildings close in.
            const double errorMetres = kErrorMetres * std::min(1.0, metres / (kTurnMetres / 3));
            timeMs = laterOnTheCount(timeMs, kSecondMs);
            takeFix(begun.tracker, info, travel(car, errorHeading, errorMetres), kSpeed, isRound ? 270 : 0, false,
                    timeMs);
            if (road->getManeuverIndex(road->getSegmentManeuver(info.m_snappedPosition.segment)) > 1) {
                roundAtMetres = metres;
            }
        }
        EXPECT_GT(roundAtMetres, kTurnMetres) << errorHeading;
        EXPECT_LE(roundAtMetres, kTurnMetres + kMostLateMetres) << errorHeading;
    }
}

TEST_F(Tracking, KeepsACreepingCarsExpectedPlaceWithItWhileItsFixesWander) {
    // In a queue the fixes wander across the road farther each second than the car creeps along it. Carried on by
    // those steps, the expected place would run ahead until the turn was called early, and the car would be taken off
    // the route and put back behind the turn, to hear the call again.
    constexpr float kSpeed = 1.5f;
    constexpr double kWanderMetres = 4;
    constexpr double kTurnMetres = 200;
    // The receiver's error, and a second's creep.
    constexpr double kMostAheadMetres = kWanderMetres + kSpeed;
    const auto road = route({north(kTurnMetres), east(300)});
    BegunAtTheStart begun(road);
    GuidanceInfo& info = begun.info;
    int timeMs = kSecondMs;
    double side = kWanderMetres;
    for (double metres = kSpeed; metres < kTurnMetres - kMostAheadMetres; metres += kSpeed, side = -side) {
        timeMs = laterOnTheCount(timeMs, kSecondMs);
        takeFix(begun.tracker, info, endOf({north(metres), east(side)}), kSpeed, 0, false, timeMs);
        ASSERT_TRUE(info.isOnRoute()) << metres;
        ASSERT_LT(road->distanceFromPositionToPosition(kRouteStart, info.getRoutePosition()), metres + kMostAheadMetres)
            << metres;
    }
}

TEST_F(Tracking, FindsACarThatDroveItsRouteThroughAGapInTheSignalButNotOneThatLeftIt) {
    // Fixes each second up to the last before the gap, then none while the car drives on at the same speed, as
    // through a tunnel. Round a loop that crosses under the road it left, the car comes out a few metres from where it
    // went in; round a corner, its fix can lie nearer the road before the corner than the one it drives, across its
    // course. Either way its place must come out with it, not be left behind while the expected place runs on, and a
    // car that turned off the route in the gap is still rerouted at once.
    constexpr int kGapSeconds = 25;
    // The receiver's error: the next fixes bring the place the rest of the way.
    constexpr double kMostBehindMetres = 25;
    const Stretches loop = {north(200), east(40), south(40), west(80), north(300)};
    const Stretches corner = {north(200), west(300)};
    const Stretches outAndBack = {north(300), south(300)};
    const struct {
        const char* story;
        Stretches road;
        float speed;
        double lastFixMetres;
        GeoPoint exit;
        float exitHeading;
        // Along the route; negative for a car that must be rerouted.
        double expectedMetres;
    } rows[] = {
        {"round a loop", loop, 10, 180, endOf({north(230), west(40)}), 0, 430},
        // 20 m round the corner, its fix 25 m off, short of the corner and beside the road before it.
        {"round a corner, its fix nearer the road before it", corner, 4.8f, 100, endOf({north(190), east(5)}), 265,
         220},
        {"off the route at the corner", corner, 10, 100, endOf({north(200), east(150)}), 90, -1},
        // Its fix beside the way out of the loop, which runs its way, but no farther from the road it queued on than a
        // receiver errs: it has yet to make the loop's turns.
        {"queued short of a loop, its fix towards the way out", loop, 10, 180, endOf({north(190), west(22)}), 0, 190},
        // Back past where it was last seen: only its course tells the way back from the way out.
        {"out and back on one road, round its end", outAndBack, 14, 98, endOf({north(150)}), 180, 448},
    };
    for (const auto& row : rows) {
        const auto tracked = route(row.road);
        BegunAtTheStart begun(tracked);
        GuidanceInfo& info = begun.info;
        int timeMs = kSecondMs;
        for (double metres = row.speed; metres <= row.lastFixMetres; metres += row.speed) {
            timeMs = laterOnTheCount(timeMs, kSecondMs);
            const Route::Position there = tracked->getRelativePosition(kRouteStart, metres);
            takeFix(begun.tracker, info, tracked->getPoint(there), row.speed, tracked->getHeading(there), false,
                    timeMs);
        }
        ASSERT_TRUE(info.isOnRoute()) << row.story;
        timeMs = laterOnTheCount(timeMs, kGapSeconds * kSecondMs);
        takeFix(begun.tracker, info, row.exit, row.speed, row.exitHeading, false, timeMs);
        const bool isRerouted = begun.tracker.checkReroute(info.m_location);
        if (row.expectedMetres < 0) {
            EXPECT_TRUE(isRerouted) << row.story;
            continue;
        }
        EXPECT_FALSE(isRerouted) << row.story;
        EXPECT_TRUE(info.isOnRoute()) << row.story;
        EXPECT_NEAR(tracked->distanceFromPositionToPosition(kRouteStart, info.getRoutePosition()), row.expectedMetres,
                    kMostBehindMetres)
            << row.story;
    }
}

TEST_F(Tracking, BringsACarThatReachedItsDestinationInAGapInTheSignalToTheEndOfItsRoute) {
    // The car drives its last stretch with no signal and stands at the destination when the signal comes back, its
    // course still that of the road it drove before. The route comes round a block back beside that road, so the road
    // running the car's way lies nearer its fix than the end does. Its place must come to the end, and the car stay on
    // its route there, near enough along it to arrive. A car that stood off the route instead, or near the destination
    // with the block still to drive round to it or a stop to make first, is not placed at the end. A standing
    // receiver's course wanders, so that it need not run along the road the car stands on.
    constexpr float kSpeed = 8;
    constexpr int kGapSeconds = 30;
    const Stretches block = {north(200), east(80), south(60), west(40)};
    const struct {
        const char* story;
        Stretches stretches;
        double lastFixMetres;
        GeoPoint standing;
        float heading;
        bool isAtTheEnd;
    } rows[] = {
        {"at the destination", block, 150, endOf({north(140), east(35)}), 0, true},
        {"down the road before the corner", block, 150, endOf({north(200), west(130)}), 0, false},
        {"queued 25 m from it on the road before the block",
         {north(200), east(50), south(60), west(25)},
         130,
         endOf({north(140)}),
         90,
         false},
        {"at it with a stop at the corner still to make",
         {north(200), east(80).toStop(), south(60), west(40)},
         150,
         endOf({north(140), east(35)}),
         0,
         false},
    };
    for (const auto& row : rows) {
        const auto tracked = route(row.stretches);
        BegunAtTheStart begun(tracked);
        GuidanceInfo& info = begun.info;
        int timeMs = kSecondMs;
        for (double metres = kSpeed; metres <= row.lastFixMetres; metres += kSpeed) {
            timeMs = laterOnTheCount(timeMs, kSecondMs);
            takeFix(begun.tracker, info, endOf({north(metres)}), kSpeed, 0, false, timeMs);
        }
        ASSERT_TRUE(info.isOnRoute()) << row.story;
        timeMs = laterOnTheCount(timeMs, kGapSeconds * kSecondMs);
        for (int standing = 0; standing < 3; ++standing) {
            takeFix(begun.tracker, info, row.standing, 0, row.heading, false, timeMs);
            timeMs = laterOnTheCount(timeMs, kSecondMs);
        }
        const float toGoMetres = tracked->distanceFromPositionToDestination(info.getRoutePosition());
        if (row.isAtTheEnd) {
            EXPECT_TRUE(info.isOnRoute()) << row.story;
            EXPECT_LE(toGoMetres, RouteTracker::arrivalMetres(false)) << row.story;
        } else {
            EXPECT_GT(toGoMetres, RouteTracker::arrivalMetres(false)) << row.story;
        }
    }
}

TEST_F(Tracking, TakesACarThatTurnsTheOtherWayOffTheRouteAsSoonAsItDrivesAway) {
    // The route turns right at the corner; the car turns left. Its steps carry the expected place on round the corner,
    // and that turn would excuse the error as a receiver's lag: it would stay on the route, guided up a road it never
    // took, until its fix lay far beside the corner. Off the route once its fix lies farther than a receiver errs, it
    // is given a new route once it has gone the reroute distance on.
    constexpr float kSpeed = 11;
    constexpr double kCornerMetres = 400;
    // Off the route, and then the reroute distance, a step each late.
    constexpr double kMostMetresOn = 30 + 5 + 50 + 2 * kSpeed;
    const auto road = route({west(kCornerMetres), north(1000)});
    const GeoPoint corner = endOf({west(kCornerMetres)});
    BegunAtTheStart begun(road);
    GuidanceInfo& info = begun.info;
    int timeMs = kSecondMs;
    for (double metres = kSpeed; metres <= kCornerMetres; metres += kSpeed) {
        timeMs = laterOnTheCount(timeMs, kSecondMs);
        takeFix(begun.tracker, info, endOf({west(metres)}), kSpeed, 270, false, timeMs);
    }
    ASSERT_TRUE(info.isOnRoute());
    double reroutedAtMetres = -1;
    for (double metres = kSpeed; metres < 300 && reroutedAtMetres < 0; metres += kSpeed) {
        timeMs = laterOnTheCount(timeMs, kSecondMs);
        takeFix(begun.tracker, info, travel(corner, 180, metres), kSpeed, 180, false, timeMs);
        if (begun.tracker.checkReroute(info.m_location)) {
            reroutedAtMetres = metres;
        }
    }
    EXPECT_GT(reroutedAtMetres, 50);
    EXPECT_LE(reroutedAtMetres, kMostMetresOn);
}

TEST_F(Tracking, KeepsACarThatTurnsWithItsRouteOnItBehindALaggingReceiver) {
    // The car takes the turn round a curve. The receiver gives where it was a second or more before, and a course that
    // it smooths over the last seconds, so that for a fix or two the course still points the old way, or already the
    // new, while the fixes move the other; a U-turn is made to the left, out beside the road and back.
    const struct {
        const char* story;
        float turnDegrees;
        double radiusMetres;
        float speed;
    } turns[] = {
        {"right angle to the right", 90, 25, 16},
        {"150 degrees to the right", 150, 15, 12},
        {"150 degrees to the left", -150, 15, 12},
        {"U-turn", -180, 6, 6},
    };
    constexpr double kBeforeMetres = 300;
    constexpr double kAfterMetres = 600;
    for (const auto& turn : turns) {
        const bool isUTurn = std::fabs(turn.turnDegrees) == 180;
        const double arcMetres = turn.radiusMetres * GeoMath::degreesToRadians(std::fabs(turn.turnDegrees));
        const double cornerMetres =
            isUTurn ? 0 : turn.radiusMetres * std::tan(GeoMath::degreesToRadians(std::fabs(turn.turnDegrees) / 2));
        // Where the car was and which way it went, a metre at a time.
        std::vector<std::pair<GeoPoint, float>> driven;
        GeoPoint at = kStartPoint;
        double heading = 270;
        const auto drive = [&](double metres, double degreesPerMetre) {
            for (double done = 0; done < metres; ++done) {
                driven.emplace_back(at, static_cast<float>(KTCore::Math::Double::normalize(heading, 360, 0)));
                heading += degreesPerMetre / 2;
                at = travel(at, heading, 1);
                heading += degreesPerMetre / 2;
            }
        };
        drive(kBeforeMetres - cornerMetres, 0);
        drive(arcMetres, turn.turnDegrees / arcMetres);
        drive(kAfterMetres, 0);
        const auto road = route({west(kBeforeMetres), toward(270 + turn.turnDegrees, kAfterMetres + cornerMetres)});
        // Late fixes give where the car was; carried on, they go on from there the way it then went, out past a turn.
        for (const bool isCarriedOn : {false, true}) {
            for (const int positionLagSeconds : {0, 1, 2, 3}) {
                for (const int courseLagSeconds : {0, 1, 2, 3}) {
                    const std::string story =
                        std::string(turn.story) + ", fixes " + std::to_string(positionLagSeconds) + " s late, course " +
                        std::to_string(courseLagSeconds) + " s" + (isCarriedOn ? ", carried on" : "");
                    BegunAtTheStart begun(road);
                    GuidanceInfo& info = begun.info;
                    int timeMs = kSecondMs;
                    bool wasRerouted = false;
                    bool wasTakenOff = false;
                    const int lastSecond = static_cast<int>(driven.size() / turn.speed) - 1;
                    for (int second = 3; second <= lastSecond; ++second) {
                        timeMs = laterOnTheCount(timeMs, kSecondMs);
                        const auto& place = driven[static_cast<size_t>((second - positionLagSeconds) * turn.speed)];
                        const auto& course = driven[static_cast<size_t>((second - courseLagSeconds) * turn.speed)];
                        const double carriedMetres = isCarriedOn ? positionLagSeconds * turn.speed : 0;
                        const GeoPoint point = travel(place.first, place.second, carriedMetres);
                        takeFix(begun.tracker, info, point, turn.speed, course.second, false, timeMs);
                        wasTakenOff = wasTakenOff || info.isOffRoute();
                        wasRerouted = wasRerouted || begun.tracker.checkReroute(info.m_location);
                    }
                    EXPECT_FALSE(wasRerouted) << story;
                    EXPECT_FALSE(wasTakenOff) << story;
                    EXPECT_TRUE(info.isOnRoute()) << story;
                }
            }
        }
    }
}

} // namespace
