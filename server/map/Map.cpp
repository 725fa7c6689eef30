#include "server/map/Map.h"

#include "KTNav/address/StateAbbreviations.h"
#include "server/base/Text.h"
#include "server/map/Chains.h"
#include "server/map/MapCoding.h"

#include <algorithm>
#include <cstdio>
#include <future>
#include <limits>
#include <map>
#include <stdexcept>

namespace Services {
namespace {

constexpr size_t kStateCodeLength = 2;

const std::map<std::string_view, Settlement::Size> kSettlementSizes = {
    {"city", Settlement::Size::City},        {"town", Settlement::Size::Town},
    {"village", Settlement::Size::Village},  {"hamlet", Settlement::Size::Village},
    {"suburb", Settlement::Size::District},  {"neighbourhood", Settlement::Size::District},
    {"quarter", Settlement::Size::District},
};

std::string stateOf(const Tags& tags) {
    std::string state = firstItem(tags.firstOf({"addr:state", "is_in:state_code", "gnis:ST_alpha"}));
    if (const std::vector<std::string> county = split(firstItem(tags["tiger:county"], ";:"), ",");
        state.empty() && county.size() == 2) {
        state = county.back();
    }
    return state.size() == kStateCodeLength ? upperCase(state) : "";
}

/// The whole name of the state with this code, or the code where it names none that the application knows.
std::string stateName(const std::string& code) {
    const auto* known = std::ranges::find(KTNav::USStateAbbreviations, code, &KTNav::StateAbbreviation::abbreviation);
    return known == std::end(KTNav::USStateAbbreviations) ? code : known->name;
}

std::string postalCodeOf(std::string_view tagged) {
    return firstItem(tagged, ";:-");
}

/// A house on a corner may list both of its streets; it is known by the first.
Address addressOf(const Tags& tags, LatLon point) {
    return {firstItem(tags["addr:housenumber"]),
            firstItem(tags["addr:street"]),
            firstItem(tags["addr:city"], ",;"),
            stateOf(tags),
            postalCodeOf(tags.firstOf({"addr:postcode", "postal_code"})),
            point};
}

bool isPlace(const Tags& tags) {
    // A car park that the public may not use is none to offer a driver.
    if (tags["amenity"] == "parking" && forbidsCars(tags)) {
        return false;
    }
    return tags["natural"] == "beach" || tags["railway"] == "station" || tags["aeroway"] == "aerodrome" ||
           !tags.firstOf({"amenity", "shop", "tourism", "leisure", "historic", "office", "craft"}).empty();
}

/// Many a station or shop is mapped with only the brand that it sells under or the firm that runs it; without even
/// those, a place that search by kind finds is still kept, with no name of its own.
std::string placeNameOf(const Tags& tags) {
    const std::string_view name = tags["name"];
    return name.empty() ? firstItem(tags.firstOf({"brand", "operator"})) : std::string(name);
}

/// Makes the map from the extract as it is read: each way as it comes, and the rest once the file has been read.
class MapBuilder : public OsmExtract::WayReader {
public:
    void startOver() override {
        m_map = Map();
        m_roadOfWay.clear();
        m_scenery = Scenery::Maker();
        m_boundaries.clear();
        m_hasNodes = false;
    }

    void read(const OsmExtract& extract, uint32_t way) override {
        m_extract = &extract;
        addNodes();
        addWay(way);
        m_scenery.addWay(extract, extract.ways[way]);
        if (std::optional<Boundary> boundary = Boundary::ofWay(extract, extract.ways[way])) {
            m_boundaries.push_back(std::move(*boundary));
        }
    }

