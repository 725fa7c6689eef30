#include "server/map/Scenery.h"

#include "server/map/Chains.h"
#include "server/map/Coastline.h"

#include <algorithm>

namespace Services {
namespace {

template <typename Kind>
struct TagRule {
    std::string_view key;
    /// None for any value.
    std::vector<std::string_view> values;
    Kind kind;
};

const std::vector<TagRule<LandCover>> kCovers = {
    {"building", {}, LandCover::Building},
    {"natural", {"water"}, LandCover::Water},
    {"waterway", {"riverbank", "dock"}, LandCover::Water},
    {"landuse", {"reservoir", "basin"}, LandCover::Water},
    {"natural", {"wood", "scrub"}, LandCover::Wood},
    {"landuse", {"forest"}, LandCover::Wood},
    {"leisure", {"park", "garden", "golf_course", "pitch", "playground", "nature_reserve"}, LandCover::Green},
    {"landuse", {"grass", "meadow", "cemetery", "recreation_ground", "village_green"}, LandCover::Green},
    {"natural", {"grassland", "wetland"}, LandCover::Green},
    {"natural", {"beach", "sand"}, LandCover::Sand},
    {"aeroway", {"aerodrome"}, LandCover::Airfield},
    {"amenity", {"school", "college", "university", "hospital"}, LandCover::Campus},
    {"landuse", {"industrial", "railway"}, LandCover::Industrial},
    {"amenity", {"parking"}, LandCover::Industrial},
    {"landuse", {"retail", "commercial"}, LandCover::Commercial},
};

const std::vector<TagRule<LineKind>> kLineKinds = {
    {"waterway", {"river", "canal"}, LineKind::River},
    {"waterway", {"stream"}, LineKind::Stream},
    {"aeroway", {"runway"}, LineKind::Runway},
    {"aeroway", {"taxiway"}, LineKind::Taxiway},
    {"railway", {"rail", "light_rail"}, LineKind::Railway},
};

template <typename Kind>
std::optional<Kind> kindOf(const Tags& tags, const std::vector<TagRule<Kind>>& rules) {
    for (const TagRule<Kind>& rule : rules) {
        if (rule.values.empty() ? tags.isSet(rule.key)
                                : std::count(rule.values.begin(), rule.values.end(), tags[rule.key]) > 0) {
            return rule.kind;
        }
    }
    return std::nullopt;
}

void addArea(std::vector<Scenery::Area>& areas, LandCover cover, std::string_view name, std::vector<Line> rings) {
    Box box;
    for (const Line& ring : rings) {
        for (const LatLon point : ring) {
            box.extend(point);
        }
    }
    if (!rings.empty()) {
        const LatLon middle = middleOf(rings);
        areas.push_back({cover, std::string(name), std::move(rings), box, middle});
    }
}

void addMultipolygon(Scenery& scenery, const OsmExtract::Relation& relation, const OsmExtract& extract) {
    const std::optional<LandCover> cover = kindOf(relation.tags, kCovers);
    if (!cover || relation.tags["type"] != "multipolygon") {
        return;
    }
    std::vector<Line> pieces;
    for (const OsmExtract::Member& member : relation.members) {
        if (member.isWay) {
            pieces.push_back(extract.pointsOf(extract.ways[member.index].nodes));
        }
    }
    addArea(scenery.areas, *cover, relation.tags["name"], closedRings({pieces.begin(), pieces.end()}));
}

Line turned(LineView line) {
    Line points(line.begin(), line.end());
    std::transform(points.begin(), points.end(), points.begin(), halfWayRound);
    return points;
}

/// The rim and the coasts are followed on whichever side of the world keeps the extract in one piece.
std::vector<Line> seaOf(const Box& bounds, const Box& turnedBounds, const std::vector<Line>& coastline) {
    const bool isTurned =
        turnedBounds.west <= turnedBounds.east && turnedBounds.east - turnedBounds.west < bounds.east - bounds.west;
    if (!isTurned) {
        return seaWithin(bounds, {coastline.begin(), coastline.end()});
    }
    std::vector<Line> turnedCoasts;
    for (const Line& coast : coastline) {
        turnedCoasts.push_back(turned(coast));
    }
    std::vector<Line> sea = seaWithin(turnedBounds, {turnedCoasts.begin(), turnedCoasts.end()});
    for (Line& ring : sea) {
        ring = turned(ring);
    }
    return sea;
}

} // namespace

bool Scenery::Area::contains(LatLon point) const {
    return isInside(rings, point);
}

void Scenery::Maker::addWay(const OsmExtract& extract, const OsmExtract::Way& way) {
    const bool isClosed = way.nodes.front() == way.nodes.back();
    if (way.tags["natural"] == "coastline") {
        m_coastline.push_back(extract.pointsOf(way.nodes));
    } else if (const std::optional<LandCover> cover = kindOf(way.tags, kCovers); cover && isClosed) {
        addArea(m_areas, *cover, way.tags["name"], {extract.pointsOf(way.nodes)});
    } else if (const std::optional<LineKind> kind = kindOf(way.tags, kLineKinds); kind && !way.tags.isSet("tunnel")) {
        m_strands.push_back({*kind, std::string(way.tags["name"]), extract.pointsOf(way.nodes)});
    }
}

Scenery Scenery::Maker::finish(const OsmExtract& extract, const Box& bounds, const Box& turnedBounds) && {
    Scenery scenery{std::move(m_areas), std::move(m_strands), {}};
    for (const OsmExtract::Relation& relation : extract.relations) {
        addMultipolygon(scenery, relation, extract);
    }
    for (const OsmExtract::Node& node : extract.nodes) {
        if (node.tags["natural"] == "bay" && !node.tags["name"].empty()) {
            scenery.bays.push_back({std::string(node.tags["name"]), node.point});
        }
    }
    addArea(scenery.areas, LandCover::Water, "", seaOf(bounds, turnedBounds, m_coastline));
    std::stable_sort(scenery.areas.begin(), scenery.areas.end(),
                     [](const Area& a, const Area& b) { return a.cover < b.cover; });
    return scenery;
}

} // namespace Services
