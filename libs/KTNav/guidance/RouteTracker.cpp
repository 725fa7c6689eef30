#include "KTNav/guidance/RouteTracker.h"

#include "KTCore/math/Math.h"
#include "KTCore/system/Time.h"
#include "KTNav/geo/GeoMath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace KTNav {

namespace {

constexpr float kDrivingRerouteMetres = 50;
constexpr float kDrivingArrivalMetres = 30;
constexpr float kWalkingRerouteMetres = 15;
constexpr float kWalkingArrivalMetres = 15;
/// Lets a user who starts away from the road approach it without being rerouted.
constexpr float kApproachAllowance = 1.2f;

constexpr float kSearchMarginMetres = 50;
/// Fixes that come farther apart than this leave a gap in the signal, as in a tunnel or among tall buildings.
constexpr float kGapSeconds = 5;
constexpr float kMillisecondsPerSecond = 1000;
/// A road seldom runs more than this many times as far as the straight line between two places on it.
constexpr float kMostRoadPerStraightMetre = 2;
/// Above 1, so that the lead shrinks while the snapped position keeps up.
constexpr float kLeadCatchUp = 1.25f;
/// Halvings of a segment that find where it leaves a circle to well within a metre.
constexpr int kBisections = 16;

constexpr double kOffRouteMetres = 30;
constexpr double kOnRouteMetres = 15;
constexpr float kOnRouteDegrees = 30;

/// Places on the route whose distances from the fix differ by no more than this are told apart by a heading worked out
/// from earlier positions. It is wider than the two ways of a divided road lie apart and shorter than most streets
/// between two turns, so that such a heading, still pointing up the road before a turn, cannot pull the car past the
/// next one.
constexpr double kHeadingTieMetres = 10;
/// A car whose fix lies less than this from the last one stands or is moving off: the fixes of a standing car wander
/// about so far from one to the next.
constexpr float kStandingMetres = 6;
/// The share of its way that a car's place on the route must come forward for it to be following the route, rather
/// than crossing it or driving the other way beside it.
constexpr float kFollowingShare = 0.5f;
/// As far as a heading is worked out over from positions: so far from where it joined, a car shows which way it goes.
constexpr double kTrialMetres = 15;

constexpr float kNoAgreementDegrees = 90;
/// The heading agreement of a course that runs within 45 degrees of the way the fixes move: the receiver's error
/// turns the way between two fixes a second apart more than it turns the course it measures.
constexpr float kCourseAgreement = 0.5f;
/// A fix from which the way to its place on the route runs within this of the road there lies back along the road
/// rather than beside it.
constexpr float kAlongTheRoadDegrees = 45;
/// A change of heading from one segment of the route to the next of at least this is a turn; less is a bend of the
/// road, as a curve is drawn.
constexpr float kTurnDegrees = 45;
constexpr float kTurningWindowSeconds = 10;
/// So much recent turning excuses any error.
constexpr float kFullTurningDegrees = 65;
constexpr float kFastMetresPerSecond = 20;
/// The share of the error that is excused at that speed.
constexpr float kFastDiscount = 0.5f;
/// The error of a fix beside a straight road, where it is expected, as a share of its distance from the road.
constexpr double kBesideTheRoadShare = 2.0 / 3;

float degreesBetween(float first, float second) {
    return std::fabs(KTCore::Math::Float::angleDelta(first, second));
}

} // namespace

void RouteTracker::begin(Route* route, const Route::Position& start, bool isPedestrian) {
    m_info.m_route = route;
    m_info.m_maneuver.null();
    m_info.m_nextManeuver.null();
    setRoutePosition(start);
    m_info.m_snappedPosition = start;
    m_info.m_predictedPosition = start;
    // The lead distance stays: it holds the distance covered while the route was being calculated.
    m_info.m_snappedAdvance = 0;
    m_info.m_fixStep = 0;
    m_info.m_headingAgreement = 1;
    m_info.m_state = GuidanceInfo::State::OffRoute;
    m_hasJoined = false;
    m_movement = Movement::Strays;
    m_hasSnappedAFix = false;
    m_mayHaveGoneOn = false;
    m_trialJoinPoint = GeoPoint();
    m_movedFrom = GeoPoint();
    m_backMetres = 0;
    m_movedHeading = kNoHeading;
    m_takenUpAt = start;
    m_placedFrom = GeoPoint();
    m_info.m_offRouteDistance = 0;
    m_info.m_rerouteReference = kApproachAllowance * route->getOriginPoint().calcDistance(route->getFirstPoint());
    m_info.m_rerouteDistance = isPedestrian ? kWalkingRerouteMetres : kDrivingRerouteMetres;
    m_info.m_arrivalDistance = arrivalMetres(isPedestrian);
}

float RouteTracker::arrivalMetres(bool isPedestrian) {
    return isPedestrian ? kWalkingArrivalMetres : kDrivingArrivalMetres;
}

