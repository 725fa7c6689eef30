#pragma once

#include "server/base/Geo.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Services {

/// A node's position in the extract's list of nodes.
using NodeId = uint32_t;

/// The keys and values of an object, in one block, since an extract has many objects with few tags.
class Tags {
public:
    using List = std::vector<std::pair<std::string, std::string>>;

    Tags() = default;
    /// Made at once, since an object can have tens of thousands of tags in a damaged file.
    explicit Tags(const List& tags);
    Tags(const Tags& other);
    Tags& operator=(const Tags& other);
    Tags(Tags&&) noexcept = default;
    Tags& operator=(Tags&&) noexcept = default;

    bool empty() const { return !m_block; }
    /// Empty when absent.
    std::string_view operator[](std::string_view key) const;
    /// The value of the first of the keys that is present.
    std::string_view firstOf(std::initializer_list<std::string_view> keys) const;
    /// Whether the key is present with any value but "no".
    bool isSet(std::string_view key) const;

private:
    /// The number of bytes that follow, then each key and value after its length; null when there are none.
    std::unique_ptr<char[]> m_block;
};

/// The contents of an OpenStreetMap file, with references resolved to positions in its lists.
struct OsmExtract {
    struct Node {
        LatLon point;
        Tags tags;
    };
    /// Has two nodes or more. Of a way that the extract cuts, the longest piece is kept.
    struct Way {
        /// Held by the extract, and valid while it is.
        std::span<const NodeId> nodes;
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

    /// Hears of each way as soon as it is read, with every node before it, so that its tags need not be kept.
    class WayReader {
    public:
        virtual ~WayReader() = default;
        /// Forget the ways so far: the file lists a node after a way, and is read again with ways waiting for the end.
        virtual void startOver() = 0;
        virtual void read(const OsmExtract& extract, uint32_t way) = 0;
    };

    /// Reads a .osm or .osm.pbf file. Throws std::runtime_error when that fails. With a way reader, the tags of the
    /// ways are dropped once it has read them.
    static OsmExtract read(const std::filesystem::path& file, WayReader* wayReader = nullptr);

    Line pointsOf(std::span<const NodeId> ids) const;
    /// Keeps a copy of the nodes of a way, for as long as the extract is kept.
    std::span<const NodeId> keptNodes(std::span<const NodeId> ids);

    std::vector<Node> nodes;
    std::vector<Way> ways;
    std::vector<Relation> relations;

private:
    /// The nodes of all ways, in blocks so large that each goes back to the system whole once the extract is gone:
    /// the reading would otherwise leave a small hole beside most of what the map keeps of each way.
    std::vector<std::unique_ptr<NodeId[]>> m_nodeBlocks;
    size_t m_nodeBlockSize = 0;
    size_t m_nodeBlockUsed = 0;
};

} // namespace Services
