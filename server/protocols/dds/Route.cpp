#include "server/protocols/Trips.h"
#include "server/protocols/dds/Notation.h"
#include "server/protocols/dds/Operations.h"

#include <algorithm>
#include <cmath>

namespace Services::Dds {
namespace {

constexpr double kFarthestSnapMetres = 50000;
constexpr size_t kSnapField = 2;
constexpr std::string_view kStopMark = "WDLL=";

const std::map<std::string, RouteType> kRouteTypes = {
    {"", RouteType::Fastest},
    {"FAST", RouteType::Fastest},
    {"HYBRIDSHORT", RouteType::Shortest},
    {"PEDEST", RouteType::Pedestrian},
    {"AVOIDFWYS", RouteType::AvoidFreeways},
    {"NOFWYS", RouteType::NoFreeways},
};

TripRequest tripFrom(const KeywordRequest& request) {
    TripRequest trip;
    trip.origin = pointFrom(request.input["OLL"]);
    if (const std::vector<std::string> fields = split(request.input["OLL"], ","); fields.size() > kSnapField) {
        trip.snapMetres = std::clamp(metresFrom(fields[kSnapField]), 0.0, kFarthestSnapMetres);
    }
    for (const std::string& item : split(request.input["WP"], "%")) {
        if (item.starts_with(kStopMark)) {
            trip.stops.push_back(pointFrom(item.substr(kStopMark.size())));
        }
    }
    trip.stops.push_back(pointFrom(request.input["DLL"]));
    if (request.input.has("OANG")) {
        trip.heading = numberFrom(request.input["OANG"]);
    }
    trip.mayReorderStops = request.control["OPT"] == "1";
    trip.preferences.type = routeTypeFrom(request.control["RS"], kRouteTypes);
    trip.preferences.avoidsTolls = request.control["ADJUSTCOST"].starts_with("TOLLROAD");
    trip.preferences.isCarpool = request.input["VEHTYPES"].starts_with("VEH_HOV");
    return trip;
}

std::string angleText(double degrees) {
    return std::to_string(std::lround(degrees));
}

std::string forkText(const Maneuver& maneuver) {
    std::string text = format("%zu,%zu", maneuver.forkIndex, maneuver.fork.size());
    for (const Maneuver::Branch& branch : maneuver.fork) {
        text += ",0," + angleText(branch.angle) + ",0," + roadUseOf(*branch.road) + ",0,0";
    }
    return text;
}

std::string lanesText(const Maneuver::Lanes& lanes) {
    return format("M0,0,0,0,0,%d,0,%c%c", lanes.count, 'a' + lanes.rightmost, 'a' + lanes.leftmost);
}

std::string turnText(const Maneuver& maneuver) {
    if (!maneuver.fork.empty()) {
        return maneuver.forkIndex == 0 ? "Keep Left" : "Keep Right";
    }
    if (!maneuver.isAtJunction || std::abs(maneuver.angle) <= Maneuver::kTurnDegrees) {
        return "Continue";
    }
    return maneuver.angle < 0 ? "Turn Left" : "Turn Right";
}

/// Clients add a limit's start to the number of points that they hold when they come to the leg. They hold none at the
/// first leg, but store its first point twice; at a later leg they already hold its first point.
void addLimits(KeywordReply& reply, const Leg& leg, bool isFirstLeg) {
    const auto indexOf = [isFirstLeg](size_t point) {
        if (point == 0) {
            return point;
        }
        return isFirstLeg ? point + 1 : point - 1;
    };
    for (size_t i = 0; i < leg.limits.size(); ++i) {
        const SpeedLimit& limit = leg.limits[i].limit;
        const size_t start = indexOf(leg.limits[i].fromPoint);
        const size_t end = indexOf(i + 1 < leg.limits.size() ? leg.limits[i + 1].fromPoint : leg.points.size());
        const std::string speed = limit.value == 0 ? "" : std::to_string(limit.value) + (limit.inMiles ? "MPH" : "KPH");
        reply.add("SPEEDLIMITVI", format("%zu:%zu,%s", start, std::max(end, start + 1), speed.c_str()));
    }
}

void addJunction(KeywordReply& reply, const Maneuver& maneuver, const KeywordRequest& request) {
    if (maneuver.isAtJunction) {
        reply.add("TX", "1");
    }
    if (const std::string signpost = signpostOf(*maneuver.nextCarriageway); !signpost.empty()) {
        reply.add("SGNB", signpost);
    }
    if (request.control.has("TURN")) {
        reply.add("TURN", turnText(maneuver));
    } else if (!maneuver.fork.empty()) {
        reply.add("FORK", forkText(maneuver));
    }
    if (maneuver.lanes) {
        reply.add("LANECON", lanesText(*maneuver.lanes));
    }
    if (maneuver.roundaboutExit > 0) {
        reply.add("EXITCNT", std::to_string(maneuver.roundaboutExit));
    }
}

void addLeg(KeywordReply& reply, const Leg& leg) {
    reply.add("VR", vectorString(leg.points));
    reply.add("TIME", std::to_string(wholeSecondsOf(leg)));
    reply.add("ROADUSE", roadUseOf(*leg.road));
    reply.add("SN", namesOf(*leg.road));
    reply.add("TANG", angleText(leg.maneuver.angle));
    reply.add("FTANG", angleText(leg.maneuver.angle));
    if (leg.maneuver.nextRoad) {
        reply.add("DSTR", namesOf(*leg.maneuver.nextRoad));
    }
    if (leg.sideOfStop != Side::Unknown) {
        reply.add("SIDE", leg.sideOfStop == Side::Left ? "L" : "R");
    }
}

} // namespace

void answerRoute(const World& world, RecentRoutes& recent, const KeywordRequest& request, KeywordReply reply) {
    const TripRequest trip = tripFrom(request);
    const Itinerary itinerary = planRequestedTrip(world.router, trip);
    if (itinerary.empty()) {
        if (const std::string reason = offRoadReason(farFromTheRoads(world.router, trip)); !reason.empty()) {
            reply.beginStatus();
            reply.add("ROUTEERROR", reason);
        }
        return;
    }
    for (const Leg& leg : itinerary) {
        reply.beginGroup();
        addLeg(reply, leg);
        addLimits(reply, leg, &leg == &itinerary.front());
        if (!leg.stop) {
            addJunction(reply, leg.maneuver, request);
        } else if (&leg != &itinerary.back()) {
            reply.add("WP", std::to_string(*leg.stop));
        }
    }
    reply.beginStatus();
    reply.add("ROUTEID", recent.remember(lineOf(itinerary)));
    if (const double movedMetres = metresMovedOfDestination(world.router, trip, itinerary); movedMetres > 0) {
        reply.add("DESTMOVED", std::to_string(std::lround(movedMetres)));
    }
}

} // namespace Services::Dds