void RouteTracker::updatePositions(const Location& fix, SnapLimit limit) {
    updateMovement(fix);
    m_mayHaveGoneOn = m_mayHaveGoneOn || getDrivenBound(fix) >= kStandingMetres;
    // The first place found on a route comes forward from where the route was taken up, not from where the last fix
    // lay: a car crossing the route would seem to follow it.
    const Route::Position before = m_hasSnappedAFix ? m_info.m_snappedPosition : getPlaceOfLastFix();
    updateSnappedPosition(fix, limit);
    if (getDistanceFromRoute(fix) < kOnRouteMetres) {
        m_mayHaveGoneOn = false;
    }
    m_movement = getMovement(before);
    m_hasSnappedAFix = true;
    updatePredictedPosition(fix, limit);
    updateRouteState(fix);
    if (m_info.isOnRoute() && !fallsBackBehindATurn(limit)) {
        setRoutePosition(m_info.m_predictedPosition);
    }
}

/// Off the route the expected place falls back to where the car was found, which can lie behind the turn that the
/// route position had passed. Brought back on the route there, the car would have that turn ahead again, and hear it
/// once more; so guidance goes on from where it was, until the car comes past it. A fall back that stays before the
/// same turn is taken, or the car would be guided from farther along than it drives.
bool RouteTracker::fallsBackBehindATurn(SnapLimit limit) const {
    const Route::Position& to = m_info.m_predictedPosition;
    if (mayMove(m_info.m_routePosition, to, limit)) {
        return false;
    }
    const Route& route = *m_info.m_route;
    const Maneuver* ahead = route.getSegmentManeuver(m_info.m_routePosition.segment);
    const Maneuver* aheadThere = route.getSegmentManeuver(to.segment);
    return ahead && aheadThere && route.getManeuverIndex(aheadThere) < route.getManeuverIndex(ahead);
}

void RouteTracker::leaveRoute(const Location& fix) {
    m_info.m_state = GuidanceInfo::State::OffRoute;
    m_info.m_rerouteReference = getDistanceFromRoute(fix);
}

bool RouteTracker::checkReroute(const Location& fix) {
    if (!m_info.isOffRoute()) {
        m_info.m_offRouteDistance = 0;
        m_info.m_rerouteReference = 0;
        return false;
    }
    const float distance = getDistanceFromRoute(fix);
    if (distance < m_info.m_rerouteReference) {
        return false;
    }
    m_info.m_offRouteDistance += m_info.m_fixStep;
    m_info.m_rerouteReference = std::min(distance, m_info.m_rerouteReference + m_info.m_fixStep);
    return m_info.m_offRouteDistance > m_info.m_rerouteDistance;
}

void RouteTracker::updateMovement(const Location& fix) {
    const GeoPoint& previous = m_info.m_location.getPoint();
    m_info.m_fixStep = previous.calcDistance(fix.getPoint());
    if (fix.getSpeed() <= 0) {
        m_info.m_headingAgreement = 1;
        return;
    }
    const float difference = degreesBetween(GeoMath::calcHeading(previous, fix.getPoint()), fix.getHeading());
    m_info.m_headingAgreement = 1 - std::min(kNoAgreementDegrees, difference) / kNoAgreementDegrees;
}

void RouteTracker::updateSnappedPosition(const Location& fix, SnapLimit limit) {
    const Route& route = *m_info.m_route;
    const bool isNearby = limit == SnapLimit::Nearby;
    const Route::Position start = !isNearby ? kRouteStart : m_hasJoined ? m_info.m_snappedPosition : m_takenUpAt;
    float range = getSearchRange(isNearby ? m_info.m_snappedPosition : kRouteStart, fix, limit);
    const float reach = range;
    if (isNearby && !m_hasJoined) {
        range += route.distanceFromPositionToPosition(m_takenUpAt, m_info.m_snappedPosition);
    }
    Route::Position found = snap(fix, start, range);
    if (isNearby && !m_hasJoined && !fits(fix, found)) {
        found = findAcrossLoop(fix, start, range, reach, found);
    }
    if (isNearby && !fits(fix, found)) {
        found = findAfterGap(fix, start, range, found);
    }
    if (!mayMove(m_info.m_snappedPosition, found, limit) || isAgainstCourse(fix, found, limit) ||
        isFartherThanItsPlace(fix, found, limit)) {
        m_info.m_snappedAdvance = 0;
        return;
    }
    m_info.m_snappedAdvance = route.distanceFromPositionToPosition(m_info.m_snappedPosition, found);
    if (Route::comparePositions(found, m_info.m_snappedPosition) > 0) {
        m_placedFrom = fix.getPoint();
    }
    m_info.m_snappedPosition = found;
}

/// Where the route turns sharply back beside the way the car drives, a fix that strays towards the way back can lie so
/// much nearer it that the distances outweigh the course, and the car would be placed on the way back before it has
/// come to the turn. Its place could then come forward only once it had come round and by again, while the lead took
/// every step of the way there, and the catch-up would leave the expected place far ahead of the car long after. A
/// moving car is not on a road that runs against the course its receiver measures, so its place waits for a fix that
/// agrees, while the lead carries the expected place on. Before the car has joined the route its place is not held:
/// a place found wrongly goes with the next fix.
bool RouteTracker::isAgainstCourse(const Location& fix, const Route::Position& found, SnapLimit limit) const {
    if (limit != SnapLimit::Nearby || !m_hasJoined || fix.getSpeed() <= 0 || fix.isHeadingFromPositions()) {
        return false;
    }
    return degreesBetween(fix.getHeading(), m_info.m_route->getHeading(found)) > kNoAgreementDegrees;
}

