#include "KTNav/streets/TileFormat.h"

#include "KTCore/stream/MemoryStream.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace KTNav::RMD {
namespace {

using KTCore::MemoryStream;
using KTCore::Stream;

constexpr std::size_t kPointBytes = 12;
constexpr std::size_t kSegmentBytes = 8;
constexpr std::size_t kFeatureBytes = 12;
constexpr std::size_t kStitchBytes = 4;
constexpr std::size_t kLongestKey = 255;

/// What follows the magic.
struct Header {
    std::uint16_t keyCount = 0;
    std::uint16_t featureCount = 0;
    std::uint16_t pointCount = 0;
    std::array<std::uint16_t, kEdgeCount> stitchCounts{};
    std::uint32_t pointsOffset = 0;
    std::uint32_t featuresOffset = 0;
    std::uint32_t segmentsOffset = 0;
    /// Where a connector of id 0 would lie: one before the first, wrapping around below 0.
    std::uint32_t connectorBase = 0;
    std::uint32_t stitchesOffset = 0;
    std::uint32_t dataSize = 0;
};

// The fields of each record in file order, for a FieldWriter or a FieldReader. Filler is written as 0 and ignored.

void transferHeader(auto& field, auto& header) {
    field(header.keyCount, header.featureCount, header.pointCount);
    for (auto& count : header.stitchCounts) {
        field(count);
    }
    field(header.pointsOffset, header.featuresOffset, header.segmentsOffset, header.connectorBase,
          header.stitchesOffset, header.dataSize);
}

void transferPoints(auto& field, auto& points) {
    for (auto& point : points) {
        std::uint16_t filler = 0;
        field(point.u, point.v, point.connectorId, filler);
    }
}

void transferSegments(auto& field, auto& segments) {
    for (auto& segment : segments) {
        std::uint16_t filler = 0;
        field(segment.length, segment.pointId, filler);
    }
}

void transferFeatures(auto& field, auto& features) {
    for (auto& feature : features) {
        std::uint8_t filler = 0;
        field(feature.length, feature.firstSegment, feature.streetId, feature.flags, feature.segmentCount, filler);
    }
}

void transferStitches(auto& field, auto& edges) {
    for (auto& edge : edges) {
        for (auto& stitch : edge) {
            field(stitch.connectorId, stitch.featureId);
        }
    }
}

class FieldWriter {
public:
    explicit FieldWriter(MemoryStream& stream) : m_stream(stream) {}

    void operator()(auto... fields) { (write(fields), ...); }

private:
    void write(std::uint8_t value) { m_stream.writeByte(value); }
    void write(std::uint16_t value) { m_stream.writeUInt16(value); }
    void write(std::uint32_t value) { m_stream.writeUInt32(value); }
    void write(float value) { m_stream.writeFloat(value); }

    MemoryStream& m_stream;
};

/// Remembers whether every field, and every place it was sent to, lay inside the stream.
class FieldReader {
public:
    explicit FieldReader(Stream& stream) : m_stream(stream) {}

    void operator()(auto&... fields) { m_isIntact = m_isIntact && (read(fields) && ...); }

    void seek(std::uint32_t offset) {
        m_isIntact = m_isIntact && offset <= static_cast<std::uint32_t>(m_stream.getSize());
        m_stream.seekBegin(m_isIntact ? static_cast<int>(offset) : 0);
    }

    std::uint32_t position() const { return m_stream.getPosition(); }
    bool hasMore() const { return m_isIntact && m_stream.getPosition() < m_stream.getSize(); }
    bool isIntact() const { return m_isIntact; }

private:
    bool read(std::uint8_t& value) { return m_stream.readByte(value); }
    bool read(std::uint16_t& value) { return m_stream.readUInt16(value); }
    bool read(std::uint32_t& value) { return m_stream.readUInt32(value); }
    bool read(float& value) { return m_stream.readFloat(value); }

