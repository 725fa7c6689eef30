#include "server/map/Boundaries.h"

#include "server/map/Chains.h"

#include <algorithm>
#include <optional>

namespace Services {
namespace {

/// The level at which the boundaries of cities, towns and villages are mapped in most countries.
constexpr std::string_view kMunicipalLevel = "8";

bool outlinesSettlement(const Tags& tags) {
    const bool isMunicipal = tags["boundary"] == "administrative" && tags["admin_level"] == kMunicipalLevel;
    const std::string_view place = tags["place"];
    return !tags["name"].empty() && (isMunicipal || place == "city" || place == "town" || place == "village");
}

std::optional<Boundary> boundaryOf(const Tags& tags, std::vector<Line> rings, std::optional<LatLon> centre) {
    std::erase_if(rings, [](const Line& ring) { return ring.size() < 4 || ring.front() != ring.back(); });
    if (rings.empty()) {
        return std::nullopt;
    }
    Boundary boundary{std::string(tags["name"]), std::move(rings), {}, {}};
    for (const Line& ring : boundary.rings) {
        for (const LatLon point : ring) {
            boundary.box.extend(point);
        }
    }
    boundary.centre = centre ? *centre : middleOf(boundary.rings);
    return boundary;
}

std::optional<Boundary> boundaryOf(const OsmExtract::Relation& relation, const OsmExtract& extract) {
    const std::string_view type = relation.tags["type"];
    if ((type != "boundary" && type != "multipolygon") || !outlinesSettlement(relation.tags)) {
        return std::nullopt;
    }
    std::vector<Line> pieces;
    std::optional<LatLon> centre;
    for (const OsmExtract::Member& member : relation.members) {
        if (member.isWay && (member.role == "outer" || member.role == "inner" || member.role.empty())) {
            pieces.push_back(extract.pointsOf(extract.ways[member.index].nodes));
        } else if (!member.isWay && (member.role == "label" || (member.role == "admin_centre" && !centre))) {
            centre = extract.nodes[member.index].point;
        }
    }
    return boundaryOf(relation.tags, joinChains({pieces.begin(), pieces.end()}, Joining::MayReverse), centre);
}

} // namespace

bool Boundary::contains(LatLon point) const {
    return isInside(rings, point);
}

std::optional<Boundary> Boundary::ofWay(const OsmExtract& extract, const OsmExtract::Way& way) {
    return outlinesSettlement(way.tags) ? boundaryOf(way.tags, {extract.pointsOf(way.nodes)}, std::nullopt)
                                        : std::nullopt;
}

std::vector<Boundary> Boundary::ofRelations(const OsmExtract& extract) {
    std::vector<Boundary> boundaries;
    for (const OsmExtract::Relation& relation : extract.relations) {
        if (std::optional<Boundary> boundary = boundaryOf(relation, extract)) {
            boundaries.push_back(std::move(*boundary));
        }
    }
    return boundaries;
}

} // namespace Services