/// The route's stretches are weighed by the way they run as well as by how near the fix lies abreast of them, and a
/// stretch that the fix lies off the end of by how near it is alone. Before a turn the car's fix is off the end of the
/// stretch beyond it, and where the route goes round a block or a few turns close together, a stretch out of them can
/// lie abreast of the fix and outweigh the road that the car is on: one far off that runs the car's way, or a nearer
/// one that runs across its course. Placed there, the car would be past turns it has yet to make, and hear none of
/// them. A place farther from the fix than the one the car has, that lies farther off than the receiver errs or on a
/// road that does not run its way, is no place it came to: its place waits, while the lead carries the expected place
/// on. But a car whose course has left the road at its place has made the turn ahead of it, however far off a
/// receiver among tall buildings puts its fixes: a place on the road beyond that turn, running its way, is where it
/// came to.
bool RouteTracker::isFartherThanItsPlace(const Location& fix, const Route::Position& found, SnapLimit limit) const {
    if (limit != SnapLimit::Nearby || !m_hasJoined || fix.getSpeed() <= 0 || fix.isHeadingFromPositions()) {
        return false;
    }
    const Route& route = *m_info.m_route;
    const double foundMetres = route.getPoint(found).calcDistance(fix.getPoint());
    const double placedMetres = getDistanceFromRoute(fix);
    if (foundMetres <= placedMetres) {
        return false;
    }
    const Maneuver* ahead = route.getSegmentManeuver(m_info.m_snappedPosition.segment);
    const Maneuver* aheadThere = route.getSegmentManeuver(found.segment);
    const bool hasTurned =
        ahead && aheadThere &&
        degreesBetween(fix.getHeading(), route.getHeading(m_info.m_snappedPosition)) >= kOnRouteDegrees &&
        route.getManeuverIndex(aheadThere) <= route.getManeuverIndex(ahead) + 1;
    const bool isBeyondTheError = !hasTurned && foundMetres - fix.getHorizontalAccuracy() > kOffRouteMetres &&
                                  foundMetres - placedMetres > kOnRouteMetres;
    const bool runsAcross = degreesBetween(fix.getHeading(), route.getHeading(found)) >= kOnRouteDegrees;
    return isBeyondTheError || runsAcross;
}

/// A new route may begin by going round a block to turn the car, which can take a shorter way and come onto the route
/// where it comes back, farther along than it has driven. A car not found within reach along the route is looked for
/// on as far as the route runs on within reach of where it was last placed, and no farther; but only a place there that
/// fits its measured course takes it on, so that a car that drives the loop stays on its start.
Route::Position RouteTracker::findAcrossLoop(const Location& fix, const Route::Position& start, float range,
                                             float reach, const Route::Position& found) const {
    if (fix.getSpeed() <= 0 || fix.isHeadingFromPositions()) {
        return found;
    }
    const Route& route = *m_info.m_route;
    const Route::Position& placed = m_info.m_snappedPosition;
    const float acrossRange = route.distanceFromPositionToPosition(m_takenUpAt, placed) + getRunWithin(placed, reach);
    if (acrossRange <= range) {
        return found;
    }
    const Route::Position across = snap(fix, start, acrossRange);
    return fits(fix, across) ? across : found;
}

/// After a gap in the signal the road that the car drove can run far longer than the straight line between its fixes:
/// round a loop it can come out beside where it went in, and round a corner its fix can lie nearest the road before
/// it, across its course. The search that a car which may have queued in the gap is held to would leave it there, its
/// place behind while the lead had carried the expected place on, and take it off its route. A car that comes out
/// moving is looked for on as far as it could have driven at the faster of its speeds on either side of the gap, at
/// the first place along the way where it may be: beside the road no farther off than a receiver errs, and running its
/// measured course. A car that queued short of a loop whose way out comes back beside the way in may have its fix
/// nearer the way out; the first such place keeps it before the turns it has yet to make. A car that truly left the
/// route is near none and is placed as before.
///
/// A car that drove on into the gap and stands where the signal comes back within the arrival distance of the end of
/// its route, where the route comes that near the end within as far as the car could have driven, has come to its
/// destination: it has no course to be placed by, and left where it was last seen, far behind its fix, it would be
/// taken off the route there and never arrive.
Route::Position RouteTracker::findAfterGap(const Location& fix, const Route::Position& start, float range,
                                           const Route::Position& found) const {
    const std::optional<float> seconds = getSecondsSinceLastFix(fix);
    if (!seconds || *seconds < kGapSeconds) {
        return found;
    }
    const Route& route = *m_info.m_route;
    const float fastest = std::max(m_info.m_location.getSpeed(), fix.getSpeed());
    const float reach = std::max(range, m_info.m_leadDistance + kSearchMarginMetres + fastest * *seconds);
    if (fix.getSpeed() == 0 && !fix.isHeadingFromPositions()) {
        return m_mayHaveGoneOn && isAtTheEndWithin(fix, start, reach) ? getRouteEnd() : found;
    }
    if (fix.getSpeed() <= 0 || fix.isHeadingFromPositions()) {
        return found;
    }
    const Route::Position end = route.getRelativePosition(start, reach);
    for (int segment = start.segment; segment <= end.segment; ++segment) {
        const float from = segment == start.segment ? start.fraction : 0.0f;
        const float to = segment == end.segment ? end.fraction : 1.0f;
        if (route.distanceFromSegmentToNext(segment) <= 0 || to < from) {
            continue;
        }
        const float along = std::clamp(route.projectPointOnToSegment(segment, fix.getPoint()), from, to);
        const Route::Position abreast{segment, along};
        if (mayBeAt(fix, abreast)) {
            return abreast;
        }
    }
    return found;
}

