#include "KTNav/guidance/FixFollower.h"

#include "KTCore/event/EventManager.h"
#include "KTCore/system/Time.h"
#include "KTNav/NavEvents.h"
#include "KTNav/geo/GeoMath.h"
#include "KTNav/guidance/GuidanceEngine.h"
#include "KTNav/guidance/GuidanceSettings.h"
#include "KTNav/guidance/TTSUtils.h"
#include "KTNav/location/LocationManager.h"
#include "KTNav/log/GuidanceLogFormat.h"

#include <algorithm>

namespace KTNav {

namespace {

using GuidanceSettings::getMetric;
using GuidanceSettings::hasFlag;
using Flag = GuidanceManager::Flag;
using Interruption = GuidanceEngine::Interruption;
using Metric = GuidanceManager::Metric;
using SnapLimit = RouteTracker::SnapLimit;
using State = GuidanceManager::State;

constexpr int kLostSignalMs = 15000;
constexpr float kSimulatedArrivalMetres = 15;
/// How far behind the car a receiver's fix can be, in seconds of driving.
constexpr float kLagSeconds = 2;
/// Slower than a car creeps in a queue.
constexpr float kStillMetresPerSecond = 1;
/// Longer than a car that moves off from a stop or waits to turn stands still, though shorter than a red light may
/// hold it.
constexpr int kParkedMs = 10000;

bool isAccurateEnough(const Location& fix) {
    return hasFlag(Flag::FlagManual) || fix.getAccuracy() >= Location::kAccuracyFair;
}

bool isFollowingRoute(State state) {
    return state == State::Guiding || state == State::Rerouting || state == State::AtWaypoint;
}

} // namespace

void FixFollower::setLocation(const Location& fix) {
    // Guidance sees a fix exactly as the log keeps it, so that a replay comes to the same decisions.
    const Location rounded = GuidanceLogFormat::roundToLogPrecision(fix);
    m_engine.recorder().record(&GuidanceLogWriter::writeLocation, &fix);

    if (!m_isWaitingForSignal || hasFlag(Flag::FlagPreflight)) {
        follow(rounded);
    } else if (LocationManager::hasUsableSignal()) {
        const Interruption interruption(m_engine);
        m_isWaitingForSignal = false;
        setLocation(fix);
        if (!interruption.happened()) {
            m_engine.speakOnDemand();
        }
    }
}

void FixFollower::placeOnNewRoute() {
    const Interruption interruption(m_engine);
    setLocation(*LocationManager::getActiveLocation());
    // Nothing feeds the snapped location off the route. Left on, it would hold the user's position still.
    if (!interruption.happened() && m_engine.info().isOffRoute()) {
        LocationManager::enableType(Location::Type::Snapped, false);
    }
}

void FixFollower::follow(const Location& fix) {
    switch (m_engine.getState()) {
    case State::Idle:
        break;
    case State::WaitingForSignal:
        calculateFrom(fix);
        break;
    case State::Calculating:
        followWhileCalculating(fix);
        break;
    case State::Guiding:
    case State::Rerouting:
    case State::AtWaypoint:
        if (checkSignal() && isAccurateEnough(fix)) {
            updateGuidance(fix);
        }
        break;
    }
}

void FixFollower::onSignalStrengthChanged() {
    if (!m_isWaitingForSignal && isFollowingRoute(m_engine.getState())) {
        checkSignal();
    }
}

void FixFollower::calculateFrom(const Location& fix) {
    if (LocationManager::hasUsableSignal()) {
        m_engine.info().m_location = fix;
        m_engine.calculator().setOrigin(fix.getPoint());
        m_engine.requester().beginRouteCalculation(false);
    }
}

void FixFollower::followWhileCalculating(const Location& fix) {
    if (isAccurateEnough(fix)) {
        GuidanceInfo& info = m_engine.info();
        info.m_leadDistance += info.m_location.getPoint().calcDistance(fix.getPoint());
        info.m_location = fix;
    }
}

/// Whether the signal is good enough to guide by. One that stays weak is reported as lost.
bool FixFollower::checkSignal() {
    if (hasFlag(Flag::FlagPreflight) || hasFlag(Flag::FlagManual) || LocationManager::hasUsableSignal()) {
        stopLostSignalTimer();
        return true;
    }
    if (!m_lostSignalTimer.isRunning()) {
        m_lostSignalTimer.startOnce(kLostSignalMs, [this] { onTimer_signal(); });
    }
    return false;
}

void FixFollower::onTimer_signal() {
    waitForSignal();
    if (!m_suppressesLostSignalPrompt) {
        m_engine.prompts().speak("prompt_you_have_lost_signal");
        m_engine.prompts().speak("prompt_clear_view_of_sky");
    }
}

void FixFollower::waitForSignal() {
    m_isWaitingForSignal = true;
    stopLostSignalTimer();
}

void FixFollower::updateGuidance(const Location& fix) {
    GuidanceInfo& info = m_engine.info();
    info.m_elapsedTime = m_engine.getElapsedSeconds();
    if (!info.getRoute() || !info.getManeuver() || hasFlag(Flag::FlagManual)) {
        return;
    }

    const Interruption interruption(m_engine);
    updatePositions(fix);
    if (interruption.happened()) {
        return;
    }
    info.m_location = fix;
    if (checkReroute(fix)) {
        m_strayedWithStopsLeft = getStopsLeft();
        m_engine.requester().reroute();
        return;
    }

    updateManeuver(fix);
    if (interruption.happened() || checkDestination(fix)) {
        return;
    }
    checkPedestrianWarning(fix);
    if (!interruption.happened()) {
        m_engine.updateGuidanceInfo();
    }
    if (!interruption.happened() && !info.isOffRoute()) {
        m_engine.triggers().checkTriggers(fix, info, m_engine.prompts().getLatencyMs());
    }
}

void FixFollower::updatePositions(const Location& fix) {
    if (m_engine.getState() == State::AtWaypoint) {
        return;
    }
    const Interruption interruption(m_engine);
    const GuidanceInfo& info = m_engine.info();
    const bool wasOnRoute = info.isOnRoute();
    const bool isRerouting = m_engine.getState() == State::Rerouting;
    m_engine.tracker().updatePositions(fix, isRerouting ? SnapLimit::CurrentLeg : SnapLimit::Nearby);

    const bool isOnRoute = info.isOnRoute();
    if (isOnRoute != wasOnRoute) {
        m_engine.recorder().record(&GuidanceLogWriter::writeInfoState, info.m_state);
    }
    // Before the snapped location is switched on, which announces whatever it holds.
    if (isOnRoute) {
        publishSnappedLocation(fix);
    }
    if (isOnRoute == wasOnRoute || interruption.happened()) {
        return;
    }
    LocationManager::enableType(Location::Type::Snapped, isOnRoute);
    if (isOnRoute && isRerouting && !interruption.happened()) {
        m_engine.calculator().cancel(false);
        m_engine.setState(State::Guiding);
    }
}

void FixFollower::publishSnappedLocation(const Location& fix) {
    Location snapped = fix;
    snapped.setPoint(m_engine.info().m_routePoint);
    snapped.setHeading(m_engine.info().m_routeHeading);
    LocationManager::setLocation(Location::Type::Snapped, snapped);
}

bool FixFollower::checkReroute(const Location& fix) {
    return m_engine.getState() == State::Guiding && m_engine.tracker().checkReroute(fix);
}

void FixFollower::updateManeuver(const Location& fix) {
    const GuidanceInfo& info = m_engine.info();
    if (m_engine.getState() == State::AtWaypoint) {
        // A standing receiver's fixes wander, some with a creeping speed: summed, they would seem a drive.
        if (fix.getSpeed() >= kStillMetresPerSecond) {
            m_engine.noteMoveWhileResting(fix);
        }
        if (hasDrivenOnFromWaypoint(fix)) {
            m_engine.continueFromWaypoint();
        }
        return;
    }
    Maneuver* ahead = info.getRoute()->getSegmentManeuver(info.getRoutePosition().segment);
    if (!ahead) {
        return;
    }
    if (!hasFlag(Flag::FlagStopAtWaypoints) || !hasComeToWaypoint(fix, *ahead)) {
        if (ahead != info.getManeuver()) {
            m_engine.setManeuver(ahead);
        }
    } else if (isAtWaypoint(fix, *ahead)) {
        restAtWaypoint(fix);
    }
}

/// Whether the route position has come as far as the stop that ends the current leg.
bool FixFollower::hasComeToWaypoint(const Location& fix, const Maneuver& ahead) const {
    const GuidanceInfo& info = m_engine.info();
    const Maneuver& current = *info.getManeuver();
    return isPastWaypoint(ahead) || (current.isWaypoint() && info.getRoute()->distanceFromPositionToWaypoint(
                                                                 info.getRoutePosition()) <= getArrivalDistance(fix));
}

bool FixFollower::isPastWaypoint(const Maneuver& ahead) const {
    return ahead.getWaypointIndex() > m_engine.info().getManeuver()->getWaypointIndex();
}

/// The route position can come to a stop that the car has yet to reach: it runs ahead by the lead, and a fix may be
/// placed on a stretch of the route that comes back past itself. Until the car is seen there, the stop stays ahead,
/// so that it is neither said to be reached nor passed over. A car that is seen where the route position puts it,
/// past the stop, has gone by it.
bool FixFollower::isAtWaypoint(const Location& fix, const Maneuver& ahead) const {
    const GuidanceInfo& info = m_engine.info();
    const Route& route = *info.getRoute();
    const GeoPoint& stop = route.getWaypointManeuver(info.getManeuver()->getWaypointIndex())->getPoint();
    return isNear(fix, stop) || (isPastWaypoint(ahead) && (isNear(fix, info.m_routePoint) || isFarPastWaypoint(fix)));
}

/// A receiver that places the car a steady way off beside the road never shows it near the stop nor near the route
/// position, yet the car is followed along the route all the same. Once the route position is past the stop by more
/// than it runs ahead of the car and a fix can lag, the car itself is placed beyond the stop and has gone by it,
/// wherever its fixes lie; the lead alone, which carries the route position past a stop that the car has yet to
/// reach, never comes so far.
bool FixFollower::isFarPastWaypoint(const Location& fix) const {
    const GuidanceInfo& info = m_engine.info();
    const Route& route = *info.getRoute();
    const double pastMetres = route.distanceFromPositionToPosition(getWaypointEnd(), info.getRoutePosition());
    return pastMetres > info.m_leadDistance + getReachMetres(fix);
}

/// Where on the route the stop that ends the current leg lies.
Route::Position FixFollower::getWaypointEnd() const {
    const GuidanceInfo& info = m_engine.info();
    const Maneuver& stop = *info.getRoute()->getWaypointManeuver(info.getManeuver()->getWaypointIndex());
    return Route::Position(stop.getRouteSegment() + stop.getRouteSegmentCount());
}

void FixFollower::restAtWaypoint(const Location& fix) {
    const Interruption interruption(m_engine);
    const GuidanceInfo& info = m_engine.info();
    Maneuver* stop = info.getRoute()->getWaypointManeuver(info.getManeuver()->getWaypointIndex());
    if (stop != info.getManeuver()) {
        m_engine.setManeuver(stop);
    }
    if (!interruption.happened()) {
        m_engine.tracker().leaveRoute(fix);
        LocationManager::enableType(Location::Type::Snapped, false);
    }
    if (!interruption.happened()) {
        m_engine.prompts().speak(TTSUtils::arrivalToString(stop));
    }
    if (!interruption.happened()) {
        m_engine.speakContinuePrompt();
        m_engine.setState(State::AtWaypoint);
    }
}

/// A driver who goes through a stop at speed, or drives off from it without a word, cannot be asked to say so: the car
/// has gone on once it is seen driving along the leg after the stop, farther along it and farther from the stop than
/// a car that strays from a route drives before it is given a new one. A car that stands, or moves about a car park
/// beside the stop, rests, and so does one that guidance found near the stop while it had yet to come there, though
/// the way on may come back along the road that the car still drives up to the stop.
bool FixFollower::hasDrivenOnFromWaypoint(const Location& fix) const {
    const GuidanceInfo& info = m_engine.info();
    const Route& route = *info.getRoute();
    const Route::Position atStop = getWaypointEnd();
    const Route::Position wayOn = m_engine.placeOnWayOnFromWaypoint(fix);
    return fix.getPoint().calcDistance(route.getPoint(atStop)) > info.m_rerouteDistance &&
           route.distanceFromPositionToPosition(atStop, wayOn) > info.m_rerouteDistance &&
           m_engine.tracker().fits(fix, wayOn);
}

/// A car within the arrival distance along the route has arrived even where a turn lies between it and the
/// destination, as when the last turn comes just before the door; it must only have no stop left to make on the way.
bool FixFollower::checkDestination(const Location& fix) {
    const GuidanceInfo& info = m_engine.info();
    const Route& route = *info.getRoute();
    const Maneuver* destination = route.getWaypointManeuver(route.getWaypointCount() - 1);
    if (!destination->isDestination()) {
        return false;
    }
    const bool isOnLastLeg = info.getManeuver()->getWaypointIndex() == destination->getWaypointIndex();
    const bool hasArrived =
        isOnLastLeg ? route.distanceFromPositionToDestination(info.getRoutePosition()) <= getArrivalDistance(fix) &&
                          isNear(fix, route.getLastPoint())
                    : hasParkedAtDestinationFirst(fix);
    if (!hasArrived) {
        return false;
    }
    m_engine.leaveOutStopsBefore(destination->getWaypointIndex());
    m_engine.prompts().speak(TTSUtils::arrivalToString(destination));
    m_engine.stopGuidance(GuidanceManager::EndReason::Arrived);
    return true;
}

/// A car that leaves its route on the way to a stop and parks on the destination has come where the journey ends, and
/// the stops it left out are not to be made after all. One that keeps to a route that leads past the destination on
/// the way to a stop is still on its way there, though it waits at a light or in a queue beside the destination: only
/// the driver can say that the stop is not to be made. A car that rests at a stop goes on from there first, and one
/// that has yet to drive away from where a round trip ends is only setting out.
bool FixFollower::hasParkedAtDestinationFirst(const Location& fix) {
    const GuidanceInfo& info = m_engine.info();
    const double destinationMetres = fix.getPoint().calcDistance(info.getRoute()->getLastPoint());
    m_hasLeftDestination = m_hasLeftDestination || destinationMetres > getReachMetres(fix) + info.m_rerouteDistance;
    const bool isStill = m_engine.tracker().isStanding() && fix.getSpeed() < kStillMetresPerSecond;
    if (!m_hasLeftDestination || m_strayedWithStopsLeft != getStopsLeft() || m_engine.getState() == State::AtWaypoint ||
        !isStill || destinationMetres > getReachMetres(fix)) {
        m_stillAtDestinationSinceMs = 0;
        return false;
    }
    if (m_stillAtDestinationSinceMs == 0) {
        m_stillAtDestinationSinceMs = KTCore::currentTimeMilliseconds();
    }
    return KTCore::millisecondsSince(m_stillAtDestinationSinceMs) >= kParkedMs;
}

/// Counted from the end of the route, so that a new route to the same stops counts alike.
int FixFollower::getStopsLeft() const {
    const GuidanceInfo& info = m_engine.info();
    return info.getRoute()->getWaypointCount() - info.getManeuver()->getWaypointIndex();
}

void FixFollower::checkPedestrianWarning(const Location& fix) {
    const float fixesNeeded = getMetric(Metric::PedestrianSpeedCount);
    if (!hasFlag(Flag::FlagPedestrianWarning) || fixesNeeded == 0 || !m_engine.isPedestrian()) {
        return;
    }
    if (GeoMath::metersPerSecondToMilesPerHour(fix.getSpeed()) <= getMetric(Metric::PedestrianSpeed)) {
        m_fastPedestrianFixes = 0;
    } else if (static_cast<float>(++m_fastPedestrianFixes) >= fixesNeeded) {
        m_engine.recorder().record(&GuidanceLogWriter::writePedestrianSpeedWarning);
        KTCore::EventManager::broadcastEvent(EVENT_PEDESTRIAN_SPEED_WARNING);
    }
}

/// The route position runs ahead of a lagging receiver by the lead distance, but a receiver lags by seconds, not by
/// however far the car has driven away from the route since it was last near it, nor by the stretch of a route that
/// comes back past itself on which a fix was placed: a car farther from a stop or the end of the route than that lag
/// is elsewhere, on a road beside the route or on the way there.
bool FixFollower::isNear(const Location& fix, const GeoPoint& place) const {
    return fix.getPoint().calcDistance(place) <= getReachMetres(fix);
}

/// How far from a place a car that is there may be seen: the arrival distance, the receiver's lag and its error.
double FixFollower::getReachMetres(const Location& fix) const {
    const double lagMetres =
        std::min<double>(m_engine.info().m_leadDistance, std::max(0.0f, fix.getSpeed()) * kLagSeconds);
    return getArrivalDistance(fix) + lagMetres + std::max(0.0, fix.getHorizontalAccuracy());
}

float FixFollower::getArrivalDistance(const Location& fix) const {
    return fix.isSimulated() ? kSimulatedArrivalMetres : m_engine.info().m_arrivalDistance;
}

} // namespace KTNav
