#pragma once

#include "server/base/BoxIndex.h"
#include "server/map/Boundaries.h"
#include "server/map/PlaceKinds.h"
#include "server/map/PreparedData.h"
#include "server/map/Road.h"
#include "server/map/RoadPieces.h"
#include "server/map/Scenery.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace Services {

/// A road's position in the map's list of roads.
using RoadId = uint32_t;

struct Address {
    std::string number;
    std::string street;
    std::string city;
    std::string state;
    std::string postalCode;
    LatLon point;

    /// "12 Main Street"
    std::string streetLine() const;
    /// "12 Main Street, Port Alder, CA 95080"; "10 Rue Grimaldi, Monaco 98000" where there is no state, and
    /// "Elm Street, Ohio 43001" where there is no city
    std::string oneLine() const;
};

/// A named business, sight or service.
struct Place {
    /// Empty for a place that the map gives no name, brand or operator.
    std::string name;
    Address address;
    std::vector<const PlaceKind*> kinds;
    std::string phone;
    std::string website;
    std::string description;
    /// The page about it, as "language:Title".
    std::string encyclopediaPage;
};

struct Settlement {
    enum class Size { City, Town, Village, District };

    std::string name;
    Size size = Size::Town;
    LatLon point;
};

struct TurnRestriction {
    RoadId from = 0;
    /// The turn leads through the roads if there are any, else through the node.
    NodeId viaNode = 0;
    std::vector<RoadId> viaRoads;
    RoadId to = 0;
    /// Whether this turn is the only one allowed, rather than a banned one.
    bool isOnly = false;
};

/// What the services know of the world. It never changes once it is loaded, so any thread may read it.
struct Map {
    /// Throws std::runtime_error when the file cannot be read or holds no road.
    static Map load(const std::filesystem::path& file);
    /// Takes the map from what was prepared from the same file before, else makes it.
    static Map load(const std::filesystem::path& file, PreparedData& prepared);
    /// Keeps the map with what is prepared, unless it is kept there already. A failure is only logged; false then.
    bool keep(PreparedData& prepared) const;
    /// Of the map's section of what is prepared: a map kept in any other is made again.
    static uint32_t keptVersion();

    std::vector<Road> roads;
    BoxIndex roadIndex;
    /// Of the roads.
    Box bounds;
    std::vector<TurnRestriction> restrictions;
    /// Of the nodes of roads.
    std::unordered_set<NodeId> carBarriers;
    /// Nodes are numbered from zero in the order of the extract, and only those of roads are kept.
    size_t nodeCount = 0;

    /// Houses, and other points at which the map names a city, state or postal code, as they are tagged.
    std::vector<Address> addresses;
    /// The postal codes that the census tags of roads give, each at its road. They are the weaker kind: one is often
    /// carried along the whole of a long street, far past the area of the code.
    std::vector<Address> roadPostalCodes;
    std::vector<Place> places;
    std::vector<Settlement> settlements;
    std::vector<Boundary> boundaries;
    Scenery scenery;

    /// Made with the map, so that the routing need not cut the roads again at each start.
    std::shared_ptr<const RoadPieces> pieces;
};

} // namespace Services
