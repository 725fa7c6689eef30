#pragma once

#include "KTCore/system/ScopedTimer.h"
#include "KTNav/location/Location.h"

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
    void resetPedestrianWarning() { m_fastPedestrianFixes = 0; }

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
    void restAtWaypoint(const Location& fix);
    bool checkDestination(const Location& fix);
    bool isNear(const Location& fix, const GeoPoint& place) const;
    double getReachMetres(const Location& fix) const;
    void checkPedestrianWarning(const Location& fix);
    float getArrivalDistance(const Location& fix) const;

    GuidanceEngine& m_engine;
    bool m_isWaitingForSignal = false;
    bool m_suppressesLostSignalPrompt = false;
    /// In a row.
    int m_fastPedestrianFixes = 0;
    KTCore::ScopedTimer m_lostSignalTimer;
};

} // namespace KTNav
