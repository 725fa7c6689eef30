#pragma once

#include "KTNav/guidance/GuidanceInfo.h"

#include <optional>

namespace KTNav {

/// Places fixes on the route and decides whether the user is on it. Pure arithmetic on the guidance information, which
/// must hold a route; it sends no event.
class RouteTracker {
public:
    /// Where on the route a fix is looked for.
    enum class SnapLimit {
        /// A little ahead of the last position, and never behind it.
        Nearby,
        /// While rerouting: anywhere from the start of the route to the next stop.
        CurrentLeg,
    };

    explicit RouteTracker(GuidanceInfo& info) : m_info(info) {}

    /// How near its destination a trip has come there, walking or driving.
    static float arrivalMetres(bool isPedestrian);

    /// Starts on a new route, off it until a fix shows otherwise.
    void begin(Route* route, const Route::Position& start, bool isPedestrian);
    /// Moves the positions on, and turns the route state on or off.
    void updatePositions(const Location& fix, SnapLimit limit);
    /// Takes the user off the route; moving away from it is measured from this fix.
    void leaveRoute(const Location& fix);
    /// Whether the user has by now moved far enough away from the route for a new one.
    bool checkReroute(const Location& fix);
    /// Whether the fix lies on the route at that place and heads the way that the route runs there.
    bool fits(const Location& fix, const Route::Position& position) const;
    /// Whether the last fix came no farther from the one before than a standing car's fixes wander.
    bool isStanding() const { return m_movement == Movement::Stands; }

private:
    /// How a fix moved the car against the route.
    enum class Movement { Stands, Follows, Strays };

    void updateMovement(const Location& fix);
    void updateSnappedPosition(const Location& fix, SnapLimit limit);
    /// Where on the route, from start and range metres on, the fix lies.
    Route::Position snap(const Location& fix, const Route::Position& start, float range) const;
    Route::Position findAcrossLoop(const Location& fix, const Route::Position& start, float range, float reach,
                                   const Route::Position& found) const;
    Route::Position findAfterGap(const Location& fix, const Route::Position& start, float range,
                                 const Route::Position& found) const;
    bool isAtTheEndWithin(const Location& fix, const Route::Position& start, float reach) const;
    Route::Position getRouteEnd() const;
    bool mayBeAt(const Location& fix, const Route::Position& position) const;
    bool liesAlong(const Location& fix, const Route::Position& position, double withinMetres) const;
    /// Whether the place found for a fix lies on a road that runs against its measured course.
    bool isAgainstCourse(const Location& fix, const Route::Position& found, SnapLimit limit) const;
    /// Whether the place found for a moving fix lies farther from it than the car's place, and is not where it drives.
    bool isFartherThanItsPlace(const Location& fix, const Route::Position& found, SnapLimit limit) const;
    /// How the last fix moved the car, its place on the route having come from there.
    Movement getMovement(const Route::Position& from) const;
    /// Where on the route, from where it was taken up, the fix before this one lay.
    Route::Position getPlaceOfLastFix() const;
    void updatePredictedPosition(const Location& fix, SnapLimit limit);
    void updateRouteState(const Location& fix);
    bool goesAlongRoute(const Location& fix) const;
    /// Whether a moving car's course runs the way of no road of its route near it, so that no lag excuses its error.
    bool runsOffTheRoute(const Location& fix) const;
    static bool isTurningBetween(float course, float from, float to);
    bool isTrialJoinRefuted(const Location& fix);
    void setRoutePosition(const Route::Position& position);

    float getSearchRange(const Route::Position& start, const Location& fix, SnapLimit limit) const;
    float getDrivenBound(const Location& fix) const;
    std::optional<float> getSecondsSinceLastFix(const Location& fix) const;
    float getMovedSincePlaced(const Location& fix) const;
    double getPositionError(const Location& fix) const;
    double getExcusedError(double error, const Location& fix) const;
    float getRecentTurning(float speed) const;
    float takeLeadStep(const Location& fix);
    bool isAgainstRoute(const Location& fix) const;
    bool comesBackBeside(const Location& fix) const;
    double getRunOn(int segment, double enoughMetres) const;
    float takeStepFromPositions(const Location& fix);
    float getDistanceFromRoute(const Location& fix) const;
    float getRunWithin(const Route::Position& from, float radiusMetres) const;
    bool mayMove(const Route::Position& from, const Route::Position& to, SnapLimit limit) const;
    bool fallsBackBehindATurn(SnapLimit limit) const;

    GuidanceInfo& m_info;
    /// Whether the user has been on the route since it was adopted. Until then a first fix placed on the wrong side
    /// of a divided road, or on the way back from a turn ahead, is no place to hold on to.
    bool m_hasJoined = false;
    Movement m_movement = Movement::Strays;
    /// Whether a fix has been placed on the route since it was taken up.
    bool m_hasSnappedAFix = false;
    /// Whether the car may have driven on, as through a gap in the signal, since it was last placed where its fix lay:
    /// the last fix's speed could have taken it farther than a standing car's fixes wander.
    bool m_mayHaveGoneOn = false;
    /// Where a car whose heading was worked out from positions joined the route while standing, and its place on the
    /// route then; invalid when the join is not on trial.
    GeoPoint m_trialJoinPoint;
    Route::Position m_trialJoinPosition;
    /// Where a receiver that gives only positions last showed the car to move; invalid until a fix has been taken.
    GeoPoint m_movedFrom;
    /// The way it moved there, kNoHeading until then, and that way in degrees from the way the route runs where the
    /// car was expected after the move; and how far back along the route its fix lies from the farthest that its moves
    /// took it.
    float m_movedHeading = kNoHeading;
    float m_movedAgainstRoute = 0;
    float m_backMetres = 0;
    /// Where the route was taken up: its start, or the place of a route resumed on its way. What lies before was
    /// driven already.
    Route::Position m_takenUpAt;
    /// Where the fix lay when the snapped position last came forward; invalid until it has since the route was taken
    /// up.
    GeoPoint m_placedFrom;
};

/// The start of a route's first real segment; segment 0 has no length.
inline constexpr Route::Position kRouteStart{1, 0};

} // namespace KTNav
