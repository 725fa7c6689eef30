#pragma once

#include "server/routing/Itinerary.h"

#include <map>
#include <string>

/// What the route protocols have in common.
namespace Services {

/// Throws HttpError 400 for a name that the table lacks.
RouteType routeTypeFrom(const std::string& name, const std::map<std::string, RouteType>& types);
/// Throws HttpError 400 for a trip without a stop, or with too many.
Itinerary planRequestedTrip(const Router& router, const TripRequest& trip);
/// The place of a trip that lies beyond its snap distance from every road that the trip may use.
enum class FarPlace { None, Origin, Stop, Destination };
/// The first such place, in the order of the request: the reason why a trip has no route.
FarPlace farFromTheRoads(const Router& router, const TripRequest& trip);
/// How far from the destination a route ends whose last stop was moved onto roads that the start connects with: where
/// the nearest road lies nearer the destination than the route's end by more than a stretch of road. 0 otherwise.
double metresMovedOfDestination(const Router& router, const TripRequest& trip, const Itinerary& itinerary);
/// At least one.
long wholeSecondsOf(const Leg& leg);
/// The signpost in words: "I-80 E / Oakland".
std::string signpostText(const Carriageway& carriageway);

} // namespace Services
