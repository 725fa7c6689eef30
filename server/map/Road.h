#pragma once

#include "server/map/OsmExtract.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Services {

/// From the most important to the least.
enum class RoadClass : uint8_t { Motorway, Trunk, Primary, Secondary, Tertiary, Residential, Service, Path };

enum class CarAccess : uint8_t { Open, LocalOnly, Closed };

struct SpeedLimit {
    /// Zero when unknown.
    int value = 0;
    bool inMiles = false;

    bool operator==(const SpeedLimit&) const = default;
    double metresPerSecond() const;
};

/// A numbered route, such as I-80 East.
struct RouteNumber {
    /// Hyphenated: "I-80".
    std::string name;
    /// "N", "S", "E", "W" or empty.
    std::string direction;

    bool operator==(const RouteNumber&) const = default;
    /// Reads a list such as "I 80 East;US 101".
    static std::vector<RouteNumber> listFrom(std::string_view text);
    /// "E" for "east"; empty for a word that is no direction.
    static std::string directionFrom(std::string_view word);
};

/// What the signs over one direction of a road show.
struct Signs {
    /// The arrows of each lane, from left to right: "through;right".
    std::vector<std::string> turnLanes;
    std::vector<std::string> signedPlaces;
    std::vector<RouteNumber> signedRoutes;

    bool empty() const { return turnLanes.empty() && signedPlaces.empty() && signedRoutes.empty(); }
};

/// What holds for one direction of travel on a road. Most show no signs, so a carriageway holds its signs apart and
/// keeps none at all for signs that show nothing: a map of a million roads would otherwise hold six million empty
/// lists.
struct Carriageway {
    SpeedLimit limit;

    const Signs& signs() const;
    void setSigns(Signs signs);
    const std::vector<std::string>& turnLanes() const { return signs().turnLanes; }
    const std::vector<std::string>& signedPlaces() const { return signs().signedPlaces; }
    const std::vector<RouteNumber>& signedRoutes() const { return signs().signedRoutes; }

private:
    /// Never changed once made, so copies of a road share it.
    std::shared_ptr<const Signs> m_signs;
};

/// One way of the map that can be driven or walked. A one-way road runs along its points.
struct Road {
    std::string name;
    std::vector<RouteNumber> routes;
    std::string exitNumber;
    RoadClass roadClass = RoadClass::Residential;
    CarAccess carAccess = CarAccess::Open;
    bool isWalkable = true;
    bool isLink = false;
    bool isRoundabout = false;
    bool isOneWay = false;
    bool isToll = false;
    bool isCarpoolOnly = false;
    bool isBridge = false;
    bool isTunnel = false;
    int layer = 0;
    Carriageway forward;
    Carriageway backward;
    std::vector<NodeId> nodes;
    Line points;

    /// Whether a way with these tags is a road, which routing joins to every other road at each node they share.
    static bool isRoad(const Tags& wayTags);
    /// Nothing for a way that is no road.
    static std::optional<Road> from(const OsmExtract::Way& way, const OsmExtract& extract);

    /// A link of a freeway or expressway, as opposed to a slip lane at a crossing.
    bool isRamp() const { return isLink && roadClass <= RoadClass::Trunk; }
    /// The name, else the first route number; may be empty.
    std::string title() const;
};

/// Whether cars cannot pass a node with these tags.
bool blocksCars(const Tags& nodeTags);
/// Whether the tags keep the public's cars out of what they describe.
bool forbidsCars(const Tags& tags);

} // namespace Services