/// Whether a fix lies within the arrival distance of the end of the route, and a car coming on from a position by no
/// more than the reach comes that near the end along the route. A stop on the way is for the driver to leave out,
/// and a route that passes the car nearer than it comes to its end, as round a block back to a destination beside the
/// road before, leaves it there: it may stand in a queue beside the destination with the block yet to drive.
bool RouteTracker::isAtTheEndWithin(const Location& fix, const Route::Position& start, float reach) const {
    const Route& route = *m_info.m_route;
    const Maneuver* ahead = route.getSegmentManeuver(start.segment);
    const Maneuver* destination = route.getWaypointManeuver(route.getWaypointCount() - 1);
    if (!ahead || ahead->getWaypointIndex() != destination->getWaypointIndex()) {
        return false;
    }
    const double fromEndMetres = fix.getPoint().calcDistance(route.getLastPoint());
    const float toEndMetres = route.distanceFromPositionToPosition(start, getRouteEnd());
    if (fromEndMetres - std::max(0.0, fix.getHorizontalAccuracy()) > m_info.m_arrivalDistance ||
        toEndMetres - m_info.m_arrivalDistance > reach) {
        return false;
    }
    Route::Position nearest = start;
    route.snapTo(fix.getPoint(), &start, kNoHeading, toEndMetres, &nearest);
    return route.distanceFromPositionToPosition(nearest, getRouteEnd()) <= m_info.m_arrivalDistance;
}

Route::Position RouteTracker::getRouteEnd() const {
    return {m_info.m_route->getSegmentCount() - 1, 1.0f};
}

/// Whether a fix lies on the route at a place, going the way the route does there.
bool RouteTracker::fits(const Location& fix, const Route::Position& position) const {
    return liesAlong(fix, position, kOnRouteMetres);
}

/// Whether a fix lies beside the route at a place no farther off than a receiver errs, going the way it does there.
bool RouteTracker::mayBeAt(const Location& fix, const Route::Position& position) const {
    return liesAlong(fix, position, kOffRouteMetres);
}

bool RouteTracker::liesAlong(const Location& fix, const Route::Position& position, double withinMetres) const {
    const Route& route = *m_info.m_route;
    const double offRoadMetres = route.getPoint(position).calcDistance(fix.getPoint()) - fix.getHorizontalAccuracy();
    return offRoadMetres < withinMetres &&
           degreesBetween(fix.getHeading(), route.getHeading(position)) < kOnRouteDegrees;
}

/// A heading worked out from earlier positions only chooses between places that lie about as near the fix: the two
/// ways of a road driven out and back, or roads side by side.
Route::Position RouteTracker::snap(const Location& fix, const Route::Position& start, float range) const {
    const Route& route = *m_info.m_route;
    Route::Position headed = start;
    const double headedMetres = route.snapTo(fix.getPoint(), &start, fix.getHeading(), range, &headed);
    if (!fix.isHeadingFromPositions()) {
        return headed;
    }
    Route::Position nearest = start;
    const double nearestMetres = route.snapTo(fix.getPoint(), &start, kNoHeading, range, &nearest);
    return headedMetres <= nearestMetres + kHeadingTieMetres ? headed : nearest;
}

RouteTracker::Movement RouteTracker::getMovement(const Route::Position& from) const {
    if (m_info.m_fixStep < kStandingMetres) {
        return Movement::Stands;
    }
    const Route::Position& to = m_info.m_snappedPosition;
    if (Route::comparePositions(to, from) <= 0) {
        return Movement::Strays;
    }
    const bool isForward =
        m_info.m_route->distanceFromPositionToPosition(from, to) >= kFollowingShare * m_info.m_fixStep;
    return isForward ? Movement::Follows : Movement::Strays;
}

Route::Position RouteTracker::getPlaceOfLastFix() const {
    Route::Position found = m_takenUpAt;
    m_info.m_route->snapTo(m_info.m_location.getPoint(), &m_takenUpAt, kNoHeading, Route::kWholeRoute, &found);
    return found;
}

/// Off the route the expected place is where the car was found: one left where the lead had run it, ahead of a car
/// taken off the route with its fixes still on the road, would keep the error too large for it ever to come back, and
/// it would be given the same route again.
void RouteTracker::updatePredictedPosition(const Location& fix, SnapLimit limit) {
    const float lead = m_info.m_leadDistance + takeLeadStep(fix) - m_info.m_snappedAdvance * kLeadCatchUp;
    m_info.m_leadDistance = m_info.isOffRoute() ? 0 : std::max(0.0f, lead);
    const Route::Position candidate =
        m_info.m_route->getRelativePosition(m_info.m_snappedPosition, m_info.m_leadDistance);
    if (m_info.isOffRoute() || mayMove(m_info.m_predictedPosition, candidate, limit)) {
        m_info.m_predictedPosition = candidate;
    }
}

