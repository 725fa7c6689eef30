#pragma once

#include "KTNav/route/Route.h"
#include "app/stores/Destination.h"

/// A request to guide: where to go, and how. A screen fills one in and hands it to GuidanceLayer::startGuidance().
struct GuidanceAttempt {
    /// The stops in order; the last is the final destination.
    DestinationList destinations;
    /// A stored route to resume; null to have one calculated.
    KTCore::ObjectRef<KTNav::Route> route;
    /// A simulated drive.
    bool preflight = false;
    /// The user steps through the maneuvers, without the receiver.
    bool manual = false;
    bool pedestrian = false;
    /// It resumes an earlier guidance, so it needs neither network nor signal and is not counted as a new journey.
    bool autoRoute = false;
    /// With a weak signal, wait for a better one rather than ask the user.
    bool waitForSignal = false;
    /// Calculate the running guidance anew, with the stops that the route calculator holds.
    bool isRegenerateRoute = false;
    /// Invalid to start from the active position.
    KTNav::GeoPoint startPoint;
    /// The session that a regeneration continues.
    KTCore::String sessionID;

    bool isRealtime() const { return !preflight && !manual; }
};
