#pragma once

#include "server/base/Geo.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Services {

/// A node's position in the extract's list of nodes.
using NodeId = uint32_t;

class Tags {
public:
    void add(std::string key, std::string value) { m_pairs.emplace_back(std::move(key), std::move(value)); }
    bool empty() const { return m_pairs.empty(); }
    /// Empty when absent.
    std::string_view operator[](std::string_view key) const;
    /// The value of the first of the keys that is present.
    std::string_view firstOf(std::initializer_list<std::string_view> keys) const;
    /// Whether the key is present with any value but "no".
    bool isSet(std::string_view key) const;

private:
    std::vector<std::pair<std::string, std::string>> m_pairs;
};

/// The contents of an OpenStreetMap file, with references resolved to positions in its lists.
struct OsmExtract {
    struct Node {
        LatLon point;
        Tags tags;
    };
    /// Has two nodes or more. Of a way that the extract cuts, the longest piece is kept.
    struct Way {
        std::vector<NodeId> nodes;
        Tags tags;
    };
    struct Member {
        bool isWay = false;
        uint32_t index = 0;
        std::string role;
    };
    struct Relation {
        std::vector<Member> members;
        Tags tags;
        /// False when some members lie outside the extract.
        bool isComplete = true;
    };

    /// Reads a .osm or .osm.pbf file. Throws std::runtime_error when that fails.
    static OsmExtract read(const std::filesystem::path& file);

    Line pointsOf(const std::vector<NodeId>& ids) const;

    std::vector<Node> nodes;
    std::vector<Way> ways;
    std::vector<Relation> relations;
};

} // namespace Services