    Map build(const OsmExtract& extract) {
        m_extract = &extract;
        addNodes();
        for (const OsmExtract::Relation& relation : extract.relations) {
            addRelation(relation);
        }
        keepRoadNodesOnly();
        m_map.roadIndex = BoxIndex::of(m_map.roads, [](const Road& road) { return Box::of(road.points); });
        m_map.scenery = std::move(m_scenery).finish(extract, m_map.bounds, turnedBounds());
        m_map.boundaries = std::move(m_boundaries);
        for (Boundary& boundary : Boundary::ofRelations(extract)) {
            m_map.boundaries.push_back(std::move(boundary));
        }
        return std::move(m_map);
    }

private:
    /// Every node comes before the first way, or the file is read again with the ways waiting for the end.
    void addNodes() {
        if (!m_hasNodes) {
            for (NodeId id = 0; id < m_extract->nodes.size(); ++id) {
                addNode(id);
            }
            m_hasNodes = true;
        }
    }

    /// Numbers the nodes of roads from zero, in the order of the extract, and forgets the rest.
    void keepRoadNodesOnly() {
        constexpr NodeId kAbsent = std::numeric_limits<NodeId>::max();
        std::vector<NodeId> renumbered(m_extract->nodes.size(), kAbsent);
        for (const Road& road : m_map.roads) {
            for (const NodeId node : road.nodes) {
                renumbered[node] = 0;
            }
        }
        NodeId next = 0;
        for (NodeId& node : renumbered) {
            node = node == kAbsent ? kAbsent : next++;
        }
        for (Road& road : m_map.roads) {
            for (NodeId& node : road.nodes) {
                node = renumbered[node];
            }
        }
        std::unordered_set<NodeId> barriers;
        for (const NodeId barrier : m_map.carBarriers) {
            if (renumbered[barrier] != kAbsent) {
                barriers.insert(renumbered[barrier]);
            }
        }
        m_map.carBarriers = std::move(barriers);
        // A turn through a node that no road reaches matches no turn.
        for (TurnRestriction& restriction : m_map.restrictions) {
            restriction.viaNode = renumbered[restriction.viaNode];
        }
        m_map.nodeCount = next;
    }

    void addNode(NodeId id) {
        const OsmExtract::Node& node = m_extract->nodes[id];
        if (node.tags.empty()) {
            return;
        }
        if (blocksCars(node.tags)) {
            m_map.carBarriers.insert(id);
        }
        addFeature(node.tags, node.point);
        addSettlement(node);
    }

    /// A district drawn as an area, at its middle, unless a point of the district's name within it already marks it.
    void addDistrictArea(const Tags& tags, const Box& area, LatLon middle) {
        const auto size = kSettlementSizes.find(tags["place"]);
        const std::string name(tags["name"]);
        if (size == kSettlementSizes.end() || size->second != Settlement::Size::District || name.empty()) {
            return;
        }
        const bool isMarked =
            std::any_of(m_map.settlements.begin(), m_map.settlements.end(),
                        [&](const Settlement& known) { return known.name == name && area.contains(known.point); });
        if (!isMarked) {
            m_map.settlements.push_back({name, Settlement::Size::District, middle});
        }
    }

    void addSettlement(const OsmExtract::Node& node) {
        const auto size = kSettlementSizes.find(node.tags["place"]);
        const std::string name(node.tags["name"]);
        if (size == kSettlementSizes.end() || name.empty()) {
            return;
        }
        m_map.settlements.push_back({name, size->second, node.point});
        if (size->second != Settlement::Size::District) {
            m_map.addresses.emplace_back(addressOf(node.tags, node.point)).city = name;
        }
    }

    /// Only a map wider than half the world can lie across the date line; of any other the turned bounds are wider.
    Box turnedBounds() const {
        Box turned;
        if (m_map.bounds.east - m_map.bounds.west > kHalfCircle) {
            for (const Road& road : m_map.roads) {
                for (const LatLon point : road.points) {
                    turned.extend(halfWayRound(point));
                }
            }
        }
        return turned;
    }

