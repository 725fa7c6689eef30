#pragma once

#include "KTCore/object/Object.h"
#include "KTCore/object/ObjectRef.h"
#include "KTNav/geo/GeoPoint.h"
#include "KTNav/location/Location.h"
#include "KTNav/route/Maneuver.h"
#include "KTNav/route/Route.h"
#include "KTNav/route/Waypoint.h"

namespace KTNav {

/// Guidance's picture of the user's progress along the route. Distances are metres, times seconds.
///
/// The guidance manager owns the only one and changes it with every fix: read it on the main thread, and do not keep
/// the pointer beyond the call or event that gave it.
class GuidanceInfo : public KTCore::Object {
public:
    /// Guidance logs hold the numbers.
    enum class State : int {
        None = 0,
        OnRoute = 1,
        OffRoute = 2,
    };

    static constexpr float kInitialRerouteMetres = 100;
    static constexpr float kInitialArrivalMetres = 30;

    double getDistanceToManeuver() const { return m_distanceToManeuver; }
    double getDistanceToDestination() const { return m_distanceToDestination; }
    int getTimeToDestination() const { return m_timeToDestination; }
    const Route::Position& getRoutePosition() const { return m_routePosition; }
    /// Null while there is no route.
    Route* getRoute() const { return m_route; }
    /// The next thing the user has to do; null while there is no route.
    Maneuver* getManeuver() const { return m_maneuver; }
    /// The stop that the current maneuver leads to, the first stop without a maneuver, and null without a route.
    const Waypoint* getWaypoint() const;
    bool isOnRoute() const { return m_state == State::OnRoute; }
    bool isOffRoute() const { return m_state == State::OffRoute; }

    double m_distanceToManeuver = 0;
    double m_distanceToDestination = 0;
    double m_distanceToWaypoint = 0;
    int m_timeToDestination = 0;
    int m_timeToWaypoint = 0;
    int m_timeToManeuver = 0;
    /// Since the session began.
    int m_elapsedTime = 0;
    /// The millisecond clock at the last refresh.
    int m_timestampMs = 0;

    /// Where the user is on the route; it stands still while the user is off it.
    Route::Position m_routePosition;
    GeoPoint m_routePoint;
    float m_routeHeading = 0;
    /// The snapped position, moved ahead by the lead distance.
    Route::Position m_predictedPosition;
    /// The distance covered that the snapped position has not caught up with yet.
    float m_leadDistance = 0;

    KTCore::ObjectRef<Route> m_route;
    KTCore::ObjectRef<Maneuver> m_maneuver;
    KTCore::ObjectRef<Maneuver> m_nextManeuver;
    /// The last fix that guidance used.
    Location m_location;

    /// Covered while moving away from the route, since it was left.
    float m_offRouteDistance = 0;
    /// The off-route distance beyond which a new route is asked for.
    float m_rerouteDistance = kInitialRerouteMetres;
    /// A fix nearer to the route than this is not moving away from it.
    float m_rerouteReference = 0;
    /// How well the heading of the fix agrees with the direction of movement, from 0 to 1.
    float m_headingAgreement = 1;
    /// This near to a stop counts as having arrived.
    float m_arrivalDistance = kInitialArrivalMetres;
    /// Between the previous fix and this one.
    float m_fixStep = 0;
    /// The fix on the route; moves only forward, except while rerouting.
    Route::Position m_snappedPosition;
    /// How far the snapped position moved with this fix.
    float m_snappedAdvance = 0;
    State m_state = State::None;
};

} // namespace KTNav
