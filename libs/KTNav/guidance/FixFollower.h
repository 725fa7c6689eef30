#pragma once

#include "KTCore/system/ScopedTimer.h"
#include "KTNav/location/Location.h"
#include "KTNav/route/Route.h"

namespace KTNav {

class GuidanceEngine;
class Maneuver;

/// What the guidance engine does with each fix: it sorts out those it cannot trust, moves the user along the route,
/// and acts on leaving it, on passing a maneuver and on arriving.
class FixFollower {
public:
    explicit FixFollower(GuidanceEngine& engine) : m_engine(engine) {}

    void setLocation(const Location& fix);
    /// Follows the active location at once, on a route that was just adopted.
    void placeOnNewRoute();

    /// A receiver without a fix gives none to judge, but its bars fade all the same: fading below a usable signal
    /// starts the wait for a lost signal as a weak fix does.
    void onSignalStrengthChanged();
    /// Ignores fixes until the signal is usable, and then tells the user what comes next.
    void waitForSignal();
    void stopWaitingForSignal() { m_isWaitingForSignal = false; }
    void stopLostSignalTimer() { m_lostSignalTimer.stop(); }
    void suppressLostSignalPrompt(bool suppress) { m_suppressesLostSignalPrompt = suppress; }
    /// Forgets what the fixes of the last session showed.
    void beginSession() {
        m_fastPedestrianFixes = 0;
        m_hasLeftDestination = false;
        m_strayedWithStopsLeft = 0;
        m_stillAtDestinationSinceMs = 0;
    }

private:
    void follow(const Location& fix);
    void calculateFrom(const Location& fix);
    void followWhileCalculating(const Location& fix);
    bool checkSignal();
    void onTimer_signal();

    void updateGuidance(const Location& fix);
    void updatePositions(const Location& fix);
    void publishSnappedLocation(const Location& fix);
    bool checkReroute(const Location& fix);
    void updateManeuver(const Location& fix);
    bool hasComeToWaypoint(const Location& fix, const Maneuver& ahead) const;
    bool isPastWaypoint(const Maneuver& ahead) const;
    bool isAtWaypoint(const Location& fix, const Maneuver& ahead) const;
    bool isFarPastWaypoint(const Location& fix) const;
    Route::Position getWaypointEnd() const;
    void restAtWaypoint(const Location& fix);
    bool hasDrivenOnFromWaypoint(const Location& fix) const;
    bool checkDestination(const Location& fix);
    bool hasParkedAtDestinationFirst(const Location& fix);
    /// The stops of the route that the car has yet to come to, the destination among them.
    int getStopsLeft() const;
    bool isNear(const Location& fix, const GeoPoint& place) const;
    double getReachMetres(const Location& fix) const;
    void checkPedestrianWarning(const Location& fix);
    float getArrivalDistance(const Location& fix) const;

    GuidanceEngine& m_engine;
    bool m_isWaitingForSignal = false;
    bool m_suppressesLostSignalPrompt = false;
    /// In a row.
    int m_fastPedestrianFixes = 0;
    /// Whether the car has been plainly away from the destination in this session: a round trip begins there.
    bool m_hasLeftDestination = false;
    /// How many stops were left when the car last strayed so far from its route that it was given a new one; 0 while
    /// it has yet to in this session.
    int m_strayedWithStopsLeft = 0;
    /// Since when the car has stood at the destination with a stop still ahead; 0 while it does not.
    int m_stillAtDestinationSinceMs = 0;
    KTCore::ScopedTimer m_lostSignalTimer;
};

} // namespace KTNav
