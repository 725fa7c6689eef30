#include "server/protocols/Trips.h"
#include "server/protocols/dds/Notation.h"
#include "server/protocols/dds/Operations.h"

namespace Services::Dds {
namespace {

const std::map<std::string, RouteType> kRoutePreferences = {
    {"Fastest", RouteType::Fastest},       {"Shortest", RouteType::Shortest},
    {"Pedestrian", RouteType::Pedestrian}, {"AvoidFreeways", RouteType::AvoidFreeways},
    {"NoFreeways", RouteType::NoFreeways},
};

TripRequest tripFrom(pugi::xml_node plan) {
    TripRequest trip;
    const pugi::xml_node wayPoints = requiredElement(plan, "WayPointList");
    trip.origin = positionIn(wayPoints.child("StartPoint"));
    for (const pugi::xml_node via : wayPoints.children("ViaPoint")) {
        trip.stops.push_back(positionIn(via));
    }
    trip.stops.push_back(positionIn(wayPoints.child("EndPoint")));
    if (const pugi::xml_attribute heading = plan.attribute("departureAngle")) {
        trip.heading = numberFrom(heading.value());
    }
    trip.preferences.type = routeTypeFrom(std::string(trimmed(plan.child_value("RoutePreference"))), kRoutePreferences);
    trip.preferences.avoidsTolls = trimmed(plan.child("AvoidList").child_value("AvoidFeature")) == "Toll";
    return trip;
}

std::string durationText(long seconds) {
    const std::chrono::hh_mm_ss time{std::chrono::seconds(seconds)};
    return format("P0DT%ldH%ldM%ldS", time.hours().count(), time.minutes().count(), time.seconds().count());
}

std::string tagged(const std::string& tag, const std::string& text) {
    return text.empty() ? "" : '<' + tag + '>' + escapeMarkup(text) + "</" + tag + '>';
}

std::string markupOf(const Maneuver& maneuver) {
    const Road& road = *maneuver.nextRoad;
    const std::string angle = format("%.0f", maneuver.angle);
    std::string markup = tagged("street", road.title()) + tagged("tang", angle) + tagged("ftang", angle);
    if (road.isRamp()) {
        markup += road.exitNumber.empty() ? tagged("ramp", "true") : tagged("exit", road.exitNumber);
    }
    if (!maneuver.fork.empty()) {
        markup += tagged("fork", maneuver.forkIndex == 0 ? "left" : "right");
    }
    return markup;
}

std::string markupOfEnd(const Leg& leg, bool isLast) {
    if (!leg.stop) {
        return markupOf(leg.maneuver);
    }
    const std::string side = leg.sideOfStop == Side::Left ? "left" : "right";
    return tagged("text", isLast ? "Arrive at the destination" : "Stop") +
           tagged("street", (isLast ? leg.road : leg.maneuver.nextRoad)->title()) +
           tagged("side", leg.sideOfStop == Side::Unknown ? "" : side);
}

/// An XLS response holds a list of errors in place of its answer. Its error codes name faults of the request, of which
/// a trip without a route is none; the message says why, with the words of a keyword route's ROUTEERROR.
void addNoRouteError(pugi::xml_node response, FarPlace far) {
    constexpr const char* kNoRouteCode = "Unknown";
    constexpr const char* kNoRouteReason = "NO_ROUTE";
    const std::string reason = offRoadReason(far);
    const pugi::xml_node error = response.append_child("xls:ErrorList").append_child("xls:Error");
    addAttribute(error, "errorCode", kNoRouteCode);
    addAttribute(error, "severity", "Error");
    addAttribute(error, "message", reason.empty() ? kNoRouteReason : reason);
}

void addInstruction(pugi::xml_node list, const std::string& markup, LatLon point, long seconds, int tour) {
    const pugi::xml_node instruction = list.append_child("xls:RouteInstruction");
    addAttribute(instruction, "duration", durationText(seconds));
    addAttribute(instruction, "tour", std::to_string(tour));
    addElement(instruction, "xls:Instruction", "<instruction>" + markup + "</instruction>");
    addElement(instruction, "xls:Point", positionText(point));
}

} // namespace

void answerDetermineRoute(const World& world, RecentRoutes& recent, pugi::xml_node request, pugi::xml_node response) {
    const TripRequest trip = tripFrom(requiredElement(request, "RoutePlan"));
    const Itinerary legs = announcedLegs(planRequestedTrip(world.router, trip));
    if (legs.empty()) {
        addNoRouteError(response, farFromTheRoads(world.router, trip));
        return;
    }
    pugi::xml_node route = response.append_child("xls:DetermineRouteResponse");
    const Line line = lineOf(legs);
    addAttribute(route.append_child("xls:RouteHandle"), "routeID", recent.remember(line));
    const pugi::xml_node summary = route.append_child("xls:RouteSummary");
    addElement(route.append_child("xls:RouteGeometry"), "xls:VectorString", vectorString(line));

    const pugi::xml_node list = route.append_child("xls:RouteInstructionsList");
    addInstruction(list, tagged("text", "Depart") + tagged("street", legs.front().road->title()), line.front(), 0, 0);
    int tour = 0;
    long seconds = 0;
    for (const Leg& leg : legs) {
        const bool isLast = &leg == &legs.back();
        tour += leg.stop && !isLast;
        seconds += wholeSecondsOf(leg);
        addInstruction(list, markupOfEnd(leg, isLast), leg.points.back(), wholeSecondsOf(leg), tour);
    }
    addElement(summary, "xls:TotalTime", durationText(seconds));
}

} // namespace Services::Dds
