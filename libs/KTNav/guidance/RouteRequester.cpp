#include "KTNav/guidance/RouteRequester.h"

#include "KTCore/Errors.h"
#include "KTCore/event/EventManager.h"
#include "KTCore/math/Math.h"
#include "KTCore/system/Console.h"
#include "KTNav/KTNav.h"
#include "KTNav/NavEvents.h"
#include "KTNav/guidance/GuidanceEngine.h"
#include "KTNav/guidance/GuidanceSettings.h"
#include "KTNav/guidance/RouteTracker.h"
#include "KTNav/guidance/TTSUtils.h"
#include "KTNav/location/Location.h"
#include "KTNav/location/LocationManager.h"
#include "KTNav/location/SnapContext.h"
#include "KTNetwork/NetworkManager.h"

#include <cmath>
#include <optional>

namespace KTNav {

namespace {

using GuidanceSettings::hasFlag;
using KTNetwork::NetworkManager;
using EndReason = GuidanceManager::EndReason;
using Flag = GuidanceManager::Flag;
using State = GuidanceManager::State;

constexpr int kSignalWaitMs = 60000;
constexpr int kRetryMs = 10000;
constexpr int kMsPerSecond = 1000;
constexpr const char* kLogCategory = "KTNav";
/// How far round a place the street tiles are read at least: farther than a building stands back from its street.
constexpr float kStreetSearchMetres = 100;
/// Nearer its street than this, a place tells nothing of the way that the street runs.
constexpr double kSetBackMetres = 2;
constexpr double kRightAngleDegrees = 90;
constexpr double kFullCircle = 360;

const char* describeFailure(int error) {
    switch (error) {
    case KTCore::ERROR_NO_NETWORK:
        return "there is no network";
    case KTCore::ERROR_HTTP_FAILURE:
        return "the route service failed or cannot be reached";
    case KTCore::ERROR_TIMEOUT:
        return "the route service did not answer in time";
    case KTCore::ERROR_NO_ROUTE:
        return "the route service found no route";
    case KTCore::ERROR_ORIGIN_OFF_ROAD:
        return "the position is off the roads";
    default:
        return "the request failed";
    }
}

/// Where a place meets the streets of the provider's street tiles, along a street that runs within a few tens of
/// degrees of the heading if one is given; empty where it has none, or while they load.
std::optional<SnapResult> streetPointOf(SnapContext& streets, const GeoPoint& point,
                                        float headingDegrees = kNoHeading) {
    SnapResult match;
    if (streets.snap(match, point, headingDegrees, kStreetSearchMetres) != KTCore::ERROR_NONE) {
        return std::nullopt;
    }
    return match;
}

bool meetOneStreet(const std::optional<SnapResult>& first, const std::optional<SnapResult>& second, float metres) {
    return first && second && first->street.compareExact(second->street) &&
           first->point.calcDistance(second->point) <= metres;
}

/// Whether the car and the destination meet one street within `metres` of each other. So short a way along a street
/// runs nearly straight. A car at a junction meets the cross street too, though its own position is matched to one of
/// the two: the street that the destination meets is looked for beside the car along the way that street runs, which
/// lies square to the line from the destination to it, and the car meets it where the way to the junction and on
/// to the destination's street point is within `metres`. The street tiles are a view of their own, so that the car's
/// own street is not looked for elsewhere meanwhile.
bool meetOneStreetWithin(Context::Type provider, const GeoPoint& origin, const GeoPoint& destination, float metres) {
    const KTCore::ObjectRef<SnapContext> streets = KTCore::adoptRef(SnapContext::alloc(provider));
    if (!streets || streets->initialize(getConfig()) != KTCore::ERROR_NONE) {
        return false;
    }
    const std::optional<SnapResult> originMatch = streetPointOf(*streets, origin);
    const std::optional<SnapResult> destinationMatch = streetPointOf(*streets, destination);
    bool meets = meetOneStreet(originMatch, destinationMatch, metres);
    if (!meets && destinationMatch && destination.calcDistance(destinationMatch->point) >= kSetBackMetres) {
        const double across = KTCore::Math::Double::rad2deg(destination.calcAzimuth(destinationMatch->point));
        const std::optional<SnapResult> crossMatch =
            streetPointOf(*streets, origin, static_cast<float>(std::fmod(across + kRightAngleDegrees, kFullCircle)));
        // The way runs to the junction and round the corner: the two legs together are within reach.
        meets = crossMatch && meetOneStreet(crossMatch, destinationMatch,
                                            metres - static_cast<float>(origin.calcDistance(crossMatch->point)));
    }
    streets->shutdown();
    return meets;
}

} // namespace

void RouteRequester::beginRouteCalculation(bool mayWait) {
    m_engine.follower().stopWaitingForSignal();
    if (!mayWait || !hasFlag(Flag::FlagWaitForSignal) || LocationManager::hasUsableSignal()) {
        sendFirstRequest();
    } else if (m_engine.getState() != State::WaitingForSignal) {
        awaitSignal();
    }
}

void RouteRequester::sendFirstRequest() {
    const GuidanceEngine::Interruption interruption(m_engine);
    RouteCalculator& calculator = m_engine.calculator();
    if (!hasFlag(Flag::FlagTraffic) || m_engine.isPedestrian()) {
        calculator.setTraffic(false);
    }
    calculator.cancel(true);
    m_engine.info().m_leadDistance = 0;
    m_engine.recorder().record(&GuidanceLogWriter::writeRouteCalculation, calculator);
    m_engine.setState(State::Calculating);
    if (interruption.happened()) {
        return;
    }

    m_engine.prompts().speak(m_engine.isPedestrian() ? "prompt_calculating_route_predestrian"
                                                     : "prompt_calculating_route");
    KTCore::EventManager::broadcastEvent(EVENT_ROUTE_CALCULATION_BEGIN, KTCore::toParam(&calculator.getOrigin()),
                                         KTCore::toParam(calculator.getDestination()));
    if (interruption.happened()) {
        return;
    }
    if (const int error = send()) {
        failFirstRequest(error);
    }
}

void RouteRequester::awaitSignal() {
    if (!hasFlag(Flag::FlagManual)) {
        m_engine.prompts().speak("prompt_live_guidance_will_start");
    }
    m_engine.prompts().speak("prompt_clear_view_of_sky");
    m_engine.setState(State::WaitingForSignal);
    if (m_engine.getState() == State::WaitingForSignal) {
        m_signalWaitTimer.startOnce(kSignalWaitMs, [this] { onTimer_deferredRoute(); });
    }
}

int RouteRequester::reroute(const Route::Options* options, const GeoPoint* origin) {
    if (m_engine.getState() == State::Idle) {
        return KTCore::ERROR_NOT_ACTIVE;
    }
    // A request that never reached the server was never announced.
    const bool announces = m_engine.getState() != State::Rerouting || m_rerouteResult == KTCore::ERROR_NO_NETWORK;
    m_rerouteResult = KTCore::ERROR_NONE;
    m_retryTimer.stop();
    updateRequest(options, origin);
    m_engine.setState(State::Rerouting);
    if (m_engine.getState() != State::Rerouting) {
        return KTCore::ERROR_CANCELLED;
    }

    const bool needsSignal = !origin && !hasFlag(Flag::FlagManual) && !hasFlag(Flag::FlagPreflight);
    if (needsSignal && !LocationManager::hasUsableSignal()) {
        m_rerouteResult = KTCore::ERROR_REROUTE_DEFERRED;
        return KTCore::ERROR_NONE;
    }
    return sendReroute(announces);
}

void RouteRequester::updateRequest(const Route::Options* options, const GeoPoint* origin) {
    RouteCalculator& calculator = m_engine.calculator();
    const Location& here = *LocationManager::getActiveLocation();
    calculator.setOrigin(origin ? *origin : here.getPoint());
    if (options) {
        calculator.setOptions(*options);
    } else if (calculator.getOptions().m_originTime.getAbsoluteTime() > 0) {
        calculator.setOriginTime(KTCore::DateTime::getCurrent());
    }
    if (m_engine.isPedestrian()) {
        return;
    }
    const bool trustsHeading = here.getSpeed() > 0 || !hasFlag(Flag::FlagRerouteHeadingRequiresSpeed);
    if (trustsHeading) {
        calculator.setHeading(here.getHeading());
    } else if (!options) {
        // The heading left from an earlier request may be the way the car faced before it stopped and turned round.
        calculator.setHeading(kNoHeading);
    }
}

int RouteRequester::sendReroute(bool announces) {
    m_engine.calculator().cancel(true);
    m_engine.recorder().record(&GuidanceLogWriter::writeRouteCalculation, m_engine.calculator());
    const int result = send();
    m_rerouteResult = result;
    if (result == KTCore::ERROR_NO_NETWORK) {
        logFailure(result);
        m_engine.prompts().speak("prompt_proceed_to_route", true);
    } else if (result != KTCore::ERROR_NONE) {
        m_engine.stopGuidance(EndReason::Error, result);
    } else if (announces) {
        m_engine.prompts().announce("prompt_rerouting");
    }
    return result;
}

int RouteRequester::send() {
    const int result = m_engine.calculator().calculateRoute({this, &RouteRequester::onRouteCalculated});
    if (result != KTCore::ERROR_NONE) {
        m_engine.recorder().record(&GuidanceLogWriter::writeRouteCalculationError, result);
    }
    return result;
}

void RouteRequester::onRouteCalculated(int result, Route* route) {
    if (result == KTCore::ERROR_NONE) {
        m_engine.setRoute(route);
        return;
    }
    m_engine.recorder().record(&GuidanceLogWriter::writeRouteCalculationError, result);
    if (result == KTCore::ERROR_CANCELLED) {
        return;
    }
    if (m_engine.getState() != State::Rerouting) {
        failFirstRequest(result);
    } else if (!postponeReroute(result)) {
        m_engine.stopGuidance(EndReason::Error, result);
    }
}

/// No route leads from a place to itself, nor along the last few metres to a door: a trip asked for from where it
/// ends has arrived before it sets off, and is not a failure to be tried again.
void RouteRequester::failFirstRequest(int error) {
    if (error == KTCore::ERROR_NO_ROUTE && startsAtDestination()) {
        m_engine.prompts().speak(TTSUtils::arrivalToString(nullptr));
        m_engine.stopGuidance(EndReason::Arrived);
    } else {
        m_engine.stopGuidance(EndReason::Error, error);
    }
}

/// A round trip, whose stops lie between, starts where it ends and is still to be made. A building stands back from
/// its street: the car beside it, or at the corner of that street, has arrived when the two meet the street near each
/// other, though the building lies farther from the car than the arrival distance.
bool RouteRequester::startsAtDestination() const {
    const RouteCalculator& calculator = m_engine.calculator();
    const Address* destination = calculator.getDestination();
    if (calculator.getWaypoints().getCount() != 1 || !destination) {
        return false;
    }
    const float arrivalMetres = RouteTracker::arrivalMetres(calculator.getType() == Route::Type::Pedestrian);
    return calculator.getOrigin().calcDistance(destination->getPoint()) <= arrivalMetres ||
           meetOneStreetWithin(calculator.getContext(), calculator.getOrigin(), destination->getPoint(), arrivalMetres);
}

/// Arranges another attempt; false for an error that will not pass.
bool RouteRequester::postponeReroute(int error) {
    if (error == KTCore::ERROR_NO_NETWORK) {
        m_rerouteResult = error;
        logFailure(error);
        // When the network is back already, no event will tell.
        if (!NetworkManager::isConnected()) {
            return true;
        }
    } else if (error != KTCore::ERROR_HTTP_FAILURE && error != KTCore::ERROR_TIMEOUT &&
               error != KTCore::ERROR_NO_ROUTE && error != KTCore::ERROR_ORIGIN_OFF_ROAD) {
        return false;
    }
    logFailure(error);
    m_retryTimer.startOnce(kRetryMs, [this] { onTimer_rerouteRetry(); });
    return true;
}

/// The attempts go on every few seconds while the cause lasts: one line tells it.
void RouteRequester::logFailure(int error) {
    if (error != m_loggedFailure) {
        m_loggedFailure = error;
        if (error == KTCore::ERROR_NO_NETWORK) {
            KTCore::Console::print(kLogCategory, "Rerouting waits: %s (error %d)", describeFailure(error), error);
        } else {
            KTCore::Console::print(kLogCategory, "Rerouting failed: %s (error %d); trying again every %d s",
                                   describeFailure(error), error, kRetryMs / kMsPerSecond);
        }
    }
}

bool RouteRequester::isRerouteWaitingFor(int cause) const {
    return m_engine.getState() == State::Rerouting && m_rerouteResult == cause &&
           !m_engine.calculator().isCalculating();
}

void RouteRequester::onSignalStrengthChanged(int bars) {
    if (bars >= LocationManager::kUsableSignalBars && isRerouteWaitingFor(KTCore::ERROR_REROUTE_DEFERRED)) {
        reroute();
    }
}

void RouteRequester::onReachabilityChanged() {
    if (NetworkManager::isConnected() && isRerouteWaitingFor(KTCore::ERROR_NO_NETWORK)) {
        reroute();
    }
}

void RouteRequester::onTimer_deferredRoute() {
    m_engine.stopGuidance(EndReason::Error, KTCore::ERROR_NO_GPS_SIGNAL);
}

void RouteRequester::onTimer_rerouteRetry() {
    reroute();
}

} // namespace KTNav
