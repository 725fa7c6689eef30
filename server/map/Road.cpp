#include "server/map/Road.h"

#include "server/base/Text.h"

#include <algorithm>
#include <map>

namespace Services {
namespace {

constexpr double kSecondsPerHour = 3600;
constexpr double kMetresPerKilometre = 1000;
constexpr std::string_view kLinkSuffix = "_link";

const std::map<std::string_view, RoadClass> kClasses = {
    {"motorway", RoadClass::Motorway},
    {"trunk", RoadClass::Trunk},
    {"primary", RoadClass::Primary},
    {"secondary", RoadClass::Secondary},
    {"tertiary", RoadClass::Tertiary},
    {"unclassified", RoadClass::Residential},
    {"residential", RoadClass::Residential},
    {"living_street", RoadClass::Residential},
    {"road", RoadClass::Residential},
    {"service", RoadClass::Service},
    {"track", RoadClass::Path},
    {"pedestrian", RoadClass::Path},
    {"footway", RoadClass::Path},
    {"path", RoadClass::Path},
    {"cycleway", RoadClass::Path},
    {"steps", RoadClass::Path},
};

bool forbids(std::string_view access) {
    return isOneOf(access, {"no", "private", "agricultural", "forestry", "emergency", "psv", "bus", "official"});
}

std::string_view carAccessOf(const Tags& tags) {
    return tags.firstOf({"motorcar", "motor_vehicle", "vehicle", "access"});
}

CarAccess carAccessOn(const Road& road, const Tags& tags) {
    const std::string_view access = carAccessOf(tags);
    const bool closed = forbids(access) && !road.isCarpoolOnly;
    // Which way a reversible road runs just now is not known here.
    if (closed || road.roadClass == RoadClass::Path || tags["oneway"] == "reversible") {
        return CarAccess::Closed;
    }
    return isOneOf(access, {"destination", "customers", "delivery"}) ? CarAccess::LocalOnly : CarAccess::Open;
}

bool isWalkable(const Road& road, const Tags& tags) {
    if (const std::string_view foot = tags["foot"]; !foot.empty()) {
        return !forbids(foot);
    }
    return road.roadClass != RoadClass::Motorway && !tags.isSet("motorroad") && !forbids(tags["access"]);
}

std::vector<std::string> listFrom(std::string_view text) {
    std::vector<std::string> items = split(text, ";");
    std::erase(items, "");
    return items;
}

Carriageway carriagewayOf(const Tags& tags, const std::string& direction, bool isOnlyOne) {
    const auto directed = [&](const std::string& key) {
        const std::string_view value = tags[key + ':' + direction];
        return value.empty() && isOnlyOne ? tags[key] : value;
    };
    const std::string_view limit = tags.firstOf({"maxspeed:" + direction, "maxspeed"});
    Carriageway carriageway;
    carriageway.limit = {std::max(0, leadingInteger(limit).value_or(0)), limit.find("mph") != limit.npos};
    Signs signs;
    signs.turnLanes = split(directed("turn:lanes"), "|");
    signs.signedPlaces = listFrom(directed("destination:street"));
    for (std::string& place : listFrom(directed("destination"))) {
        signs.signedPlaces.push_back(std::move(place));
    }
    signs.signedRoutes = RouteNumber::listFrom(directed("destination:ref"));
    carriageway.setSigns(std::move(signs));
    return carriageway;
}

void readDirections(Road& road, const Tags& tags) {
    const std::string_view oneWay = tags["oneway"];
    const bool implied = road.isRoundabout || road.roadClass == RoadClass::Motorway;
    road.isOneWay = isOneOf(oneWay, {"yes", "true", "1", "-1"}) || (implied && oneWay != "no");
    road.forward = carriagewayOf(tags, "forward", road.isOneWay);
    road.backward = carriagewayOf(tags, "backward", road.isOneWay);
    if (oneWay == "-1") {
        std::reverse(road.nodes.begin(), road.nodes.end());
        std::swap(road.forward, road.backward);
    }
}

void readExit(Road& road, const Tags& tags, const Tags& firstNode) {
    road.exitNumber = tags["junction:ref"];
    if (firstNode["highway"] != "motorway_junction") {
        return;
    }
    if (road.exitNumber.empty()) {
        road.exitNumber = firstNode["ref"];
    }
    if (road.forward.signedPlaces().empty() && road.forward.signedRoutes().empty()) {
        Signs signs = road.forward.signs();
        signs.signedPlaces = listFrom(firstNode["exit_to"]);
        road.forward.setSigns(std::move(signs));
    }
}

/// Mappers often give a bridge or a tunnel no layer, since it says by itself whether it crosses over or under the
/// streets around it.
int impliedLayerOf(const Road& road) {
    constexpr int kBridgeLayer = 1;
    constexpr int kTunnelLayer = -1;
    constexpr int kGroundLayer = 0;
    return road.isBridge ? kBridgeLayer : road.isTunnel ? kTunnelLayer : kGroundLayer;
}

/// Of a road's highway tag, the class that it names, a link or not.
std::string_view classNameOf(std::string_view highway) {
    return highway.ends_with(kLinkSuffix) ? highway.substr(0, highway.size() - kLinkSuffix.size()) : highway;
}

} // namespace

const Signs& Carriageway::signs() const {
    static const Signs kNone;
    return m_signs ? *m_signs : kNone;
}

void Carriageway::setSigns(Signs signs) {
    m_signs = signs.empty() ? nullptr : std::make_shared<const Signs>(std::move(signs));
}

double SpeedLimit::metresPerSecond() const {
    return value * (inMiles ? kMetresPerMile : kMetresPerKilometre) / kSecondsPerHour;
}

std::vector<RouteNumber> RouteNumber::listFrom(std::string_view text) {
    std::vector<RouteNumber> routes;
    for (const std::string& item : Services::listFrom(text)) {
        std::vector<std::string> words = split(item, " ");
        RouteNumber& route = routes.emplace_back();
        route.direction = words.size() > 1 ? directionFrom(words.back()) : "";
        if (!route.direction.empty()) {
            words.pop_back();
        }
        route.name = join(words, "-");
    }
    return routes;
}

std::string RouteNumber::directionFrom(std::string_view word) {
    return isOneOf(lowerCase(word), {"north", "south", "east", "west"}) ? upperCase(word.substr(0, 1)) : "";
}

bool Road::isRoad(const Tags& wayTags) {
    return kClasses.contains(classNameOf(wayTags["highway"])) && !wayTags.isSet("area");
}

std::optional<Road> Road::from(const OsmExtract::Way& way, const OsmExtract& extract) {
    const Tags& tags = way.tags;
    if (!isRoad(tags)) {
        return std::nullopt;
    }
    Road road;
    road.isLink = tags["highway"].ends_with(kLinkSuffix);
    road.roadClass = kClasses.at(classNameOf(tags["highway"]));
    road.name = firstItem(tags["name"]);
    road.routes = RouteNumber::listFrom(tags["ref"]);
    road.isRoundabout = isOneOf(tags["junction"], {"roundabout", "circular"});
    road.isToll = tags.isSet("toll");
    road.isCarpoolOnly = tags["hov"] == "designated";
    road.isBridge = tags.isSet("bridge");
    road.isTunnel = tags["tunnel"] == "yes";
    road.layer = leadingInteger(tags["layer"]).value_or(impliedLayerOf(road));
    road.carAccess = carAccessOn(road, tags);
    road.isWalkable = Services::isWalkable(road, tags);
    road.nodes.assign(way.nodes.begin(), way.nodes.end());
    readDirections(road, tags);
    road.points = extract.pointsOf(road.nodes);
    if (road.isLink) {
        readExit(road, tags, extract.nodes[road.nodes.front()].tags);
    }
    return road;
}

std::string Road::title() const {
    return name.empty() && !routes.empty() ? routes.front().name : name;
}

bool forbidsCars(const Tags& tags) {
    return forbids(carAccessOf(tags));
}

bool blocksCars(const Tags& nodeTags) {
    const std::string_view barrier = nodeTags["barrier"];
    if (const std::string_view access = carAccessOf(nodeTags); !barrier.empty() && !access.empty()) {
        return forbids(access);
    }
    return isOneOf(barrier, {"bollard", "block", "jersey_barrier", "cycle_barrier", "bus_trap", "wall", "fence"});
}

} // namespace Services
