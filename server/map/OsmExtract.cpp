#include "server/map/OsmExtract.h"

#include <osmium/io/pbf_input.hpp>
#include <osmium/io/xml_input.hpp>
#include <osmium/osm.hpp>

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

namespace Services {
namespace {

constexpr int kDecodingThreads = 2;

Tags tagsOf(const osmium::OSMObject& object) {
    Tags tags;
    for (const osmium::Tag& tag : object.tags()) {
        // No reply could carry a control character.
        std::string value = tag.value();
        std::replace_if(
            value.begin(), value.end(), [](unsigned char byte) { return byte < ' '; }, ' ');
        tags.add(tag.key(), std::move(value));
    }
    return tags;
}

/// Relies on the usual order of a file: nodes, then ways, then relations.
class Collector {
public:
    void add(const osmium::OSMObject& object) {
        if (object.type() == osmium::item_type::node) {
            addNode(static_cast<const osmium::Node&>(object));
        } else if (object.type() == osmium::item_type::way) {
            addWay(static_cast<const osmium::Way&>(object));
        } else if (object.type() == osmium::item_type::relation) {
            addRelation(static_cast<const osmium::Relation&>(object));
        }
    }

    OsmExtract extract;

private:
    using Indexes = std::unordered_map<osmium::object_id_type, uint32_t>;

    void addNode(const osmium::Node& node) {
        if (node.location().valid()) {
            m_nodes[node.id()] = extract.nodes.size();
            extract.nodes.push_back({{node.location().lat(), node.location().lon()}, tagsOf(node)});
        }
    }

    void addWay(const osmium::Way& way) {
        std::vector<NodeId> longest;
        std::vector<NodeId> run;
        const auto endRun = [&] {
            if (run.size() > longest.size()) {
                longest.swap(run);
            }
            run.clear();
        };
        for (const osmium::NodeRef& reference : way.nodes()) {
            const auto node = m_nodes.find(reference.ref());
            if (node == m_nodes.end()) {
                endRun();
            } else if (run.empty() || run.back() != node->second) {
                run.push_back(node->second);
            }
        }
        endRun();
        if (longest.size() >= 2) {
            m_ways[way.id()] = extract.ways.size();
            extract.ways.push_back({std::move(longest), tagsOf(way)});
        }
    }

    void addRelation(const osmium::Relation& source) {
        OsmExtract::Relation& relation = extract.relations.emplace_back();
        relation.tags = tagsOf(source);
        for (const osmium::RelationMember& member : source.members()) {
            const bool isWay = member.type() == osmium::item_type::way;
            const Indexes& indexes = isWay ? m_ways : m_nodes;
            const auto found = indexes.find(member.ref());
            if (member.type() == osmium::item_type::relation || found == indexes.end()) {
                relation.isComplete = false;
            } else {
                relation.members.push_back({isWay, found->second, member.role()});
            }
        }
    }

    Indexes m_nodes;
    Indexes m_ways;
};

} // namespace

std::string_view Tags::operator[](std::string_view key) const {
    for (const auto& pair : m_pairs) {
        if (pair.first == key) {
            return pair.second;
        }
    }
    return {};
}

std::string_view Tags::firstOf(std::initializer_list<std::string_view> keys) const {
    for (const std::string_view key : keys) {
        if (const std::string_view value = (*this)[key]; !value.empty()) {
            return value;
        }
    }
    return {};
}

bool Tags::isSet(std::string_view key) const {
    const std::string_view value = (*this)[key];
    return !value.empty() && value != "no";
}

OsmExtract OsmExtract::read(const std::filesystem::path& file) {
    try {
        Collector collector;
        osmium::thread::Pool pool(kDecodingThreads);
        // An absolute path cannot be taken for an address to download.
        osmium::io::Reader reader(std::filesystem::absolute(file).string(), pool, osmium::io::read_meta::no);
        while (const osmium::memory::Buffer buffer = reader.read()) {
            for (const osmium::OSMObject& object : buffer.select<osmium::OSMObject>()) {
                collector.add(object);
            }
        }
        reader.close();
        return std::move(collector.extract);
    } catch (const std::exception& error) {
        throw std::runtime_error("cannot read the map " + file.string() + ": " + error.what());
    }
}

Line OsmExtract::pointsOf(const std::vector<NodeId>& ids) const {
    Line points;
    points.reserve(ids.size());
    for (const NodeId id : ids) {
        points.push_back(nodes[id].point);
    }
    return points;
}

} // namespace Services
