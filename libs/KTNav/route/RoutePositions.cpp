// A route's arithmetic on positions, and snapping to it.

#include <algorithm>
#include <cmath>

#include "KTCore/math/Math.h"
#include "KTNav/geo/GeoMath.h"
#include "KTNav/route/Route.h"

namespace KTNav {

namespace {

constexpr double kOppositeHeadingDegrees = 180.0;
/// Scores closer than this are equal. A fix at a place that the route passes twice lies as near to both passes but
/// for the rounding of coordinates, which must not send it to the later one.
constexpr double kSameScore = 0.001;
/// Segment 0 only joins the first point to itself.
constexpr Route::Position kStartOfRoad(1);

GeoPoint interpolate(const GeoPoint& start, const GeoPoint& end, double fraction) {
    const double endLongitude = GeoMath::longitudeBeside(end.getLongitude(), start.getLongitude());
    // Back between -180 and 180 once past the 180th meridian.
    return {std::lerp(start.getLatitude(), end.getLatitude(), fraction),
            GeoMath::longitudeBeside(std::lerp(start.getLongitude(), endLongitude, fraction), 0)};
}

float fractionOf(double metres, const Route::Segment& segment) {
    return segment.length > 0 ? static_cast<float>(metres / segment.length) : 0.0f;
}

double metresInto(const Route::Segment& segment, const Route::Position& position) {
    return segment.length * position.fraction;
}

int secondsInto(const Route::Segment& segment, const Route::Position& position) {
    return static_cast<int>(static_cast<float>(segment.time) * position.fraction);
}

} // namespace

GeoPoint Route::getPoint(const Position& position) const {
    if (position.segment < 0 || position.segment >= m_segmentCount) {
        return {};
    }
    return interpolate(getSegmentStartPoint(position.segment), getSegmentEndPoint(position.segment), position.fraction);
}

float Route::getHeading(const Position& position) const {
    return hasSegment(position.segment) ? getSegmentHeading(position.segment) : 0.0f;
}

int Route::comparePositions(const Position& first, const Position& second) {
    if (first.segment != second.segment) {
        return first.segment < second.segment ? -1 : 1;
    }
    return (first.fraction > second.fraction) - (first.fraction < second.fraction);
}

Route::Position Route::getRelativePosition(const Position& position, double metres) const {
    if (metres > 0) {
        return positionAhead(position, metres);
    }
    return metres < 0 ? positionBehind(position, -metres) : position;
}

Route::Position Route::positionAhead(const Position& position, double metres) const {
    const double toSegmentEnd = distanceFromPositionToSegment(position, position.segment + 1);
    if (metres < toSegmentEnd) {
        return {position.segment, position.fraction + fractionOf(metres, m_segments[position.segment])};
    }
    metres -= toSegmentEnd;
    for (int index = position.segment + 1; index < m_segmentCount; ++index) {
        if (metres <= m_segments[index].length) {
            return {index, fractionOf(metres, m_segments[index])};
        }
        metres -= m_segments[index].length;
    }
    return {m_segmentCount - 1, 1.0f};
}

Route::Position Route::positionBehind(const Position& position, double metres) const {
    const double toSegmentStart = distanceFromPositionToSegment(position, position.segment - 1);
    if (metres < toSegmentStart) {
        return {position.segment, position.fraction - fractionOf(metres, m_segments[position.segment])};
    }
    metres -= toSegmentStart;
    for (int index = position.segment - 1; index >= 0; --index) {
        if (metres <= m_segments[index].length) {
            return {index, 1.0f - fractionOf(metres, m_segments[index])};
        }
        metres -= m_segments[index].length;
    }
    return {};
}

/// From the start of a segment, which may be the one after the last.
double Route::distanceToEndOfRoad(int segment) const {
    if (segment < m_segmentCount) {
        return m_segments[segment].distanceToDestination;
    }
    return m_segments.back().distanceToDestination - m_segments.back().length;
}

double Route::distanceFromPositionToSegment(const Position& position, int segment) const {
    const Segment& own = m_segments[position.segment];
    if (segment > position.segment) {
        const double between = distanceToEndOfRoad(position.segment + 1) - distanceToEndOfRoad(segment);
        return own.length * (1.0 - position.fraction) + between;
    }
    const int firstBetween = std::clamp(segment + 1, 0, position.segment);
    return metresInto(own, position) + (distanceToEndOfRoad(firstBetween) - distanceToEndOfRoad(position.segment));
}

float Route::distanceFromPositionToPosition(const Position& first, const Position& second) const {
    const double length = m_segments[second.segment].length;
    if (first.segment == second.segment) {
        return static_cast<float>(length * std::abs(first.fraction - second.fraction));
    }
    const double fractionCovered = second.segment < first.segment ? 1.0 - second.fraction : second.fraction;
    return static_cast<float>(distanceFromPositionToSegment(first, second.segment) + length * fractionCovered);
}

double Route::distanceFromPositionToManeuver(const Position& position) const {
    const Segment& segment = m_segments[position.segment];
    return segment.distanceToManeuver - metresInto(segment, position);
}

double Route::distanceFromPositionToWaypoint(const Position& position) const {
    const Segment& segment = m_segments[position.segment];
    return segment.distanceToWaypoint - metresInto(segment, position);
}

double Route::distanceFromPositionToDestination(const Position& position) const {
    const Segment& segment = m_segments[position.segment];
    return segment.distanceToDestination - metresInto(segment, position);
}

int Route::timeFromPositionToManeuver(const Position& position) const {
    const Segment& segment = m_segments[position.segment];
    return segment.timeToManeuver - secondsInto(segment, position);
}

int Route::timeFromPositionToWaypoint(const Position& position) const {
    const Segment& segment = m_segments[position.segment];
    return segment.timeToWaypoint - secondsInto(segment, position);
}

int Route::timeFromPositionToDestination(const Position& position) const {
    const Segment& segment = m_segments[position.segment];
    return segment.timeToDestination - secondsInto(segment, position);
}

float Route::projectPointOnToSegment(int segment, const GeoPoint& point) const {
    const GeoPoint& start = getSegmentStartPoint(segment);
    const GeoPoint& end = getSegmentEndPoint(segment);
    const double east = GeoMath::longitudeBeside(end.getLongitude(), start.getLongitude()) - start.getLongitude();
    const double north = end.getLatitude() - start.getLatitude();
    const double lengthSquared = east * east + north * north;
    if (lengthSquared == 0.0) {
        return 0.0f;
    }
    const double along =
        (GeoMath::longitudeBeside(point.getLongitude(), start.getLongitude()) - start.getLongitude()) * east +
        (point.getLatitude() - start.getLatitude()) * north;
    return static_cast<float>(along / lengthSquared);
}

void Route::snapToSegment(const GeoPoint& point, int segment, float headingDegrees, SnapToSegmentResults* results,
                          float mostFraction) const {
    const float fraction = std::clamp(projectPointOnToSegment(segment, point), 0.0f, mostFraction);
    results->fraction = fraction;
    results->point = getPoint({segment, fraction});
    results->distance = results->point.calcDistance(point);
    results->score = results->distance;
    // Where the search stops short of the place abreast of the point, as at either end of the segment, the point is
    // not beside the road there and the way that road runs tells nothing.
    if (headingDegrees >= 0 && fraction > 0 && fraction < mostFraction) {
        const float deviation = KTCore::Math::Float::angleDelta(headingDegrees, getSegmentHeading(segment));
        results->score = results->distance * std::abs(deviation) / kOppositeHeadingDegrees;
    }
}

double Route::snapTo(const GeoPoint& point, const Position* from, float headingDegrees, float rangeMetres,
                     Position* found, SnapToSegmentResults* results) const {
    const Position start = from ? *from : kStartOfRoad;
    if (!hasSegment(start.segment)) {
        return kNoSnapDistance;
    }
    // The range ends within a segment: what lies beyond it there, which can be a stretch of a later leg that comes
    // back past the point, is as far out of reach as the segments after it.
    const Position end = rangeMetres < 0 ? Position(m_segmentCount - 1, 1.0f) : getRelativePosition(start, rangeMetres);

    SnapToSegmentResults best;
    best.distance = kNoSnapDistance;
    best.score = kNoSnapDistance;
    for (int segment = start.segment; segment <= end.segment; ++segment) {
        SnapToSegmentResults candidate;
        snapToSegment(point, segment, headingDegrees, &candidate, segment == end.segment ? end.fraction : 1.0f);
        if (candidate.score < best.score - kSameScore) {
            best = candidate;
            if (found) {
                *found = {segment, best.fraction};
            }
            if (results) {
                *results = best;
            }
        }
    }
    return best.distance;
}

} // namespace KTNav
