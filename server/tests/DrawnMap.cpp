#include "server/tests/DrawnMap.h"

#include "server/base/Digests.h"
#include "server/base/Text.h"

#include <fstream>

using namespace Services;

namespace Testing {
namespace {

constexpr double kColumnDegrees = 20 / kMetresPerDegree;
constexpr double kRowDegrees = 40 / kMetresPerDegree;
constexpr std::string_view kMultipolygon = "type=multipolygon";

std::string tagsXml(const std::string& tags) {
    std::string xml;
    for (const std::string& tag : split(tags, ",")) {
        if (const std::vector<std::string> pair = split(tag, "="); pair.size() == 2) {
            xml += "<tag k=\"" + pair[0] + "\" v=\"" + escapeMarkup(pair[1]) + "\"/>";
        }
    }
    return xml;
}

std::string wayXml(const DrawnMap::Item& way, int id) {
    std::string xml = format("<way id='%d'>", id);
    for (const char letter : way.what) {
        xml += format("<nd ref='%d'/>", letter);
    }
    const bool isClassed = way.tags.find("highway=") != way.tags.npos || way.tags.find("natural=") != way.tags.npos ||
                           way.tags.find("boundary=") != way.tags.npos || way.tags.find("place=") != way.tags.npos ||
                           way.tags.find("leisure=") != way.tags.npos;
    return xml + tagsXml((isClassed ? "" : "highway=residential,") + way.tags) + "</way>\n";
}

std::string restrictionXml(const DrawnMap::Item& restriction, int id, const std::map<std::string, int>& wayIds) {
    std::string xml = format("<relation id='%d'>", id);
    const std::vector<std::string> members = split(restriction.what, " ");
    for (const std::string& member : members) {
        const char* role = &member == &members.front() ? "from" : &member == &members.back() ? "to" : "via";
        const bool isNode = member.size() == 1;
        xml += format("<member type='%s' ref='%d' role='%s'/>", isNode ? "node" : "way",
                      isNode ? member[0] : wayIds.at(member), role);
    }
    return xml + tagsXml("type=restriction," + restriction.tags) + "</relation>\n";
}

/// Writes the ways of the outline that no item draws, untagged, into `ways`.
std::string multipolygonXml(const DrawnMap::Item& area, int& id, std::map<std::string, int>& wayIds,
                            std::string& ways) {
    std::string members;
    const char* role = "outer";
    for (const std::string& member : split(area.what, " ")) {
        if (member == "/") {
            role = "inner";
            continue;
        }
        if (!wayIds.contains(member)) {
            ways += format("<way id='%d'>", wayIds[member] = ++id);
            for (const char letter : member) {
                ways += format("<nd ref='%d'/>", letter);
            }
            ways += "</way>\n";
        }
        members += format("<member type='way' ref='%d' role='%s'/>", wayIds.at(member), role);
    }
    return format("<relation id='%d'>", ++id) + members + tagsXml(area.tags) + "</relation>\n";
}

} // namespace

DrawnMap::DrawnMap(const std::string& picture, const std::vector<Item>& items, LatLon origin)
    : m_file(std::filesystem::temp_directory_path() / ("velm-map-" + randomToken() + ".osm")) {
    LatLon cursor = origin;
    for (const char letter : picture) {
        cursor = letter == '\n' ? LatLon{cursor.lat - kRowDegrees, origin.lon}
                                : LatLon{cursor.lat, cursor.lon + kColumnDegrees};
        if (std::isalpha(letter)) {
            m_points[letter] = {cursor.lat, std::remainder(cursor.lon, kFullCircle)};
        }
    }
    std::map<char, std::string> nodeTags;
    std::map<std::string, int> wayIds;
    std::string ways;
    std::string relations;
    int id = 0;
    for (const Item& item : items) {
        if (item.what.size() == 1) {
            nodeTags[item.what[0]] = item.tags;
        } else if (item.what.find(' ') == item.what.npos) {
            ways += wayXml(item, wayIds[item.what] = ++id);
        } else if (item.tags.starts_with(kMultipolygon)) {
            relations += multipolygonXml(item, id, wayIds, ways);
        } else {
            relations += restrictionXml(item, ++id, wayIds);
        }
    }
    std::ofstream file(m_file);
    file << "<osm version='0.6'>\n";
    for (const auto& node : m_points) {
        file << format("<node id='%d' lat='%.7f' lon='%.7f'>", node.first, node.second.lat, node.second.lon)
             << tagsXml(nodeTags[node.first]) << "</node>\n";
    }
    file << ways << relations << "</osm>\n";
}

DrawnMap::~DrawnMap() {
    std::filesystem::remove(m_file);
}

std::string DrawnMap::lettersAlong(LineView line) const {
    std::string letters;
    for (const LatLon point : line) {
        for (const auto& node : m_points) {
            if (metresBetween(node.second, point) < 1 && !letters.ends_with(node.first)) {
                letters += node.first;
            }
        }
    }
    return letters;
}

} // namespace Testing