    void addWay(uint32_t index) {
        const OsmExtract::Way& way = m_extract->ways[index];
        std::vector<Line> outline;
        outline.push_back(m_extract->pointsOf(way.nodes));
        const Box box = Box::of(outline.front());
        if (way.nodes.front() == way.nodes.back()) {
            const LatLon middle = middleOf(outline);
            addFeature(way.tags, middle);
            addDistrictArea(way.tags, box, middle);
        } else {
            addFeature(way.tags, box.centre());
        }
        if (std::optional<Road> road = Road::from(way, *m_extract)) {
            for (const LatLon point : road->points) {
                m_map.bounds.extend(point);
            }
            if (m_roadOfWay.size() <= index) {
                m_roadOfWay.resize(index + 1, kNoRoad);
            }
            m_roadOfWay[index] = m_map.roads.size();
            m_map.roads.push_back(std::move(*road));
        }
    }

    void addFeature(const Tags& tags, LatLon point) {
        Address address = addressOf(tags, point);
        std::vector<const PlaceKind*> kinds = PlaceKind::allOf(tags);
        std::string name = placeNameOf(tags);
        if (isPlace(tags) && (!name.empty() || !PlaceKind::titleOf(kinds).empty())) {
            m_map.places.push_back({std::move(name), address, std::move(kinds),
                                    firstItem(tags.firstOf({"phone", "contact:phone"})),
                                    firstItem(tags.firstOf({"website", "contact:website", "url"})),
                                    std::string(tags["description"]), std::string(tags["wikipedia"])});
        }
        if (!address.oneLine().empty()) {
            m_map.addresses.push_back(std::move(address));
        }
        if (std::string code = postalCodeOf(tags["tiger:zip_left"]); !code.empty()) {
            m_map.roadPostalCodes.push_back({.postalCode = std::move(code), .point = point});
        }
    }

    void addRelation(const OsmExtract::Relation& relation) {
        const std::string_view type = relation.tags["type"];
        if (type == "restriction" && relation.isComplete) {
            addRestriction(relation);
        } else if (type == "route" && relation.tags["route"] == "road") {
            addRouteDirections(relation);
        } else if (type == "multipolygon") {
            addArea(relation);
        }
    }

    /// A feature or district drawn as a multipolygon, placed by all its outer and inner rings; one that the extract
    /// cuts so that no ring closes, at the middle of what of it the extract holds.
    void addArea(const OsmExtract::Relation& relation) {
        std::vector<Line> pieces;
        Box area;
        for (const OsmExtract::Member& member : relation.members) {
            if (member.isWay) {
                const Line& piece = pieces.emplace_back(m_extract->pointsOf(m_extract->ways[member.index].nodes));
                for (const LatLon point : piece) {
                    area.extend(point);
                }
            }
        }
        if (pieces.empty()) {
            return;
        }
        const std::vector<Line> rings = closedRings({pieces.begin(), pieces.end()});
        const LatLon middle = rings.empty() ? area.centre() : middleOf(rings);
        addFeature(relation.tags, middle);
        addDistrictArea(relation.tags, area, middle);
    }

    std::optional<RoadId> roadOf(const OsmExtract::Member& member) const {
        if (!member.isWay || member.index >= m_roadOfWay.size() || m_roadOfWay[member.index] == kNoRoad) {
            return std::nullopt;
        }
        return m_roadOfWay[member.index];
    }

    void addRestriction(const OsmExtract::Relation& relation) {
        const std::string_view kind = relation.tags.firstOf({"restriction:motorcar", "restriction"});
        const bool carsExempt = relation.tags["except"].find("motorcar") != std::string_view::npos;
        if (carsExempt || kind.ends_with("_on_red") || !(kind.starts_with("no_") || kind.starts_with("only_"))) {
            return;
        }
        TurnRestriction restriction;
        restriction.isOnly = kind.starts_with("only_");
        std::map<std::string, std::vector<RoadId>> roadsByRole;
        for (const OsmExtract::Member& member : relation.members) {
            if (const std::optional<RoadId> road = roadOf(member)) {
                roadsByRole[member.role].push_back(*road);
            } else if (!member.isWay && member.role == "via") {
                restriction.viaNode = member.index;
            }
        }
        restriction.viaRoads = roadsByRole["via"];
        for (const RoadId from : roadsByRole["from"]) {
            for (const RoadId to : roadsByRole["to"]) {
                restriction.from = from;
                restriction.to = to;
                m_map.restrictions.push_back(restriction);
            }
        }
    }