void RouteTracker::updateRouteState(const Location& fix) {
    const double error = getPositionError(fix);
    if (m_info.isOnRoute()) {
        if (isTrialJoinRefuted(fix)) {
            leaveRoute(fix);
            m_hasJoined = false;
        } else if (getExcusedError(error, fix) - fix.getHorizontalAccuracy() > kOffRouteMetres) {
            leaveRoute(fix);
        }
        return;
    }
    if (error - fix.getHorizontalAccuracy() < kOnRouteMetres && goesAlongRoute(fix)) {
        m_info.m_state = GuidanceInfo::State::OnRoute;
        m_hasJoined = true;
        const bool isOnTrial = fix.isHeadingFromPositions() && m_movement == Movement::Stands;
        m_trialJoinPoint = isOnTrial ? fix.getPoint() : GeoPoint();
        m_trialJoinPosition = m_info.m_snappedPosition;
    }
}

/// A lag explains a fix that has not yet come round a bend where the car was expected, but not one that drives away
/// from the route. A car that turns off where its route turns the other way leaves its place at the turn, while its
/// steps carry the expected place on round it; that turn would then excuse its error, and it would stay on the route,
/// guided along a road it never took, until its fix lay far beside the road at its place, and its new route would come
/// a long way down the wrong road, or not before the signal went. Its course, which runs the way its fixes move, runs
/// the way of no stretch of the route near it, nor turns from one to the next as a car on its way round one does.
/// A car whose course lags some seconds behind it through a sharp turn can meet this too, once its place is past the
/// corner; its fix then lies close to the road, so the error left unexcused does not take it off its route.
bool RouteTracker::runsOffTheRoute(const Location& fix) const {
    if (fix.getSpeed() <= 0 || fix.isHeadingFromPositions() || m_info.m_headingAgreement < kCourseAgreement) {
        return false;
    }
    const float fromPlaceMetres = getDistanceFromRoute(fix);
    const Route& route = *m_info.m_route;
    const Route::Position& placed = m_info.m_snappedPosition;
    // A fix that errs along the road can place the car past the turn it is coming to: the road before the turn, and
    // the road that this fix took its place on over, are as near the fix as its place.
    const float backMetres = std::max(fromPlaceMetres, m_info.m_snappedAdvance);
    const Route::Position from = route.getRelativePosition(placed, -backMetres);
    const Route::Position reach = route.getRelativePosition(placed, getSearchRange(placed, fix, SnapLimit::Nearby));
    const int last = std::max(reach.segment, m_info.m_predictedPosition.segment);
    float before = kNoHeading;
    for (int segment = from.segment; segment <= last; ++segment) {
        if (route.distanceFromSegmentToNext(segment) <= 0) {
            continue;
        }
        const float heading = route.getSegmentHeading(segment);
        if (degreesBetween(fix.getHeading(), heading) < kOnRouteDegrees ||
            (before != kNoHeading && isTurningBetween(fix.getHeading(), before, heading))) {
            return false;
        }
        before = heading;
    }
    return true;
}

/// Whether a course lies within the turn from one heading to the next, as a car's does on its way round.
bool RouteTracker::isTurningBetween(float course, float from, float to) {
    const float turn = KTCore::Math::Float::angleDelta(from, to);
    const float turned = KTCore::Math::Float::angleDelta(from, course);
    return turn >= 0 ? turned >= 0 && turned <= turn : turned <= 0 && turned >= turn;
}

/// A heading worked out from earlier positions may still point up the road driven before the last turn, so the way
/// the car's place on the route moves stands in for it. A car that stands shows no way at all: it joins on trial.
bool RouteTracker::goesAlongRoute(const Location& fix) const {
    if (fix.isHeadingFromPositions() && m_movement != Movement::Strays) {
        return true;
    }
    return degreesBetween(fix.getHeading(), m_info.m_route->getHeading(m_info.m_snappedPosition)) < kOnRouteDegrees;
}

/// Once a car that joined on trial has moved on from there, its place on the route must have come about as far
/// forward, or it is driving the other way beside the route. Either ends the trial.
bool RouteTracker::isTrialJoinRefuted(const Location& fix) {
    if (!m_trialJoinPoint.isValid()) {
        return false;
    }
    const double movedMetres = fix.getPoint().calcDistance(m_trialJoinPoint);
    if (movedMetres <= kTrialMetres) {
        return false;
    }
    m_trialJoinPoint = GeoPoint();
    const Route::Position& position = m_info.m_snappedPosition;
    const bool hasFollowed =
        Route::comparePositions(position, m_trialJoinPosition) > 0 &&
        m_info.m_route->distanceFromPositionToPosition(m_trialJoinPosition, position) >= kFollowingShare * movedMetres;
    return !hasFollowed;
}

void RouteTracker::setRoutePosition(const Route::Position& position) {
    m_info.m_routePosition = position;
    m_info.m_routePoint = m_info.m_route->getPoint(position);
    m_info.m_routeHeading = m_info.m_route->getHeading(position);
}

