#pragma once

#include "KTCore/system/ScopedTimer.h"
#include "KTNav/route/Route.h"

namespace KTNav {

class GuidanceEngine;

/// Gets routes for the guidance engine: the first of a session and those that replace it. A reroute that fails for a
/// reason that passes is sent again when the signal or the network returns, or after a pause; the log names the cause
/// once for each reroute and cause.
class RouteRequester {
public:
    explicit RouteRequester(GuidanceEngine& engine) : m_engine(engine) {}

    /// Asks for the session's first route. With `mayWait`, a session that wants to waits for a usable signal first.
    void beginRouteCalculation(bool mayWait);
    int reroute(const Route::Options* options = nullptr, const GeoPoint* origin = nullptr);

    void onSignalStrengthChanged(int bars);
    void onReachabilityChanged();
    /// The wait for a signal before the first route belongs to that state of the engine, and ends with it.
    void stopSignalWait() { m_signalWaitTimer.stop(); }
    /// The retry of a failed reroute belongs to that state of the engine, and ends with it.
    void stopRetry() {
        m_retryTimer.stop();
        m_loggedFailure = 0;
    }
    /// The trip asked for goes to one destination, and starts as near it as a trip that has arrived there: straight, or
    /// where the two meet one street, the car perhaps at a corner of it. For a trip that has no route: what is not
    /// plain, it asks the street tiles.
    bool startsAtDestination() const;

private:
    void sendFirstRequest();
    void awaitSignal();
    void updateRequest(const Route::Options* options, const GeoPoint* origin);
    int sendReroute(bool announces);
    int send();
    bool isRerouteWaitingFor(int cause) const;
    bool postponeReroute(int error);
    void failFirstRequest(int error);
    void logFailure(int error);

    void onRouteCalculated(int result, Route* route);
    void onTimer_deferredRoute();
    void onTimer_rerouteRetry();

    GuidanceEngine& m_engine;
    /// Of the last reroute: 0, ERROR_NO_NETWORK or ERROR_REROUTE_DEFERRED while it waits, or another error.
    int m_rerouteResult = 0;
    /// The cause of the reroute's failure that the log already holds; 0 for none.
    int m_loggedFailure = 0;
    KTCore::ScopedTimer m_signalWaitTimer;
    KTCore::ScopedTimer m_retryTimer;
};

} // namespace KTNav
