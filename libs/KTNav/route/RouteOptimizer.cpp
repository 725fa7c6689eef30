#include "KTNav/route/RouteOptimizer.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "KTCore/Errors.h"
#include "KTNav/geo/GeoMath.h"

namespace KTNav {

namespace {

constexpr double kAssumedSpeedMilesPerHour = 40.0;
/// A leg ends at the first point this close to its maneuver.
constexpr double kManeuverReachMetres = 5.0;
/// Far beyond any journey, and low enough for every sum to fit an int.
constexpr double kImplausibleMetres = 1e9;
constexpr int64_t kImplausibleSeconds = 500'000'000;

/// The whole seconds that fall to a part of a distance.
int shareOfTime(double partMetres, double wholeMetres, int seconds) {
    return wholeMetres > 0 ? static_cast<int>(partMetres / wholeMetres * seconds) : 0;
}

void takeOverLeg(std::span<Route::Segment> leg, const Maneuver& heir) {
    for (Route::Segment& segment : leg) {
        segment.distanceToManeuver += heir.getTotalDistance();
        segment.timeToManeuver += heir.getTotalTime();
    }
}

/// A way out of a roundabout that goes straight on is a continue, and may be dropped; the ring keeps word of it, so
/// that the turn after it is not taken for the way out.
void keepWordOfStraightWayOut(const Maneuver& dropped, Maneuver& previous) {
    if (previous.isRoundabout() && (!dropped.isRoundabout() || dropped.leavesRoundaboutStraightOn())) {
        previous.setFlags(0, Maneuver::kFlagLeavesStraightOn);
    }
}

} // namespace

int RouteOptimizer::optimize(const CompoundRules* rules) {
    if (m_route.m_geometry.getPointCount() == 0 || m_route.m_maneuvers.isEmpty() || !hasStopForEveryLeg()) {
        return KTCore::ERROR_NO_ROUTE;
    }
    measureSegments();
    if (!isPlausible()) {
        return KTCore::ERROR_NO_ROUTE;
    }
    const double assumedSpeed = GeoMath::milesPerHourToMetersPerSecond(kAssumedSpeedMilesPerHour);
    assignLegs(m_route.m_totalTime > 0 ? m_route.m_totalTime
                                       : static_cast<int>(m_route.m_totalDistance / assumedSpeed));
    fillRemainders();
    if (rules) {
        markCompounds(*rules);
    }
    assignSpeedLimits();
    return KTCore::ERROR_NONE;
}

bool RouteOptimizer::hasStopForEveryLeg() const {
    int legCount = 1;
    for (int index = 1; index < m_route.getManeuverCount() - 1; ++index) {
        const Maneuver& maneuver = *m_route.getManeuver(index);
        legCount += maneuver.isStop() && !maneuver.isImmediateCompound();
    }
    return legCount <= m_route.getWaypointCount();
}

bool RouteOptimizer::isPlausible() const {
    int64_t seconds = std::max(m_route.m_totalTime, 0);
    for (const auto& maneuver : m_route.m_maneuvers) {
        seconds += std::max(maneuver->m_totalTime, 0);
    }
    return m_route.m_totalDistance < kImplausibleMetres && seconds < kImplausibleSeconds;
}

void RouteOptimizer::measureSegments() {
    m_route.m_segments.assign(m_route.m_segmentCount, {});
    m_route.m_totalDistance = 0.0;
    for (int index = 1; index < m_route.m_segmentCount; ++index) {
        const GeoPoint& start = m_route.getSegmentStartPoint(index);
        const GeoPoint& end = m_route.getSegmentEndPoint(index);
        Route::Segment& segment = m_route.m_segments[index];
        segment.length = static_cast<float>(start.calcDistance(end));
        segment.heading = GeoMath::calcHeading(start, end);
        m_route.m_totalDistance += segment.length;
    }
}

void RouteOptimizer::assignLegs(int expectedSeconds) {
    m_route.m_totalTime = 0;
    int nextSegment = 1;
    int stop = 0;
    for (int index = 0; index < m_route.getManeuverCount(); ++index) {
        Maneuver& maneuver = *m_route.getManeuver(index);
        maneuver.m_route = &m_route;
        maneuver.m_index = index;
        maneuver.m_waypointIndex = stop;
        maneuver.m_totalDistance = 0.0f;
        maneuver.updateText();
        if (index == 0) {
            maneuver.m_routeSegment = 0;
            maneuver.m_routeSegmentCount = 1;
        } else if (maneuver.isImmediateCompound()) {
            maneuver.m_routeSegment = maneuver.getPrev()->m_routeSegment;
            maneuver.m_routeSegmentCount = maneuver.getPrev()->m_routeSegmentCount;
            maneuver.m_totalTime = 0;
            maneuver.m_averageSpeed = 0.0f;
        } else {
            claimSegments(maneuver, nextSegment);
            nextSegment += maneuver.m_routeSegmentCount;
            if (maneuver.m_totalTime <= 0) {
                maneuver.m_totalTime =
                    std::max(1, shareOfTime(maneuver.m_totalDistance, m_route.m_totalDistance, expectedSeconds));
            }
            maneuver.updateAverageSpeed();
            addLegToStop(maneuver);
            stop += maneuver.isStop();
        }
    }
    // A line that passes the destination before it ends there goes on beyond the last leg. Counted as distance to go,
    // that rest would keep guidance from ever arriving.
    for (const Route::Segment& beyond : std::span(m_route.m_segments).subspan(nextSegment)) {
        m_route.m_totalDistance -= beyond.length;
    }
    m_route.m_segmentCount = nextSegment;
    m_route.m_segments.resize(nextSegment);
}

void RouteOptimizer::claimSegments(Maneuver& maneuver, int firstSegment) {
    maneuver.m_routeSegment = firstSegment;
    maneuver.m_routeSegmentCount = 0;
    for (int index = firstSegment; index < m_route.m_segmentCount; ++index) {
        Route::Segment& segment = m_route.m_segments[index];
        segment.maneuverIndex = maneuver.m_index;
        maneuver.m_totalDistance += static_cast<float>(segment.length);
        ++maneuver.m_routeSegmentCount;
        if (maneuver.m_point.calcDistance(m_route.getSegmentEndPoint(index)) < kManeuverReachMetres) {
            return;
        }
    }
}

void RouteOptimizer::addLegToStop(const Maneuver& maneuver) {
    Waypoint& stop = m_route.m_waypoints[maneuver.m_waypointIndex];
    stop.m_totalDistance += maneuver.m_totalDistance;
    stop.m_totalTime += maneuver.m_totalTime;
    stop.m_segmentCount += maneuver.m_routeSegmentCount;
    stop.m_maneuverIndex = maneuver.m_index;
    if (stop.m_firstSegment < 0) {
        stop.m_firstSegment = maneuver.m_routeSegment;
    }
    m_route.m_totalTime += maneuver.m_totalTime;
}

void RouteOptimizer::fillRemainders() {
    Route::Segment remaining;
    remaining.distanceToDestination = m_route.m_totalDistance;
    remaining.timeToDestination = m_route.m_totalTime;
    const auto headFor = [&remaining](const Waypoint& stop) {
        remaining.distanceToWaypoint = stop.m_totalDistance;
        remaining.timeToWaypoint = stop.m_totalTime;
    };
    int stop = 0;
    headFor(m_route.getWaypoint(stop));
    m_route.m_segments.front() = remaining;

    for (int index = 1; index < m_route.getManeuverCount(); ++index) {
        const Maneuver& maneuver = *m_route.getManeuver(index);
        if (maneuver.isImmediateCompound()) {
            continue;
        }
        if (maneuver.m_waypointIndex != stop) {
            stop = maneuver.m_waypointIndex;
            headFor(m_route.getWaypoint(stop));
        }
        fillLeg(maneuver, remaining);
    }
}

void RouteOptimizer::fillLeg(const Maneuver& maneuver, Route::Segment& remaining) {
    const double legMetres = maneuver.m_totalDistance;
    const int legSeconds = maneuver.m_totalTime;
    remaining.distanceToManeuver = legMetres;
    remaining.timeToWaypoint -= legSeconds;
    remaining.timeToDestination -= legSeconds;
    for (Route::Segment& segment : segmentsOf(maneuver)) {
        segment.distanceToManeuver = remaining.distanceToManeuver;
        segment.distanceToWaypoint = remaining.distanceToWaypoint;
        segment.distanceToDestination = remaining.distanceToDestination;
        segment.timeToManeuver = shareOfTime(remaining.distanceToManeuver, legMetres, legSeconds);
        segment.timeToWaypoint = remaining.timeToWaypoint + segment.timeToManeuver;
        segment.timeToDestination = remaining.timeToDestination + segment.timeToManeuver;
        segment.time = shareOfTime(segment.length, legMetres, legSeconds);
        remaining.distanceToManeuver -= segment.length;
        remaining.distanceToWaypoint -= segment.length;
        remaining.distanceToDestination -= segment.length;
    }
}

std::span<Route::Segment> RouteOptimizer::segmentsOf(const Maneuver& maneuver) {
    return std::span(m_route.m_segments).subspan(maneuver.m_routeSegment, maneuver.m_routeSegmentCount);
}

void RouteOptimizer::markCompounds(const CompoundRules& rules) {
    const int count = m_route.getManeuverCount();
    if (count < 3) {
        return;
    }
    // The maneuvers that stay, in order. A continue that is dropped hands its leg to the maneuver after it, and the
    // one before it, which now has a new successor, is judged again; the indices are put right once at the end, so
    // that a long route is worked in one pass.
    std::vector<Maneuver*> kept{m_route.getManeuver(0)};
    kept.reserve(static_cast<std::size_t>(count));
    std::vector<bool> removed(static_cast<std::size_t>(count), false);
    for (int nextIndex = 2; nextIndex < count; ++nextIndex) {
        Maneuver* maneuver = m_route.getManeuver(nextIndex - 1);
        Maneuver& next = *m_route.getManeuver(nextIndex);
        while (maneuver) {
            Maneuver& previous = *kept.back();
            const bool entersRoundabout = maneuver->isRoundabout() && !previous.isRoundabout();
            const float reach = maneuver->isHighway() ? rules.highwayDistanceMetres : rules.distanceMetres;
            const bool followedClosely = !next.isContinue() && next.m_totalDistance <= reach;
            // Two maneuvers that share a leg cannot hand it to one another.
            const bool removable = rules.removeContinues && maneuver->isContinue() && !entersRoundabout &&
                                   !maneuver->isImmediateCompound() && !next.isImmediateCompound();
            if (followedClosely && removable) {
                keepWordOfStraightWayOut(*maneuver, previous);
                handLegOn(*maneuver, next);
                removed[static_cast<std::size_t>(maneuver->m_index)] = true;
                maneuver = nullptr;
                if (kept.size() > 1) {
                    maneuver = kept.back();
                    kept.pop_back();
                }
            } else {
                const bool compound = followedClosely || entersRoundabout;
                maneuver->setFlags(Maneuver::kFlagCompound, compound ? Maneuver::kFlagCompound : 0);
                kept.push_back(maneuver);
                maneuver = nullptr;
            }
        }
    }
    kept.push_back(m_route.getManeuver(count - 1));
    if (static_cast<int>(kept.size()) < count) {
        renumber(kept, removed);
    }
}

void RouteOptimizer::handLegOn(Maneuver& maneuver, Maneuver& heir) {
    takeOverLeg(segmentsOf(maneuver), heir);
    heir.m_totalDistance += maneuver.m_totalDistance;
    heir.m_totalTime += maneuver.m_totalTime;
    heir.updateAverageSpeed();
    heir.m_routeSegmentCount += maneuver.m_routeSegmentCount;
    heir.m_routeSegment = maneuver.m_routeSegment;
    maneuver.m_route = nullptr;
}

void RouteOptimizer::renumber(const std::vector<Maneuver*>& kept, const std::vector<bool>& removed) {
    // A maneuver's new index is its old one less the maneuvers dropped before it; what pointed at a dropped one
    // points at the maneuver that took its leg.
    const int count = static_cast<int>(removed.size());
    std::vector<int> newIndex(static_cast<std::size_t>(count));
    int dropped = 0;
    for (int index = 0; index < count; ++index) {
        newIndex[static_cast<std::size_t>(index)] = index - dropped;
        dropped += removed[static_cast<std::size_t>(index)];
    }
    const auto moved = [&newIndex, count](int index) {
        return index >= 0 && index < count ? newIndex[static_cast<std::size_t>(index)] : index;
    };
    for (Route::Segment& segment : m_route.m_segments) {
        segment.maneuverIndex = moved(segment.maneuverIndex);
    }
    for (Waypoint& stop : m_route.m_waypoints) {
        stop.m_maneuverIndex = moved(stop.m_maneuverIndex);
    }

    Route::ManeuverList maneuvers;
    maneuvers.grow(static_cast<int>(kept.size()));
    for (Maneuver* maneuver : kept) {
        maneuver->m_index = maneuvers.add(KTCore::ObjectRef<Maneuver>(maneuver));
        // One that shares its leg shares it with the maneuver before it, whose leg may have grown.
        if (maneuver->isImmediateCompound() && maneuver->m_index > 0) {
            const Maneuver& partner = *kept[static_cast<std::size_t>(maneuver->m_index - 1)];
            maneuver->m_routeSegment = partner.m_routeSegment;
            maneuver->m_routeSegmentCount = partner.m_routeSegmentCount;
        }
    }
    // The dropped maneuvers go only once the route's list is whole again.
    std::swap(m_route.m_maneuvers, maneuvers);
}

void RouteOptimizer::assignSpeedLimits() {
    const int runCount = static_cast<int>(m_route.m_speedLimits.size());
    for (int run = 0; run < runCount; ++run) {
        const int first = m_route.m_speedLimits[run].firstSegment;
        const int end = run + 1 < runCount ? m_route.m_speedLimits[run + 1].firstSegment : m_route.m_segmentCount;
        for (int index = first; index < end && m_route.hasSegment(index); ++index) {
            m_route.m_segments[index].speedLimitIndex = run;
        }
    }
}

} // namespace KTNav
