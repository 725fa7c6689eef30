#include "server/map/OsmExtract.h"
#include "server/map/Road.h"

#include "server/base/Text.h"

#include <expat.h>
#include <osmium/io/pbf_input.hpp>
#include <osmium/io/xml_input.hpp>
#include <osmium/osm.hpp>
#include <protozero/pbf_reader.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>

namespace Services {
namespace {

constexpr int kDecodingThreads = 2;
/// As large as the blocks that the allocator takes from the system and gives back whole, with room for most ways.
constexpr size_t kNodeBlockIds = (1 << 20) / sizeof(NodeId);
constexpr size_t kXmlChunkBytes = 1 << 16;
/// No junction on the ground joins so many roads, and every two roads that meet make a turn that routing keeps: a node
/// that so many roads share already is taken as missing from any further road, which keeps its longest piece as for
/// any other missing node. Other ways (outlines, land cover, borders) make no turns and may share a node freely.
constexpr uint8_t kMostRoadsAtNode = 64;

using OsmId = int64_t;

/// A member of a relation, as the file names it.
struct MemberReference {
    enum class Kind { Node, Way, Relation };
    Kind kind = Kind::Node;
    OsmId id = 0;
    std::string role;
};

/// A way or relation, as the file gives it, until everything that it names has been read.
struct PendingWay {
    OsmId id = 0;
    std::vector<OsmId> nodes;
    Tags tags;
};
struct PendingRelation {
    std::vector<MemberReference> members;
    Tags tags;
};

/// Stands for bytes that are no character.
constexpr std::string_view kReplacement = "\uFFFD";

/// The length of the character that starts the text, or 0 when its bytes are no character of UTF-8: a stray or
/// missing continuation, a longer form than needed, a surrogate, or beyond the last character.
size_t characterBytes(std::string_view text) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(0);
    if (first < 0x80) {
        return 1;
    }
    const size_t length = first >= 0xC2 && first <= 0xDF   ? 2
                          : first >= 0xE0 && first <= 0xEF ? 3
                          : first >= 0xF0 && first <= 0xF4 ? 4
                                                           : 0;
    if (length == 0 || text.size() < length) {
        return 0;
    }
    // Which second bytes are allowed rules out longer forms, surrogates and what lies beyond U+10FFFF.
    const unsigned char lowest = first == 0xE0 ? 0xA0 : first == 0xF0 ? 0x90 : 0x80;
    const unsigned char highest = first == 0xED ? 0x9F : first == 0xF4 ? 0x8F : 0xBF;
    if (byte(1) < lowest || byte(1) > highest) {
        return 0;
    }
    for (size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

/// Every reply is XML in UTF-8, which a control character or a byte that is no character would make unreadable as a
/// whole; nor may it hold U+FFFE or U+FFFF. A damaged file can have any of them in a name.
std::string cleaned(std::string_view value) {
    std::string clean;
    clean.reserve(value.size());
    for (size_t at = 0; at < value.size();) {
        const size_t length = characterBytes(value.substr(at));
        const std::string_view character = value.substr(at, length);
        if (length == 0) {
            clean += kReplacement;
            ++at;
            continue;
        }
        if (character == "\uFFFE" || character == "\uFFFF") {
            clean += kReplacement;
        } else if (static_cast<unsigned char>(character[0]) < ' ') {
            clean += ' ';
        } else {
            clean += character;
        }
        at += length;
    }
    return clean;
}

/// Gathers what a file holds, in whatever order it comes. Ways are resolved as they come while every node comes
/// before them, as in most files; relations, which are few, wait for the end, since some files list them first.
class Collector {
public:
    /// Whether ways wait for the end too, because a node came after a way.
    Collector(bool isUnsorted, OsmExtract::WayReader* wayReader) : m_waysWait(isUnsorted), m_wayReader(wayReader) {}

    /// False when the file turns out to list a node after a way, and must be read again with ways waiting.
    bool addNode(OsmId id, std::optional<LatLon> point, Tags tags) {
        if (m_hasWays && !m_waysWait) {
            return false;
        }
        if (!point) {
            ++unreadableNodes;
            return true;
        }
        m_nodes.add(id, extract.nodes.size());
        extract.nodes.push_back({*point, std::move(tags)});
        return true;
    }

    void addWay(PendingWay way) {
        if (!m_hasWays) {
            m_nodes.seal();
        }
        m_hasWays = true;
        if (m_waysWait) {
            m_ways.push_back(std::move(way));
        } else {
            resolve(way);
        }
    }

    void addRelation(PendingRelation relation) { m_relations.push_back(std::move(relation)); }

    void finish() {
        m_nodes.seal();
        for (PendingWay& way : m_ways) {
            resolve(way);
        }
        m_ways.clear();
        m_roadsAtNode = {};
        m_roadsAtNode.shrink_to_fit();
        m_wayIndexes.seal();
        for (PendingRelation& relation : m_relations) {
            resolve(relation);
        }
        m_relations.clear();
    }

    OsmExtract extract;
    size_t unreadableNodes = 0;
    /// At a node that too many roads shared already.
    size_t cutWays = 0;

private:
    /// Where each node or way lies in the extract's list: a sorted array, since a map has many. While the file lists
    /// them in order, as most do, an object lies where its id does.
    class Positions {
    public:
        void add(OsmId id, NodeId index) {
            m_isSorted = m_isSorted && (m_ids.empty() || m_ids.back() < id);
            m_ids.push_back(id);
            if (!m_indexes.empty() || index != m_ids.size() - 1) {
                indexes().push_back(index);
            }
        }
        /// Readies the index for finding; objects that come later are found once it is sealed again.
        void seal() {
            if (!m_isSorted) {
                std::vector<std::pair<OsmId, NodeId>> entries;
                entries.reserve(m_ids.size());
                for (size_t i = 0; i < m_ids.size(); ++i) {
                    entries.emplace_back(m_ids[i], m_indexes.empty() ? static_cast<NodeId>(i) : m_indexes[i]);
                }
                // Of two objects with one id, the later counts.
                std::stable_sort(entries.begin(), entries.end(),
                                 [](const auto& a, const auto& b) { return a.first < b.first; });
                const auto later = [](const auto& a, const auto& b) { return a.first == b.first; };
                std::reverse(entries.begin(), entries.end());
                entries.erase(std::unique(entries.begin(), entries.end(), later), entries.end());
                std::reverse(entries.begin(), entries.end());
                m_ids.clear();
                m_indexes.clear();
                for (const auto& [id, index] : entries) {
                    m_ids.push_back(id);
                    m_indexes.push_back(index);
                }
                m_isSorted = true;
            }
            m_ids.shrink_to_fit();
            m_indexes.shrink_to_fit();
        }
        std::optional<NodeId> find(OsmId id) const {
            const auto found = std::lower_bound(m_ids.begin(), m_ids.end(), id);
            if (found == m_ids.end() || *found != id) {
                return std::nullopt;
            }
            const auto position = static_cast<size_t>(found - m_ids.begin());
            return m_indexes.empty() ? static_cast<NodeId>(position) : m_indexes[position];
        }

    private:
        /// Spelled out once some object is not where its id lies.
        std::vector<NodeId>& indexes() {
            if (m_indexes.empty()) {
                for (size_t i = 0; i + 1 < m_ids.size(); ++i) {
                    m_indexes.push_back(static_cast<NodeId>(i));
                }
            }
            return m_indexes;
        }

        std::vector<OsmId> m_ids;
        std::vector<NodeId> m_indexes;
        bool m_isSorted = true;
    };

    /// Of a way that the extract cuts, the longest piece is kept.
    void resolve(PendingWay& way) {
        std::vector<NodeId>& longest = m_longestRun;
        std::vector<NodeId>& run = m_run;
        longest.clear();
        run.clear();
        m_roadsAtNode.resize(extract.nodes.size());
        // Each node of a road's run counts as shared once more until the run turns out not to be kept.
        const bool isCounted = Road::isRoad(way.tags);
        const auto letGo = [&](const std::vector<NodeId>& nodes) {
            if (!isCounted) {
                return;
            }
            for (const NodeId node : nodes) {
                --m_roadsAtNode[node];
            }
        };
        const auto endRun = [&] {
            if (run.size() > longest.size()) {
                letGo(longest);
                longest.swap(run);
            } else {
                letGo(run);
            }
            run.clear();
        };
        bool isCut = false;
        for (const OsmId reference : way.nodes) {
            const std::optional<NodeId> node = m_nodes.find(reference);
            const bool isCrowded = isCounted && node && m_roadsAtNode[*node] == kMostRoadsAtNode;
            isCut = isCut || isCrowded;
            if (!node || isCrowded) {
                endRun();
            } else if (run.empty() || run.back() != *node) {
                if (isCounted) {
                    ++m_roadsAtNode[*node];
                }
                run.push_back(*node);
            }
        }
        endRun();
        cutWays += isCut ? 1 : 0;
        if (longest.size() < 2) {
            letGo(longest);
        } else {
            const auto index = static_cast<uint32_t>(extract.ways.size());
            m_wayIndexes.add(way.id, index);
            extract.ways.push_back({extract.keptNodes(longest), std::move(way.tags)});
            if (m_wayReader) {
                m_wayReader->read(extract, index);
                extract.ways.back().tags = {};
            }
        }
    }

    void resolve(PendingRelation& source) {
        OsmExtract::Relation& relation = extract.relations.emplace_back();
        relation.tags = std::move(source.tags);
        for (MemberReference& member : source.members) {
            const bool isWay = member.kind == MemberReference::Kind::Way;
            std::optional<uint32_t> found;
            if (isWay) {
                found = m_wayIndexes.find(member.id);
            } else if (member.kind == MemberReference::Kind::Node) {
                found = m_nodes.find(member.id);
            }
            if (found) {
                relation.members.push_back({isWay, *found, std::move(member.role)});
            } else {
                relation.isComplete = false;
            }
        }
    }

    bool m_waysWait;
    OsmExtract::WayReader* m_wayReader;
    bool m_hasWays = false;
    Positions m_nodes;
    Positions m_wayIndexes;
    /// By node, how many of the roads kept so far share it, up to the most allowed.
    std::vector<uint8_t> m_roadsAtNode;
    /// Reused from way to way.
    std::vector<NodeId> m_run;
    std::vector<NodeId> m_longestRun;
    std::vector<PendingWay> m_ways;
    std::vector<PendingRelation> m_relations;
};

/// Thrown when a file must be read again with every way waiting for the end.
struct Unsorted {};

Tags tagsOf(const osmium::OSMObject& object) {
    Tags::List tags;
    for (const osmium::Tag& tag : object.tags()) {
        tags.emplace_back(tag.key(), cleaned(tag.value()));
    }
    return Tags(tags);
}

MemberReference::Kind kindOf(osmium::item_type type) {
    switch (type) {
    case osmium::item_type::node:
        return MemberReference::Kind::Node;
    case osmium::item_type::way:
        return MemberReference::Kind::Way;
    default:
        return MemberReference::Kind::Relation;
    }
}

/// Refuses a binary file with a block that names no type, which the library's reader would compare unchecked. What
/// else is wrong with the blocks the library finds for itself.
void checkBlockTypes(const std::filesystem::path& file) {
    constexpr size_t kSizeBytes = 4;
    constexpr uint32_t kLargestBlockHeader = 64 * 1024;
    constexpr protozero::pbf_tag_type kTypeField = 1;
    constexpr protozero::pbf_tag_type kDataSizeField = 3;
    std::ifstream input(file, std::ios::binary);
    std::array<unsigned char, kSizeBytes> sizeBytes{};
    while (input.read(reinterpret_cast<char*>(sizeBytes.data()), kSizeBytes)) {
        const uint32_t headerBytes = uint32_t(sizeBytes[0]) << 24 | uint32_t(sizeBytes[1]) << 16 |
                                     uint32_t(sizeBytes[2]) << 8 | uint32_t(sizeBytes[3]);
        std::string header(std::min(headerBytes, kLargestBlockHeader), '\0');
        if (headerBytes > kLargestBlockHeader || !input.read(header.data(), headerBytes)) {
            return;
        }
        bool hasType = false;
        int32_t dataBytes = 0;
        try {
            protozero::pbf_reader message(header);
            while (message.next()) {
                if (message.tag() == kTypeField && message.wire_type() == protozero::pbf_wire_type::length_delimited) {
                    hasType = true;
                    message.skip();
                } else if (message.tag() == kDataSizeField && message.wire_type() == protozero::pbf_wire_type::varint) {
                    dataBytes = message.get_int32();
                } else {
                    message.skip();
                }
            }
        } catch (const protozero::exception&) {
            return;
        }
        if (!hasType) {
            throw std::runtime_error("a block of the file has no type");
        }
        if (dataBytes <= 0 || !input.seekg(dataBytes, std::ios::cur)) {
            return;
        }
    }
}

/// Binary files and compressed ones, whose coordinates are whole numbers.
void readWithLibrary(const std::filesystem::path& file, Collector& collector) {
    if (osmium::io::File(file.string()).format() == osmium::io::file_format::pbf) {
        checkBlockTypes(file);
    }
    osmium::thread::Pool pool(kDecodingThreads);
    // An absolute path cannot be taken for an address to download.
    osmium::io::Reader reader(std::filesystem::absolute(file).string(), pool, osmium::io::read_meta::no);
    while (const osmium::memory::Buffer buffer = reader.read()) {
        for (const osmium::OSMObject& object : buffer.select<osmium::OSMObject>()) {
            if (object.type() == osmium::item_type::node) {
                const osmium::Location location = static_cast<const osmium::Node&>(object).location();
                const std::optional<LatLon> point =
                    location.valid() ? std::optional(LatLon{location.lat(), location.lon()}) : std::nullopt;
                if (!collector.addNode(object.id(), point, tagsOf(object))) {
                    throw Unsorted();
                }
            } else if (object.type() == osmium::item_type::way) {
                PendingWay way{object.id(), {}, tagsOf(object)};
                for (const osmium::NodeRef& reference : static_cast<const osmium::Way&>(object).nodes()) {
                    way.nodes.push_back(reference.ref());
                }
                collector.addWay(std::move(way));
            } else if (object.type() == osmium::item_type::relation) {
                PendingRelation relation{{}, tagsOf(object)};
                for (const osmium::RelationMember& member : static_cast<const osmium::Relation&>(object).members()) {
                    relation.members.push_back({kindOf(member.type()), member.ref(), member.role()});
                }
                collector.addRelation(std::move(relation));
            }
        }
    }
    reader.close();
}

/// Reads a plain XML file in a stream. A coordinate that is no number on the globe loses its node, not the file.
class XmlReader {
public:
    explicit XmlReader(Collector& collector) : m_collector(collector), m_parser(XML_ParserCreate(nullptr)) {
        if (!m_parser) {
            throw std::bad_alloc();
        }
        XML_SetUserData(m_parser, this);
        XML_SetElementHandler(m_parser, &XmlReader::started, &XmlReader::ended);
    }
    ~XmlReader() { XML_ParserFree(m_parser); }
    XmlReader(const XmlReader&) = delete;
    XmlReader& operator=(const XmlReader&) = delete;

    void read(const std::filesystem::path& file) {
        std::ifstream input(file, std::ios::binary);
        if (!input) {
            throw std::runtime_error("cannot open the file");
        }
        std::vector<char> chunk(kXmlChunkBytes);
        do {
            input.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            const bool isLast = input.gcount() < static_cast<std::streamsize>(chunk.size());
            if (XML_Parse(m_parser, chunk.data(), static_cast<int>(input.gcount()), isLast) != XML_STATUS_OK) {
                if (m_isUnsorted) {
                    throw Unsorted();
                }
                throw std::runtime_error(format("%s on line %lu", XML_ErrorString(XML_GetErrorCode(m_parser)),
                                                static_cast<unsigned long>(XML_GetCurrentLineNumber(m_parser))));
            }
        } while (input);
        if (input.bad()) {
            throw std::runtime_error("cannot read the file");
        }
    }

private:
    enum class Object { None, Node, Way, Relation };
    using Attributes = const XML_Char**;

    static std::string_view attribute(Attributes attributes, std::string_view name) {
        for (; attributes[0]; attributes += 2) {
            if (name == attributes[0]) {
                return attributes[1];
            }
        }
        return {};
    }

    static std::optional<double> numberFrom(std::string_view text) {
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
            return std::nullopt;
        }
        return value;
    }

    static OsmId idFrom(std::string_view text) {
        OsmId id = 0;
        std::from_chars(text.data(), text.data() + text.size(), id);
        return id;
    }

    static std::optional<LatLon> pointFrom(Attributes attributes) {
        const std::optional<double> lat = numberFrom(attribute(attributes, "lat"));
        const std::optional<double> lon = numberFrom(attribute(attributes, "lon"));
        if (!lat || !lon || !LatLon{*lat, *lon}.isValid()) {
            return std::nullopt;
        }
        // To the precision that binary files keep.
        const osmium::Location location(*lon, *lat);
        return LatLon{location.lat(), location.lon()};
    }

    static void started(void* data, const XML_Char* name, Attributes attributes) {
        static_cast<XmlReader*>(data)->start(name, attributes);
    }
    static void ended(void* data, const XML_Char* name) { static_cast<XmlReader*>(data)->end(name); }

    void start(std::string_view name, Attributes attributes) {
        if (isOneOf(name, {"node", "way", "relation"})) {
            m_tags.clear();
        }
        if (name == "node") {
            m_object = Object::Node;
            m_id = idFrom(attribute(attributes, "id"));
            m_point = pointFrom(attributes);
        } else if (name == "way") {
            m_object = Object::Way;
            m_way = {idFrom(attribute(attributes, "id")), {}, {}};
        } else if (name == "relation") {
            m_object = Object::Relation;
            m_relation = {};
        } else if (name == "tag" && m_object != Object::None) {
            m_tags.emplace_back(attribute(attributes, "k"), cleaned(attribute(attributes, "v")));
        } else if (name == "nd" && m_object == Object::Way) {
            m_way.nodes.push_back(idFrom(attribute(attributes, "ref")));
        } else if (name == "member" && m_object == Object::Relation) {
            const std::string_view type = attribute(attributes, "type");
            const MemberReference::Kind kind = type == "node"  ? MemberReference::Kind::Node
                                               : type == "way" ? MemberReference::Kind::Way
                                                               : MemberReference::Kind::Relation;
            m_relation.members.push_back(
                {kind, idFrom(attribute(attributes, "ref")), std::string(attribute(attributes, "role"))});
        }
    }

    void end(std::string_view name) {
        if (name == "node" && m_object == Object::Node) {
            if (!m_collector.addNode(m_id, m_point, Tags(m_tags))) {
                m_isUnsorted = true;
                XML_StopParser(m_parser, XML_FALSE);
            }
        } else if (name == "way" && m_object == Object::Way) {
            m_way.tags = Tags(m_tags);
            m_collector.addWay(std::move(m_way));
        } else if (name == "relation" && m_object == Object::Relation) {
            m_relation.tags = Tags(m_tags);
            m_collector.addRelation(std::move(m_relation));
        } else {
            return;
        }
        m_tags.clear();
        m_object = Object::None;
    }

    Collector& m_collector;
    XML_Parser m_parser;
    Object m_object = Object::None;
    bool m_isUnsorted = false;
    OsmId m_id = 0;
    std::optional<LatLon> m_point;
    /// Of the object being read.
    Tags::List m_tags;
    PendingWay m_way;
    PendingRelation m_relation;
};

bool isPlainXml(const std::filesystem::path& file) {
    const osmium::io::File described(file.string());
    return described.format() == osmium::io::file_format::xml &&
           described.compression() == osmium::io::file_compression::none;
}

OsmExtract collected(const std::filesystem::path& file, bool isUnsorted, OsmExtract::WayReader* wayReader) {
    if (wayReader && isUnsorted) {
        wayReader->startOver();
    }
    Collector collector(isUnsorted, wayReader);
    if (isPlainXml(file)) {
        XmlReader(collector).read(file);
    } else {
        readWithLibrary(file, collector);
    }
    collector.finish();
    if (collector.unreadableNodes > 0) {
        std::fprintf(stderr, "velm-services: %s: skipped %zu nodes without a readable position\n",
                     file.filename().c_str(), collector.unreadableNodes);
    }
    if (collector.cutWays > 0) {
        std::fprintf(stderr, "velm-services: %s: cut %zu roads at nodes that %d roads share already\n",
                     file.filename().c_str(), collector.cutWays, kMostRoadsAtNode);
    }
    return std::move(collector.extract);
}

} // namespace

namespace {

using Length = uint32_t;

Length lengthAt(const char* bytes) {
    Length length = 0;
    std::memcpy(&length, bytes, sizeof(length));
    return length;
}

} // namespace

Tags::Tags(const Tags& other) {
    *this = other;
}

Tags& Tags::operator=(const Tags& other) {
    if (this != &other) {
        const size_t bytes = other.m_block ? sizeof(Length) + lengthAt(other.m_block.get()) : 0;
        m_block.reset(bytes > 0 ? new char[bytes] : nullptr);
        std::copy_n(other.m_block.get(), bytes, m_block.get());
    }
    return *this;
}

Tags::Tags(const List& tags) {
    if (tags.empty()) {
        return;
    }
    Length bytes = 0;
    for (const auto& [key, value] : tags) {
        bytes += static_cast<Length>(2 * sizeof(Length) + key.size() + value.size());
    }
    m_block.reset(new char[sizeof(Length) + bytes]);
    std::memcpy(m_block.get(), &bytes, sizeof(bytes));
    char* end = m_block.get() + sizeof(Length);
    for (const auto& [key, value] : tags) {
        for (const std::string_view text : {std::string_view(key), std::string_view(value)}) {
            const auto length = static_cast<Length>(text.size());
            std::memcpy(end, &length, sizeof(length));
            end = std::copy(text.begin(), text.end(), end + sizeof(length));
        }
    }
}

std::string_view Tags::operator[](std::string_view key) const {
    if (!m_block) {
        return {};
    }
    const char* at = m_block.get() + sizeof(Length);
    const char* const end = at + lengthAt(m_block.get());
    while (at < end) {
        const std::string_view found(at + sizeof(Length), lengthAt(at));
        at += sizeof(Length) + found.size();
        const std::string_view value(at + sizeof(Length), lengthAt(at));
        at += sizeof(Length) + value.size();
        if (found == key) {
            return value;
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

OsmExtract OsmExtract::read(const std::filesystem::path& file, WayReader* wayReader) {
    try {
        try {
            return collected(file, false, wayReader);
        } catch (const Unsorted&) {
            return collected(file, true, wayReader);
        }
    } catch (const std::exception& error) {
        throw std::runtime_error("cannot read the map " + file.string() + ": " + error.what());
    }
}

std::span<const NodeId> OsmExtract::keptNodes(std::span<const NodeId> ids) {
    if (ids.size() > m_nodeBlockSize - m_nodeBlockUsed) {
        m_nodeBlockSize = std::max(kNodeBlockIds, ids.size());
        m_nodeBlockUsed = 0;
        m_nodeBlocks.push_back(std::make_unique_for_overwrite<NodeId[]>(m_nodeBlockSize));
    }
    NodeId* const kept = m_nodeBlocks.back().get() + m_nodeBlockUsed;
    std::copy(ids.begin(), ids.end(), kept);
    m_nodeBlockUsed += ids.size();
    return {kept, ids.size()};
}

Line OsmExtract::pointsOf(std::span<const NodeId> ids) const {
    Line points;
    points.reserve(ids.size());
    for (const NodeId id : ids) {
        points.push_back(nodes[id].point);
    }
    return points;
}

} // namespace Services
