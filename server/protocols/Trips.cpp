#include "server/protocols/Trips.h"

#include "server/base/Text.h"
#include "server/http/Http.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace Services {

RouteType routeTypeFrom(const std::string& name, const std::map<std::string, RouteType>& types) {
    const auto type = types.find(name);
    if (type == types.end()) {
        throw HttpError(kBadRequest, "no such route type: " + name);
    }
    return type->second;
}

Itinerary planRequestedTrip(const Router& router, const TripRequest& trip) {
    if (trip.stops.empty() || trip.stops.size() > TripRequest::kMostStops) {
        throw HttpError(kBadRequest, format("a route has 1 to %zu stops", TripRequest::kMostStops));
    }
    return planItinerary(router, trip);
}

namespace {

/// The nearest road that the trip may use whose box touches the square around the point, when one lies within the
/// given distance.
std::optional<double> nearestRoadWithin(const RoadNetwork& network, const TripRequest& trip, LatLon point,
                                        double withinMetres) {
    std::optional<double> nearest;
    for (const RoadId road : network.map().roadIndex.touching(Box::around(point, withinMetres))) {
        for (const Arc arc : network.arcsOf(road)) {
            if (!network.allows(arc, trip.preferences.mode())) {
                continue;
            }
            const double metres = network.nearestOn(arc, point).awayMetres;
            if (metres <= withinMetres && (!nearest || metres < *nearest)) {
                nearest = metres;
            }
        }
    }
    return nearest;
}

/// How far the nearest road that the trip may use lies from a point, when one lies within the trip's snap distance.
std::optional<double> nearestRoadMetres(const RoadNetwork& network, const TripRequest& trip, LatLon point) {
    // Most points lie by a road, and the many roads of a city within the snap distance need no look. A road within
    // kNearMetres has a point that near, and a straight piece lies inside the box of its ends, so its box touches a
    // square of that half-width; the square looked in is twice as wide, for its width in degrees is taken at the
    // point's own latitude, narrower than at its poleward edge. No road outside it can be nearer.
    constexpr double kNearMetres = 60;
    if (trip.snapMetres > 2 * kNearMetres) {
        const std::optional<double> near = nearestRoadWithin(network, trip, point, 2 * kNearMetres);
        if (near && *near <= kNearMetres) {
            return near;
        }
    }
    return nearestRoadWithin(network, trip, point, trip.snapMetres);
}

} // namespace

FarPlace farFromTheRoads(const Router& router, const TripRequest& trip) {
    const auto isFar = [&](LatLon point) { return !nearestRoadMetres(router.network(), trip, point); };
    if (isFar(trip.origin)) {
        return FarPlace::Origin;
    }
    for (const LatLon& stop : trip.stops) {
        if (isFar(stop)) {
            return &stop == &trip.stops.back() ? FarPlace::Destination : FarPlace::Stop;
        }
    }
    return FarPlace::None;
}

double metresMovedOfDestination(const Router& router, const TripRequest& trip, const Itinerary& itinerary) {
    // More than two roads' widths, so that the choice between neighbouring roads is no move.
    constexpr double kMovedMetres = 50;
    const Line line = lineOf(itinerary);
    if (line.empty()) {
        return 0;
    }
    const double endMetres = metresBetween(line.back(), trip.stops.back());
    const std::optional<double> nearest = nearestRoadMetres(router.network(), trip, trip.stops.back());
    return nearest && endMetres > *nearest + kMovedMetres ? endMetres : 0;
}

long wholeSecondsOf(const Leg& leg) {
    return std::max(1L, std::lround(leg.seconds));
}

std::string signpostText(const Carriageway& carriageway) {
    std::vector<std::string> names;
    for (const RouteNumber& route : carriageway.signedRoutes()) {
        names.push_back(join({route.name, route.direction}, " "));
    }
    names.insert(names.end(), carriageway.signedPlaces().begin(), carriageway.signedPlaces().end());
    return join(names, " / ");
}

} // namespace Services