    Stream& m_stream;
    bool m_isIntact = true;
};

Header headerOf(const TileData& tile) {
    Header header;
    header.keyCount = static_cast<std::uint16_t>(tile.keys.size());
    header.featureCount = static_cast<std::uint16_t>(tile.features.size());
    header.pointCount = static_cast<std::uint16_t>(tile.points.size());

    std::size_t offset = tile.points.size() * kPointBytes;
    header.segmentsOffset = offset;
    offset += tile.segments.size() * kSegmentBytes;
    header.featuresOffset = tile.features.empty() ? 0 : offset;
    offset += tile.features.size() * kFeatureBytes;
    header.stitchesOffset = offset;
    for (const StitchEdge edge : kStitchEdges) {
        header.stitchCounts[edge] = static_cast<std::uint16_t>(tile.stitches[edge].size());
        offset += tile.stitches[edge].size() * kStitchBytes;
    }
    header.connectorBase = static_cast<std::uint32_t>(offset - kFirstConnectorId);
    for (const Connector& connector : tile.connectors) {
        offset += connectorRecordSize(connector.connections.size());
    }
    header.dataSize = offset;
    return header;
}

bool readKeys(Stream& stream, int count, std::vector<std::string>& keys) {
    for (int index = 0; index < count; ++index) {
        KTCore::String key;
        if (!stream.readString(key)) {
            return false;
        }
        keys.emplace_back(key.view().size() <= kLongestKey ? key.view() : "");
    }
    return true;
}

/// The file does not count the segments: they reach as far as the features use them.
std::size_t countSegments(const std::vector<Feature>& features) {
    std::size_t count = 0;
    for (const Feature& feature : features) {
        count = std::max(count, std::size_t{feature.firstSegment} + feature.segmentCount);
    }
    return count;
}

bool readConnectors(FieldReader& field, std::uint32_t base, std::vector<Connector>& connectors) {
    field.seek(static_cast<std::uint32_t>(base + kFirstConnectorId));
    while (field.hasMore()) {
        const std::uint32_t id = field.position() - base;
        if (id > std::numeric_limits<std::uint16_t>::max()) {
            return false;
        }
        std::uint8_t count = 0;
        field(count);
        connectors.push_back({static_cast<std::uint16_t>(id), std::vector<std::uint16_t>(count)});
        for (std::uint16_t& connection : connectors.back().connections) {
            field(connection);
        }
    }
    return field.isIntact();
}

bool readDataBlock(Stream& block, const Header& header, TileData& tile) {
    FieldReader field(block);
    tile.points.resize(header.pointCount);
    field.seek(header.pointsOffset);
    transferPoints(field, tile.points);

    tile.features.resize(header.featureCount);
    field.seek(header.featuresOffset);
    transferFeatures(field, tile.features);

    tile.segments.resize(countSegments(tile.features));
    field.seek(header.segmentsOffset);
    transferSegments(field, tile.segments);

    for (const StitchEdge edge : kStitchEdges) {
        tile.stitches[edge].resize(header.stitchCounts[edge]);
    }
    field.seek(header.stitchesOffset);
    transferStitches(field, tile.stitches);

    return readConnectors(field, header.connectorBase, tile.connectors);
}

} // namespace

int writeTile(const TileData& tile, Stream& stream) {
    MemoryStream file;
    FieldWriter field(file);
    const Header header = headerOf(tile);
    field(TileFourCC);
    transferHeader(field, header);
    for (const std::string& key : tile.keys) {
        file.writeString(key.c_str(), static_cast<int>(key.size()));
    }
    transferPoints(field, tile.points);
    transferSegments(field, tile.segments);
    transferFeatures(field, tile.features);
    transferStitches(field, tile.stitches);
    for (const Connector& connector : tile.connectors) {
        field(static_cast<std::uint8_t>(connector.connections.size()));
        for (const std::uint16_t connection : connector.connections) {
            field(connection);
        }
    }
    return stream.writeBytes(file.view()) ? KTCore::ERROR_NONE : KTCore::ERROR_FAILED;
}

int readTile(Stream& stream, TileData& tile) {
    MemoryStream file(stream.readToEnd());
    if (file.readUInt32() != TileFourCC) {
        return KTCore::ERROR_FAILED;
    }
    FieldReader field(file);
    Header header;
    transferHeader(field, header);

    TileData content;
    if (!field.isIntact() || !readKeys(file, header.keyCount, content.keys)) {
        return kStaleTileError;
    }
    MemoryStream block(file.view().substr(file.getPosition()));
    if (block.view().size() != header.dataSize || !readDataBlock(block, header, content) || !content.isConsistent()) {
        return kStaleTileError;
    }
    tile = std::move(content);
    return KTCore::ERROR_NONE;
}

} // namespace KTNav::RMD