    void addRouteDirections(const OsmExtract::Relation& relation) {
        const std::string number = '-' + std::string(relation.tags["ref"]);
        for (const OsmExtract::Member& member : relation.members) {
            const std::optional<RoadId> road = roadOf(member);
            std::string direction = RouteNumber::directionFrom(member.role);
            if (direction.empty()) {
                direction = RouteNumber::directionFrom(relation.tags["direction"]);
            }
            if (!road || !m_map.roads[*road].isOneWay || direction.empty()) {
                continue;
            }
            for (RouteNumber& route : m_map.roads[*road].routes) {
                if (route.name.ends_with(number)) {
                    route.direction = direction;
                }
            }
        }
    }

    const OsmExtract* m_extract = nullptr;
    Map m_map;
    static constexpr RoadId kNoRoad = std::numeric_limits<RoadId>::max();

    /// By way; kNoRoad for a way that is no road.
    std::vector<RoadId> m_roadOfWay;
    Scenery::Maker m_scenery;
    std::vector<Boundary> m_boundaries;
    bool m_hasNodes = false;
};

} // namespace

std::string Address::streetLine() const {
    return street.empty() ? "" : join({number, street}, " ");
}

std::string Address::oneLine() const {
    // As the application writes an address, so that it knows a result named by its address alone: the postal code
    // follows the city with a blank where there is no state, and without a city the state has its whole name.
    const std::string writtenState = city.empty() ? stateName(state) : state;
    return join({streetLine(), join({join({city, writtenState}, ", "), postalCode}, " ")}, ", ");
}

Map Map::load(const std::filesystem::path& file) {
    MapBuilder builder;
    Map map = builder.build(OsmExtract::read(file, &builder));
    if (map.roads.empty()) {
        throw std::runtime_error("the map " + file.string() + " has no roads");
    }
    // The list grew as the extract was read, by doubling: up to nearly half of it would stay unused. Only now that the
    // extract is gone are there room and time to move the roads.
    map.roads.shrink_to_fit();
    map.pieces = std::make_shared<const RoadPieces>(RoadPieces::of(map));
    return map;
}

namespace {

/// Raised whenever what a map holds, or how it is made from an extract, changes; what the bytes rest on besides
/// (the sizes of items and the list of place kinds) changes the version of itself.
constexpr uint32_t kKeptVersion = 16;
const std::string kKeptSection = "map";

} // namespace

uint32_t Map::keptVersion() {
    return kKeptVersion ^ layoutVersion();
}

Map Map::load(const std::filesystem::path& file, PreparedData& prepared) {
    if (const std::optional<std::string_view> bytes = prepared.uncheckedSection(kKeptSection, keptVersion())) {
        // Read through for its checksum while it is taken apart, unless that was done as the file was opened: a map
        // of damaged bytes is never served.
        const std::launch launch = prepared.isChecked(kKeptSection) ? std::launch::deferred : std::launch::async;
        std::future<bool> isWhole =
            std::async(launch, [&prepared] { return prepared.section(kKeptSection, keptVersion()).has_value(); });
        try {
            Map map = decodedMap(*bytes, [&](std::string_view done) { prepared.letGo(done); });
            if (isWhole.get()) {
                prepared.letGo(*bytes);
                return map;
            }
        } catch (const std::runtime_error& error) {
            std::fprintf(stderr, "velm-services: %s; preparing it again\n", error.what());
        }
    }
    return load(file);
}

bool Map::keep(PreparedData& prepared) const {
    if (!prepared.isKept() || prepared.section(kKeptSection, keptVersion())) {
        return true;
    }
    try {
        prepared.save(kKeptSection, keptVersion(), [&](const auto& write) { encode(*this, write); });
        return true;
    } catch (const std::exception& error) {
        // Whatever fails here, the services answer on with the map they have.
        std::fprintf(stderr, "velm-services: the prepared map is not kept: %s\n", error.what());
        return false;
    }
}

} // namespace Services
