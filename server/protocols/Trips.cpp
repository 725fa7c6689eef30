#include "server/protocols/Trips.h"

#include "server/base/Text.h"
#include "server/http/Http.h"

#include <algorithm>
#include <cmath>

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

bool isNearARoad(const RoadNetwork& network, LatLon point, double metres, Mode mode) {
    for (const RoadId road : network.map().roadIndex.touching(Box::around(point, metres))) {
        for (const Arc arc : network.arcsOf(road)) {
            if (network.allows(arc, mode) && network.nearestOn(arc, point).awayMetres <= metres) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

FarPlace farFromTheRoads(const Router& router, const TripRequest& trip) {
    const auto isFar = [&](LatLon point) {
        return !isNearARoad(router.network(), point, trip.snapMetres, trip.preferences.mode());
    };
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

long wholeSecondsOf(const Leg& leg) {
    return std::max(1L, std::lround(leg.seconds));
}

std::string signpostText(const Carriageway& carriageway) {
    std::vector<std::string> names;
    for (const RouteNumber& route : carriageway.signedRoutes) {
        names.push_back(join({route.name, route.direction}, " "));
    }
    names.insert(names.end(), carriageway.signedPlaces.begin(), carriageway.signedPlaces.end());
    return join(names, " / ");
}

} // namespace Services