/// A car that stands where it was placed has gone no farther than its fixes wander: the margin for a moving car would
/// let a standing one be placed on a stretch of the route that comes back near it, past turns it has yet to make. A
/// standing car whose fix is not where it was placed, as when the signal comes back after a tunnel in a queue, keeps
/// the margin, or it would stay behind until it moved again; but only where it may have driven on unseen. One seen
/// standing since it was placed where its fix lay has gone nowhere, however far the receiver's error drifts, and the
/// margin would carry it past the turns just ahead of the start. A receiver that gives no course gives no speed either,
/// so that its car may be driving on.
float RouteTracker::getSearchRange(const Route::Position& start, const Location& fix, SnapLimit limit) const {
    if (limit == SnapLimit::Nearby) {
        const bool mayHaveGoneOn = m_mayHaveGoneOn || fix.isHeadingFromPositions();
        const bool standsWherePlaced =
            fix.getSpeed() == 0 && (!mayHaveGoneOn || getDistanceFromRoute(fix) < kOnRouteMetres);
        const float margin = standsWherePlaced ? 0 : kSearchMarginMetres;
        const float unplaced = standsWherePlaced ? 0 : getMovedSincePlaced(fix);
        return m_info.m_leadDistance + margin + std::max({m_info.m_fixStep, getDrivenBound(fix), unplaced});
    }
    const Route& route = *m_info.m_route;
    if (route.getWaypointManeuver(m_info.m_maneuver->getWaypointIndex())->isWaypoint()) {
        return std::max(0.0, route.distanceFromPositionToWaypoint(start));
    }
    return Route::kWholeRoute;
}

/// How far along the road the car can have gone since the last fix that guidance took, at that fix's speed. After a
/// gap in the signal, as through a tunnel, the road round the corners is longer than the straight line between the
/// two fixes. A car that waited in a queue there drove for less of the time, and looked for as far as it could have
/// driven it would be put where the route comes back past it: so no farther than a road runs on that straight line.
float RouteTracker::getDrivenBound(const Location& fix) const {
    const float drivenMetres = m_info.m_location.getSpeed() * getSecondsSinceLastFix(fix).value_or(0);
    return std::min(drivenMetres, kMostRoadPerStraightMetre * m_info.m_fixStep);
}

/// Only the receiver's fixes carry the time they were taken, 0 for none, on a count that wraps.
std::optional<float> RouteTracker::getSecondsSinceLastFix(const Location& fix) const {
    const Location& last = m_info.m_location;
    if (last.getTimestamp() == 0 || fix.getTimestamp() == 0) {
        return std::nullopt;
    }
    const int elapsedMs = KTCore::millisecondsBetween(last.getTimestamp(), fix.getTimestamp());
    if (elapsedMs <= 0) {
        return std::nullopt;
    }
    return static_cast<float>(elapsedMs) / kMillisecondsPerSecond;
}

/// The mean side of the triangle between the fix, its place on the route and the place where it was expected.
double RouteTracker::getPositionError(const Location& fix) const {
    constexpr double kSides = 3;
    const GeoPoint snapped = m_info.m_route->getPoint(m_info.m_snappedPosition);
    const GeoPoint predicted = m_info.m_route->getPoint(m_info.m_predictedPosition);
    const GeoPoint& actual = fix.getPoint();
    return (snapped.calcDistance(predicted) + snapped.calcDistance(actual) + predicted.calcDistance(actual)) / kSides;
}

/// A receiver lags after bends, when it wanders and at speed, so its error counts for less then. A lag explains why
/// the fix is not where it was expected along the road, but not a fix far beside the road: that distance is excused
/// only as much as on a straight road at the same speed, so that a car that goes straight on at a sharp bend leaves
/// the route.
double RouteTracker::getExcusedError(double error, const Location& fix) const {
    const float speed = fix.getSpeed();
    const float turning = runsOffTheRoute(fix) ? 0 : getRecentTurning(speed);
    const float straightness = 1 - std::min(kFullTurningDegrees, turning) / kFullTurningDegrees;
    const double lagging = error * straightness * m_info.m_headingAgreement;
    const double besideTheRoad = kBesideTheRoadShare * getDistanceFromRoute(fix);
    const float slowness = 1 - std::min(1.0f, speed / kFastMetresPerSecond) * kFastDiscount;
    return std::max(lagging, besideTheRoad) * slowness;
}

/// The degrees that the route has turned in the last seconds, the latest bends counting most.
float RouteTracker::getRecentTurning(float speed) const {
    const Route& route = *m_info.m_route;
    const Route::Position& position = m_info.m_predictedPosition;
    const double windowMetres = speed * kTurningWindowSeconds;
    double remainingMetres = windowMetres - route.distanceFromSegmentToNext(position.segment) * position.fraction;
    float heading = route.getHeading(position);
    float turning = 0;
    for (int segment = position.segment - 1; segment > 0 && remainingMetres > 0; --segment) {
        const float earlierHeading = route.getSegmentHeading(segment);
        turning += degreesBetween(heading, earlierHeading) * remainingMetres / windowMetres;
        heading = earlierHeading;
        remainingMetres -= route.distanceFromSegmentToNext(segment);
    }
    return turning;
}

/// Along the route, and back only while rerouting or before the user has joined the route.
bool RouteTracker::mayMove(const Route::Position& from, const Route::Position& to, SnapLimit limit) const {
    return limit == SnapLimit::CurrentLeg || !m_hasJoined || Route::comparePositions(to, from) > 0;
}

