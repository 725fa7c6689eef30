#include "KTNav/guidance/GuidanceEngine.h"

#include "KTAudio/AudioManager.h"
#include "KTCore/Errors.h"
#include "KTCore/event/EventManager.h"
#include "KTCore/system/Platform.h"
#include "KTCore/system/Time.h"
#include "KTNav/NavEvents.h"
#include "KTNav/guidance/GuidanceSettings.h"
#include "KTNav/guidance/TTSUtils.h"
#include "KTNav/location/LocationManager.h"
#include "KTNetwork/NetworkManager.h"

#include <algorithm>

namespace KTNav {

namespace {

using GuidanceSettings::hasFlag;
using KTCore::EventManager;
using KTCore::ObjectRef;
using Flag = GuidanceManager::Flag;

/// From this far away, a stored route is calculated anew.
constexpr double kResumeLimitMetres = 80;
/// The first point twice, and one more.
constexpr int kFewestRoutePoints = 3;
/// The departure and the destination.
constexpr int kFewestManeuvers = 2;
/// How far along the road a car that goes on from a stop may have gone since it rested there: the receiver's error,
/// and a road that winds by half again its straight distance from the stop.
constexpr double kRestingReachMetres = 50;
constexpr double kWindingShare = 1.5;
constexpr int kOnDemandLatencyMs = 1;

bool canBeFollowed(const Route& route) {
    return route.getGeometry().getPointCount() >= kFewestRoutePoints && route.getManeuverCount() >= kFewestManeuvers;
}

} // namespace

GuidanceEngine::GuidanceEngine(KTCore::Config* config) {
    setConfig(config);
    m_events.on(KTNetwork::EVENT_REACHABILITY_CHANGED, [this](long reachability, long) {
        m_recorder.record(&GuidanceLogWriter::writeReachability, static_cast<KTNetwork::Reachability>(reachability));
        m_requester.onReachabilityChanged();
    });
    m_events.on(EVENT_SIGNAL_STRENGTH_CHANGED, [this](long bars, long) {
        m_follower.onSignalStrengthChanged();
        m_requester.onSignalStrengthChanged(static_cast<int>(bars));
    });
    m_events.on(KTAudio::EVENT_VOICE_CHANGED, [this] { updateVoiceFlags(); });
}

GuidanceEngine::~GuidanceEngine() {
    m_events.clear();
    GuidanceSettings::reset();
}

void GuidanceEngine::setConfig(KTCore::Config* config) {
    m_config = config ? ObjectRef<KTCore::Config>(config) : KTCore::makeRef<KTCore::Config>();
    GuidanceSettings::read(*m_config);
    updateVoiceFlags();
}

void GuidanceEngine::updateVoiceFlags() {
    GuidanceSettings::readVoiceFlags(*m_config);
}

int GuidanceEngine::startGuidance(unsigned int flags, const char* sessionId) {
    const int result = initGuidance(flags, sessionId);
    if (result == KTCore::ERROR_NONE && m_hasSession) {
        m_requester.beginRouteCalculation(true);
    }
    return result;
}

int GuidanceEngine::startGuidance(Route* route, unsigned int flags, const char* sessionId) {
    if (!route) {
        return KTCore::ERROR_NO_ROUTE;
    }
    // It may be the route of the session that is about to end.
    const ObjectRef<Route> keptRoute(route);
    int result = takeRequestFrom(*route);
    if (result == KTCore::ERROR_NONE) {
        result = initGuidance(flags, sessionId);
    }
    if (result == KTCore::ERROR_NONE && m_hasSession) {
        resumeRoute(route);
    }
    return result;
}

int GuidanceEngine::takeRequestFrom(const Route& route) {
    if (const int error = m_calculator.setContext(route.getContextType())) {
        return error;
    }
    m_calculator.clearWaypoints();
    m_calculator.setOptions(route.getOptions());
    m_calculator.setOrigin(route.getOriginPoint());
    if (route.getWaypointCount() > 0) {
        m_calculator.addWaypoint(route.getDestination().getAddress());
    }
    return KTCore::ERROR_NONE;
}

void GuidanceEngine::resumeRoute(Route* route) {
    if (hasFlag(Flag::FlagManual)) {
        setRoute(route);
        return;
    }
    const Location& here = *LocationManager::getActiveLocation();
    const float heading = here.getSpeed() > 0 ? here.getHeading() : kNoHeading;
    Route::Position position = kRouteStart;
    if (route->snapTo(here.getPoint(), nullptr, heading, Route::kWholeRoute, &position) < kResumeLimitMetres) {
        setRoute(route, position);
        return;
    }
    // A stored route begins after the stops that the car has passed or rested at, so all of its stops are still
    // ahead, though the way home of a round trip may pass nearer the car than the way out.
    takeStopsFrom(*route);
    m_calculator.setOrigin(here.getPoint());
    m_requester.beginRouteCalculation(true);
}

int GuidanceEngine::initGuidance(unsigned int flags, const char* sessionId) {
    // A trip that starts at its destination has no route, yet it is made: it arrives at once.
    if (const int error = m_calculator.validate();
        error != KTCore::ERROR_NONE && (error != KTCore::ERROR_NO_ROUTE || !m_requester.startsAtDestination())) {
        return error;
    }
    m_sessionId = sessionId && *sessionId ? KTCore::String(sessionId) : KTCore::createUUID();
    stopGuidance(EndReason::Stopped);

    m_hasSession = true;
    m_sessionStart = KTCore::DateTime::getCurrent();
    m_follower.beginSession();
    GuidanceSettings::setSessionFlags(flags);
    m_info.m_location = *LocationManager::getActiveLocation();
    m_info.m_leadDistance = 0;
    // What is said from now on belongs to this session, and one that goes on under the same identifier appends to
    // the same file.
    m_recorder.endPromptTail();
    if (hasFlag(Flag::FlagLog)) {
        m_recorder.logBegin(m_sessionId.c_str(), m_calculator);
    }
    EventManager::broadcastEvent(EVENT_GUIDANCE_BEGIN, hasFlag(Flag::FlagManual));
    return KTCore::ERROR_NONE;
}

void GuidanceEngine::stopGuidance(EndReason reason, int error) {
    if (!m_hasSession) {
        return;
    }
    m_hasSession = false;
    ++m_epoch;
    if (reason == EndReason::Stopped) {
        m_prompts.silence();
    }
    m_calculator.cancel(true);
    m_triggers.clear();
    m_info.m_maneuver.null();
    m_info.m_nextManeuver.null();
    m_info.m_route.null();
    m_passedStops = 0;
    m_follower.stopWaitingForSignal();
    m_follower.stopLostSignalTimer();
    m_recorder.record(&GuidanceLogWriter::writeEnd, reason, error);
    m_recorder.logEnd(m_prompts.isPromptActive());
    LocationManager::enableType(Location::Type::Snapped, false);
    setState(State::Idle);
    EventManager::broadcastEvent(EVENT_GUIDANCE_END, static_cast<long>(reason), error);
}

int GuidanceEngine::getElapsedSeconds() const {
    return KTCore::DateTime::getCurrent().getAbsoluteTime() - m_sessionStart.getAbsoluteTime();
}

void GuidanceEngine::setState(State state) {
    if (state == m_state) {
        return;
    }
    const State oldState = std::exchange(m_state, state);
    if (state == State::AtWaypoint) {
        m_drivenWhileRestingMetres = 0;
        m_lastRestingPoint = m_info.m_location.getPoint();
    }
    if (state == State::AtWaypoint && m_info.getManeuver()) {
        countPassedStops(m_info.getManeuver()->getWaypointIndex() + 1);
    }
    m_recorder.record(&GuidanceLogWriter::writeState, state);
    stopTimersOf(oldState);
    EventManager::broadcastEvent(EVENT_GUIDANCE_STATE_CHANGED, static_cast<long>(state), static_cast<long>(oldState));
}

/// A weak signal at a stop is still timed after the journey goes on from there.
void GuidanceEngine::stopTimersOf(State left) {
    switch (left) {
    case State::WaitingForSignal:
        m_requester.stopSignalWait();
        break;
    case State::Guiding:
        m_follower.stopLostSignalTimer();
        break;
    case State::Rerouting:
        m_follower.stopLostSignalTimer();
        m_requester.stopRetry();
        break;
    case State::Idle:
    case State::Calculating:
    case State::AtWaypoint:
        break;
    }
}

bool GuidanceEngine::isPedestrian() const {
    return m_state != State::Idle && m_calculator.getType() == Route::Type::Pedestrian;
}

void GuidanceEngine::setRoute(Route* route, const Route::Position& start) {
    if (!canBeFollowed(*route)) {
        stopGuidance(EndReason::Error, KTCore::ERROR_NO_ROUTE);
        return;
    }
    ++m_epoch;
    m_passedStops = 0;
    const Interruption interruption(*this);
    const bool isManual = hasFlag(Flag::FlagManual);
    const bool wasRerouting = m_state == State::Rerouting;

    takeStopsFrom(*route);
    m_recorder.record(&GuidanceLogWriter::writeRoute, route);
    setState(State::Guiding);
    if (interruption.happened()) {
        return;
    }

    m_tracker.begin(route, start, isPedestrian());
    EventManager::broadcastEvent(EVENT_ROUTE_CHANGED, KTCore::toParam(route), wasRerouting);
    if (!interruption.happened() && !isManual && !wasRerouting) {
        announceFirstRoute();
    }
    if (interruption.happened()) {
        return;
    }

    Maneuver* ahead = route->getSegmentManeuver(start.segment);
    setManeuver(isManual || !ahead ? route->getManeuver(0) : ahead);
    if (!interruption.happened()) {
        updateGuidanceInfo();
    }
    if (!interruption.happened()) {
        m_follower.placeOnNewRoute();
    }
}

void GuidanceEngine::takeStopsFrom(const Route& route, int first) {
    m_calculator.clearWaypoints();
    for (int index = first; index < route.getWaypointCount(); ++index) {
        m_calculator.addWaypoint(route.getWaypoint(index).getAddress());
    }
}

void GuidanceEngine::announceFirstRoute() {
    m_prompts.speak("prompt_proceed_to_route");
    if (!hasFlag(Flag::FlagPreflight) && !LocationManager::hasUsableSignal()) {
        m_prompts.speak("prompt_live_guidance_will_start");
        m_prompts.speak("prompt_clear_view_of_sky");
        m_follower.waitForSignal();
    }
}

void GuidanceEngine::setManeuver(Maneuver* maneuver) {
    const Interruption interruption(*this);
    const ObjectRef<Route> route = m_info.m_route;
    const bool isManual = hasFlag(Flag::FlagManual);
    const bool changesWaypoint =
        m_info.m_maneuver.isNull() || m_info.m_maneuver->getWaypointIndex() != maneuver->getWaypointIndex();

    m_recorder.record(&GuidanceLogWriter::writeManeuverChange, m_info.getRoute(), maneuver);
    m_info.m_maneuver = maneuver;
    m_info.m_nextManeuver = route->getNextManeuver(maneuver);
    if (!isManual) {
        m_triggers.buildTriggers(*maneuver, isPedestrian());
    }

    EventManager::broadcastEvent(EVENT_MANEUVER_CHANGED, KTCore::toParam(maneuver));
    if (changesWaypoint && !interruption.happened()) {
        EventManager::broadcastEvent(EVENT_WAYPOINT_CHANGED, KTCore::toParam(&route->getWaypoint(maneuver)));
    }
    if (isManual && !interruption.happened()) {
        updateGuidanceInfo();
    }
}

void GuidanceEngine::updateGuidanceInfo() {
    const Route& route = *m_info.m_route;
    const Route::Position position = hasFlag(Flag::FlagManual) ? getManualPosition() : m_info.m_routePosition;
    m_info.m_timestampMs = KTCore::currentTimeMilliseconds();
    m_info.m_distanceToManeuver = route.distanceFromPositionToManeuver(position);
    m_info.m_distanceToWaypoint = route.distanceFromPositionToWaypoint(position);
    m_info.m_distanceToDestination = route.distanceFromPositionToDestination(position);
    m_info.m_timeToManeuver = route.timeFromPositionToManeuver(position);
    m_info.m_timeToWaypoint = route.timeFromPositionToWaypoint(position);
    m_info.m_timeToDestination = route.timeFromPositionToDestination(position);
    leaveOutPassedStops();
    EventManager::broadcastEvent(EVENT_GUIDANCE_INFO_UPDATED, KTCore::toParam(&m_info));
}

/// A stop whose leg lies behind the car has been passed: a new route must not lead back to it. The car is past it once
/// both the place where its own fix lies on the route and the maneuver that guidance follows are. The route position
/// runs ahead of the fix by the lead, round a corner and past a stop there while the car may yet drive straight on;
/// a trip that rests at its stops follows the leg to each until it goes on from there. A car that drives straight on
/// through a stop where the route turns stays placed at the corner, yet it has come as near the stop as one that
/// arrives. Stepping through the list by hand passes nothing.
void GuidanceEngine::leaveOutPassedStops() {
    const Route& route = *m_info.m_route;
    const Maneuver* followed = m_info.getManeuver();
    const Maneuver* placed = route.getSegmentManeuver(m_info.m_snappedPosition.segment);
    if (hasFlag(Flag::FlagManual) || !followed || !placed) {
        return;
    }
    const bool isPlacedAtStop =
        route.distanceFromPositionToWaypoint(m_info.m_snappedPosition) <= m_info.m_arrivalDistance;
    const int placedAhead = placed->getWaypointIndex() + (isPlacedAtStop ? 1 : 0);
    leaveOutStopsBefore(std::min(followed->getWaypointIndex(), placedAhead));
}

void GuidanceEngine::leaveOutStopsBefore(int firstAhead) {
    countPassedStops(firstAhead);
    if (m_info.m_route->getWaypointCount() - firstAhead < m_calculator.getWaypoints().getCount()) {
        takeStopsFrom(*m_info.m_route, firstAhead);
    }
}

/// A stop once passed stays passed, though the place on the route may fall back a little behind it.
void GuidanceEngine::countPassedStops(int firstAhead) {
    m_passedStops = std::max(m_passedStops, firstAhead);
}

/// The start of the current maneuver's leg. One that has no leg of its own stands at the start of the next.
Route::Position GuidanceEngine::getManualPosition() const {
    const Maneuver* current = m_info.getManeuver();
    const Maneuver* leg = current->isImmediateCompound() ? current->getNext() : current;
    const int segmentCount = m_info.m_route->getSegmentCount();
    if (!leg || leg->getRouteSegment() >= segmentCount) {
        return {segmentCount - 1, 1};
    }
    return {leg->getRouteSegment(), 0};
}

int GuidanceEngine::setManeuver(int index) {
    const Route* route = m_info.getRoute();
    if (!hasFlag(Flag::FlagManual) || !route || index < 0 || index >= route->getManeuverCount()) {
        return GuidanceManager::kNoSuchManeuver;
    }
    setManeuver(route->getManeuver(index));
    return KTCore::ERROR_NONE;
}

int GuidanceEngine::stepManeuver(int steps) {
    if (!hasFlag(Flag::FlagManual)) {
        return GuidanceManager::kNotManual;
    }
    const Maneuver* current = m_info.getManeuver();
    return setManeuver(current ? m_info.m_route->getManeuverIndex(current) + steps : 0);
}

void GuidanceEngine::continueFromWaypoint() {
    const Route* route = m_info.getRoute();
    const Route::Position position = placeOnWayOnFromWaypoint(m_info.m_location);
    ObjectRef<Route> rest;
    if (const Maneuver* ahead = route->getSegmentManeuver(position.segment)) {
        rest.consume(Route::createSubRoute(route, route->getManeuverIndex(ahead) - 1, Route::kLastManeuver));
    }
    if (rest.isNull()) {
        stopGuidance(EndReason::Error, KTCore::ERROR_NO_ROUTE);
        return;
    }
    setRoute(rest);
}

/// The car goes on from near where it rested. A route that comes back past the stop later, round a block to the next
/// stop or after a U-turn, must not be taken up there: that would leave out what lies in between. A car that drives
/// that way round from the stop, without a word, comes back near it with the road it drove behind it: it is looked for
/// as far along as it has driven, or it would be put back at the start of the way on, and rest there until told to go
/// on.
Route::Position GuidanceEngine::placeOnWayOnFromWaypoint(const Location& here) const {
    const Route* route = m_info.getRoute();
    const Maneuver* afterStop = m_info.m_maneuver->getNext();
    const Route::Position start = afterStop ? Route::Position(afterStop->getRouteSegment()) : m_info.m_routePosition;
    float rangeMetres = Route::kWholeRoute;
    if (afterStop) {
        const double reachMetres =
            kRestingReachMetres +
            std::max(kWindingShare * here.getPoint().calcDistance(route->getPoint(start)), m_drivenWhileRestingMetres);
        rangeMetres =
            static_cast<float>(std::min(reachMetres, std::max(0.0, route->distanceFromPositionToWaypoint(start))));
    }
    Route::Position position = start;
    route->snapTo(here.getPoint(), &start, here.getHeading(), rangeMetres, &position);
    return position;
}

void GuidanceEngine::noteMoveWhileResting(const Location& fix) {
    if (m_lastRestingPoint.isValid()) {
        m_drivenWhileRestingMetres += m_lastRestingPoint.calcDistance(fix.getPoint());
    }
    m_lastRestingPoint = fix.getPoint();
}

void GuidanceEngine::speakOnDemand() {
    const Maneuver* maneuver = m_info.getManeuver();
    if (m_prompts.isPromptActive() || (maneuver && maneuver->isDepart())) {
        return;
    }
    if (!maneuver) {
        m_prompts.speak("ondemand_noguidance");
        return;
    }
    if (m_state == State::AtWaypoint) {
        speakContinuePrompt();
        return;
    }
    if (const ObjectRef<Trigger> lastTrigger = m_triggers.getLastTrigger(); !lastTrigger.isNull()) {
        lastTrigger->execute(&m_info);
        return;
    }
    const TurnTrigger turn;
    const bool isTurn = !maneuver->isContinue() && !maneuver->isStop();
    if (isTurn && turn.check(maneuver, &m_info.m_location, &m_info, kOnDemandLatencyMs)) {
        turn.execute(&m_info);
        return;
    }
    m_prompts.speak(TTSUtils::makePhrase("ondemand", TTSUtils::metresToString(m_info.getDistanceToManeuver(), false),
                                         TTSUtils::maneuverToString(maneuver, true, false),
                                         TTSUtils::currentStreetToString()));
}

void GuidanceEngine::speakContinuePrompt() {
    const int nextStop = m_info.m_maneuver->getWaypointIndex() + 1;
    const bool isDestinationNext = nextStop + 1 >= m_info.m_route->getWaypointCount();
    m_prompts.speak(isDestinationNext ? "prompt_to_continue_dest" : "prompt_to_continue_stop");
}

} // namespace KTNav
