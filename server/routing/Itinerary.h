#pragma once

#include "server/routing/Maneuver.h"
#include "server/routing/Router.h"

#include <optional>
#include <vector>

namespace Services {

enum class Side { Unknown, Left, Right };

/// The way from one maneuver to the next, or to a stop.
struct Leg {
    struct Limit {
        size_t fromPoint = 0;
        SpeedLimit limit;
    };

    /// Two or more; the first is the last of the leg before.
    Line points;
    double seconds = 0;
    const Road* road = nullptr;
    /// Each change of the speed limit. One that comes with the maneuver is listed here, at the last point.
    std::vector<Limit> limits;
    /// At a stop it only names the road on which the trip goes on; at the destination not even that.
    Maneuver maneuver;
    /// The position in the request of the stop at which the leg ends.
    std::optional<size_t> stop;
    Side sideOfStop = Side::Unknown;
};

using Itinerary = std::vector<Leg>;

/// Routes the request and describes the route. Empty when there is no route, or no way to go at all.
Itinerary planItinerary(const Router& router, const TripRequest& request);

/// Joins the legs between which there is nothing to announce. Speed limits are dropped.
Itinerary announcedLegs(const Itinerary& itinerary);

Line lineOf(const Itinerary& itinerary);

} // namespace Services