/// How far the user has come that the snapped position may not have caught up with. The fixes of a car that stands
/// among tall buildings wander tens of metres, which is no way along the route: counted, they would run the route
/// position past turns not yet made. Where a car stands after a gap in the signal is still looked for as far as its
/// fix has moved.
///
/// A creeping car's fixes wander farther from one to the next than it drives, each way in turn, and the snapped
/// position takes back only the part that went forward: the whole of each step would run the lead on ahead of the car
/// until the turns were announced early, and the error it makes would take the car off the route now and then, which
/// puts it back behind a turn that it was told of. So the step counts no farther than the receiver's speeds say the
/// car drove.
float RouteTracker::takeLeadStep(const Location& fix) {
    if (fix.getSpeed() > 0) {
        if (isAgainstRoute(fix)) {
            return 0;
        }
        const std::optional<float> seconds = getSecondsSinceLastFix(fix);
        if (!seconds) {
            return m_info.m_fixStep;
        }
        const float meanSpeed = (std::max(0.0f, m_info.m_location.getSpeed()) + fix.getSpeed()) / 2;
        return std::min(m_info.m_fixStep, meanSpeed * *seconds);
    }
    return fix.isHeadingFromPositions() ? takeStepFromPositions(fix) : 0;
}

/// A car that drives back along its road, turned round or backing up, comes no nearer the turns ahead: counted, its
/// steps would carry the expected place on to the next turn and call it while the car drives away from it. Its fix
/// lies back along the road from its place on the route, farther than the receiver errs, and its course runs against
/// the road there. A car whose place lags before a sharp turn has its course against the road too, but its fix mostly
/// lies ahead, round the turn; one that comes to the end of its route from beyond drives against the road's last
/// stretch beside it. Where the route comes back beside the road it went out by, a car round the turn whose place
/// still lags on the way out lies back along that road with its course against it, but on the way back: its steps
/// carry the search on until the way back abreast of it is within reach.
bool RouteTracker::isAgainstRoute(const Location& fix) const {
    if (!m_hasJoined) {
        return false;
    }
    const Route& route = *m_info.m_route;
    const float routeHeading = route.getHeading(m_info.m_snappedPosition);
    const GeoPoint placed = route.getPoint(m_info.m_snappedPosition);
    const bool liesBackAlongTheRoad =
        degreesBetween(GeoMath::calcHeading(fix.getPoint(), placed), routeHeading) < kAlongTheRoadDegrees &&
        placed.calcDistance(fix.getPoint()) > fix.getHorizontalAccuracy();
    return liesBackAlongTheRoad && degreesBetween(fix.getHeading(), routeHeading) > kNoAgreementDegrees &&
           !comesBackBeside(fix);
}

/// Whether a stretch of the route within the reach of the search for the car's place runs the car's way, towards its
/// fix and in line with it. The way back abreast of the car may lie beyond the reach, which only the car's steps carry
/// on, so a stretch counts as running on as far as the route goes on from it before it turns. A short jog of the
/// route that runs the car's way, no longer than a street is wide, is no way back: a car driving back past it is
/// abreast of it only as far as the receiver errs.
bool RouteTracker::comesBackBeside(const Location& fix) const {
    const Route& route = *m_info.m_route;
    const Route::Position& from = m_info.m_snappedPosition;
    const Route::Position end = route.getRelativePosition(from, getSearchRange(from, fix, SnapLimit::Nearby));
    for (int segment = from.segment; segment <= end.segment; ++segment) {
        const float heading = route.getSegmentHeading(segment);
        const GeoPoint& start = route.getSegmentStartPoint(segment);
        const float offTheRoad = degreesBetween(GeoMath::calcHeading(start, fix.getPoint()), heading);
        if (degreesBetween(fix.getHeading(), heading) >= kOnRouteDegrees || offTheRoad >= kNoAgreementDegrees) {
            continue;
        }
        const double offTheRoadRadians = GeoMath::degreesToRadians(offTheRoad);
        const double fromStartMetres = start.calcDistance(fix.getPoint());
        const double besideMetres = fromStartMetres * std::sin(offTheRoadRadians);
        const double alongMetres = fromStartMetres * std::cos(offTheRoadRadians);
        if (besideMetres - fix.getHorizontalAccuracy() < kOffRouteMetres &&
            alongMetres - fix.getHorizontalAccuracy() <= getRunOn(segment, alongMetres)) {
            return true;
        }
    }
    return false;
}

/// How far the route runs on from the start of a segment before it turns, round bends however far they take it,
/// looked at no farther than the distance that matters. A run to the end of the route has no turn beyond it to be
/// called early, and a receiver's error can put the arriving car past its end: it runs on without end.
double RouteTracker::getRunOn(int segment, double enoughMetres) const {
    const Route& route = *m_info.m_route;
    double runMetres = 0;
    for (int next = segment; runMetres <= enoughMetres; ++next) {
        if (next == route.getSegmentCount()) {
            return std::numeric_limits<double>::infinity();
        }
        if (next > segment &&
            degreesBetween(route.getSegmentHeading(next - 1), route.getSegmentHeading(next)) >= kTurnDegrees) {
            break;
        }
        runMetres += route.distanceFromSegmentToNext(next);
    }
    return runMetres;
}

