#include "server/protocols/Trips.h"
#include "server/protocols/bing/Operations.h"

#include <cmath>
#include <map>

namespace Services::Bing {
namespace {

struct Instruction {
    std::string type;
    std::string markup;
};

TripRequest tripFrom(pugi::xml_node request) {
    TripRequest trip;
    const pugi::xml_node origin = requiredElement(request, "Waypoint");
    trip.origin = locationFrom(origin.child("Location"));
    for (pugi::xml_node stop = origin.next_sibling("Waypoint"); stop; stop = stop.next_sibling("Waypoint")) {
        trip.stops.push_back(locationFrom(stop.child("Location")));
    }
    const pugi::xml_node options = request.child("Options");
    if (trimmed(options.child_value("Mode")) == "Walking") {
        trip.preferences.type = RouteType::Pedestrian;
    } else if (trimmed(options.child_value("Optimization")) == "MinimizeDistance") {
        trip.preferences.type = RouteType::Shortest;
    }
    return trip;
}

/// The words and then the marked text; nothing at all for an empty text.
std::string phrase(const std::string& words, const std::string& tag, const std::string& text) {
    return text.empty() ? ""
                        : words + "<VirtualEarth:" + tag + '>' + escapeMarkup(text) + "</VirtualEarth:" + tag + '>';
}

std::string action(const std::string& verb) {
    return phrase("", "Action", verb);
}

Instruction instructionFor(const Leg& leg) {
    const Maneuver& maneuver = leg.maneuver;
    const Road& road = *maneuver.nextRoad;
    const bool isLeft = maneuver.fork.empty() ? maneuver.angle < 0 : maneuver.forkIndex == 0;
    const std::string side = isLeft ? "Left" : "Right";
    const std::string direction = phrase(" ", "TurnDir", lowerCase(side));
    const std::string onto = phrase(" onto ", "RoadName", road.title());
    const double degrees = std::abs(maneuver.angle);
    if (degrees > Maneuver::kTurningBackDegrees) {
        return {"UTurn", action("Make a U-turn") + onto};
    }
    if (road.isRamp() && !leg.road->isRamp()) {
        return {"TakeRamp" + side, action("Take") + " the ramp" + direction +
                                       phrase(" at exit ", "ExitNumber", road.exitNumber) + onto +
                                       phrase(" toward ", "Sign", signpostText(*maneuver.nextCarriageway))};
    }
    if (degrees > Maneuver::kTurnDegrees) {
        return {"Turn" + side, action("Turn") + direction + onto};
    }
    if (!maneuver.fork.empty()) {
        return {"Keep" + side, action("Keep") + direction + onto};
    }
    if (degrees > Maneuver::kStraightDegrees) {
        return {"Bear" + side, action("Bear") + direction + onto};
    }
    return {"KeepStraight", action("Keep") + " straight" + onto};
}

Instruction departure(const char* type, const Leg& leg) {
    return {type, action("Depart") + phrase(" ", "RoadName", leg.road->title())};
}

Instruction arrival(const char* type, const Leg& leg) {
    return {type, action("Arrive") + phrase(" on ", "RoadName", leg.road->title())};
}

/// `seconds` is the time from this item to the next.
pugi::xml_node addItem(pugi::xml_node list, LatLon point, const Instruction& instruction, long seconds) {
    pugi::xml_node item = list.append_child("a:ItineraryItem");
    addLocation(item, "a:Location", point);
    addElement(item, "a:ManeuverType", instruction.type);
    addElement(item.append_child("a:Summary"), "a:TimeInSeconds", std::to_string(seconds));
    addElement(item, "a:Text", instruction.markup);
    return item;
}

/// Why there is no route, in the reply's summary.
const std::map<FarPlace, std::string> kFarPlaceFaults = {
    {FarPlace::Origin, "The origin is too far from any road."},
    {FarPlace::Stop, "A stop is too far from any road."},
    {FarPlace::Destination, "The destination is too far from any road."},
};

void addFault(pugi::xml_node result, const std::string& reason) {
    pugi::xml_node summary = result.append_child("a:ResponseSummary");
    addElement(summary, "a:FaultReason", reason);
    addElement(summary, "a:StatusCode", "BadRequest");
}

/// On the arrival of a route that ends on the roads that the start reaches, where they come nearest the destination.
void addMovedWarning(pugi::xml_node arrival, double movedMetres) {
    pugi::xml_node warning = arrival.append_child("a:Warnings").append_child("a:ItineraryItemWarning");
    addElement(warning, "a:Severity", "Moderate");
    addElement(warning, "a:Text",
               "The route ends " + std::to_string(std::lround(movedMetres)) +
                   " m from the destination, where the roads from the start come nearest.");
    addElement(warning, "a:WarningType", "Other");
}

} // namespace

void answerCalculateRoute(const World& world, pugi::xml_node request, pugi::xml_node result) {
    const TripRequest trip = tripFrom(request);
    const Itinerary itinerary = planRequestedTrip(world.router, trip);
    const Itinerary legs = announcedLegs(itinerary);
    if (legs.empty()) {
        if (const auto fault = kFarPlaceFaults.find(farFromTheRoads(world.router, trip));
            fault != kFarPlaceFaults.end()) {
            addFault(result, fault->second);
        }
        return;
    }
    pugi::xml_node route = result.append_child("a:Result");
    pugi::xml_node stages = route.append_child("a:Legs");
    pugi::xml_node items;
    const Leg* before = nullptr;
    for (const Leg& leg : legs) {
        if (!before || before->stop) {
            items = stages.append_child("a:RouteLeg").append_child("a:Itinerary");
            addItem(items, leg.points.front(), departure(before ? "DepartIntermediateStop" : "DepartStart", leg),
                    wholeSecondsOf(leg));
        } else {
            addItem(items, leg.points.front(), instructionFor(*before), wholeSecondsOf(leg));
        }
        if (leg.stop) {
            const bool isLast = &leg == &legs.back();
            const pugi::xml_node item =
                addItem(items, leg.points.back(), arrival(isLast ? "ArriveFinish" : "ArriveIntermediateStop", leg), 0);
            if (const double movedMetres = isLast ? metresMovedOfDestination(world.router, trip, itinerary) : 0;
                movedMetres > 0) {
                addMovedWarning(item, movedMetres);
            }
        }
        before = &leg;
    }
    const pugi::xml_node points = route.append_child("a:RoutePath").append_child("a:Points");
    for (const LatLon point : lineOf(legs)) {
        addLocation(points, "a:Location", point);
    }
}

} // namespace Services::Bing