/// A receiver that gives only positions never says whether the car moves. Its snapped position falls behind where
/// the car cuts the corners of turns that follow closely, and without a lead it stalls before them. So the way from
/// where the car was last seen to move counts once the fix lies farther from there than a standing car's fixes
/// wander: the steps of a slow car add up to that, those of a standing one do not. Only the share of it that runs
/// along the route where it would put the car counts, or fixes that drift off the road sideways would run the
/// expected place away from the snapped one. Among tall buildings the fixes of a standing car jump tens of metres,
/// each back across the one before, and with no speed the lead they would add never runs out: the expected place
/// would run on past the car until it left the route. A moving car's steps go on the way the last one went, or turn
/// only as the route turns where they bring the car, and its fix comes farther along the route than ever before; so
/// only a step that does both counts, and only as far as it takes the fix beyond the farthest that an earlier one
/// came, as the snapped position does. A slow U-turn on the route is a step right round that follows the road.
float RouteTracker::takeStepFromPositions(const Location& fix) {
    if (!m_movedFrom.isValid()) {
        m_movedFrom = m_info.m_location.isValid() ? m_info.m_location.getPoint() : fix.getPoint();
    }
    const float moved = m_movedFrom.calcDistance(fix.getPoint());
    if (moved < kStandingMetres) {
        return 0;
    }
    const Route& route = *m_info.m_route;
    const float heading = GeoMath::calcHeading(m_movedFrom, fix.getPoint());
    // Where the car would be had it gone the step along the route from where it was expected at the last fix. The
    // snapped position may have come there with this fix already, and the road one step beyond may run back the way
    // the car came.
    const float expectedAheadMetres = m_info.m_leadDistance + moved - m_info.m_snappedAdvance;
    const Route::Position expected = route.getRelativePosition(m_info.m_snappedPosition, expectedAheadMetres);
    const float routeHeading = route.getHeading(expected);
    const float againstRoute = KTCore::Math::Float::angleDelta(heading, routeHeading);
    const bool hasMoved = m_movedHeading != kNoHeading;
    const bool keepsItsWay = hasMoved && degreesBetween(heading, m_movedHeading) < kNoAgreementDegrees;
    // The way the road turns excuses a step that turns with it only where the fix lies on the road at the place the
    // car is expected: a standing car's wandering fix can carry that place past a turn ahead, but lies far from it.
    const bool turnsWithTheRoad = hasMoved && degreesBetween(againstRoute, m_movedAgainstRoute) < kNoAgreementDegrees &&
                                  route.getPoint(expected).calcDistance(fix.getPoint()) < kOnRouteMetres;
    const bool goesOn = keepsItsWay || turnsWithTheRoad;
    m_movedFrom = fix.getPoint();
    m_movedHeading = heading;
    m_movedAgainstRoute = againstRoute;
    const double alongShare = std::cos(GeoMath::degreesToRadians(degreesBetween(heading, routeHeading)));
    const float along = moved * static_cast<float>(alongShare);
    const float beyond = goesOn ? std::max(0.0f, along - m_backMetres) : 0;
    m_backMetres = std::max(0.0f, m_backMetres - along);
    return beyond;
}

/// A receiver that measures speed adds each step to the lead while the car's place on the route stands, so the search
/// reaches on with the car. One that gives only positions adds no more than the share of a step that runs the way the
/// route does where the car is expected: none for a car driving down a road that comes back beside the one it came
/// by, its fixes beside the road before the turns. Its place would stand there while the road where the fixes lie ran
/// on out of reach. So it is looked for as far on as its fix has come since its place last came forward.
float RouteTracker::getMovedSincePlaced(const Location& fix) const {
    if (!fix.isHeadingFromPositions() || !m_placedFrom.isValid()) {
        return 0;
    }
    return static_cast<float>(m_placedFrom.calcDistance(fix.getPoint()));
}

/// How far along the route from a position it runs before it first leaves the circle of the radius round that
/// position's point.
float RouteTracker::getRunWithin(const Route::Position& from, float radiusMetres) const {
    const Route& route = *m_info.m_route;
    const GeoPoint centre = route.getPoint(from);
    const auto isWithin = [&](const Route::Position& position) {
        return route.getPoint(position).calcDistance(centre) <= radiusMetres;
    };
    const int segmentCount = route.getSegmentCount();
    for (int segment = from.segment; segment < segmentCount; ++segment) {
        if (isWithin({segment, 1.0f})) {
            continue;
        }
        float within = segment == from.segment ? from.fraction : 0.0f;
        float beyond = 1.0f;
        for (int halving = 0; halving < kBisections; ++halving) {
            const float middle = (within + beyond) / 2;
            (isWithin({segment, middle}) ? within : beyond) = middle;
        }
        return route.distanceFromPositionToPosition(from, {segment, within});
    }
    return route.distanceFromPositionToPosition(from, {segmentCount - 1, 1.0f});
}

float RouteTracker::getDistanceFromRoute(const Location& fix) const {
    return m_info.m_route->getPoint(m_info.m_snappedPosition).calcDistance(fix.getPoint());
}

} // namespace KTNav
