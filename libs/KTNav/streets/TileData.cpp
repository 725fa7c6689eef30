#include "KTNav/streets/TileData.h"

#include <algorithm>

namespace KTNav::RMD {
namespace {

// Generous: points lie in the unit square. The limits also turn away infinities and NaNs.
constexpr float kLowestCoordinate = -1;
constexpr float kHighestCoordinate = 2;
constexpr float kLongestSegment = 2;
constexpr int kFewestSegmentRecords = 2;

bool isBetween(float value, float lowest, float highest) {
    return value >= lowest && value <= highest;
}

bool isSound(const TileData& tile, const Point& point) {
    return isBetween(point.u, kLowestCoordinate, kHighestCoordinate) &&
           isBetween(point.v, kLowestCoordinate, kHighestCoordinate) &&
           (point.connectorId == kNoConnector || tile.findConnector(point.connectorId));
}

bool isSound(const TileData& tile, const Segment& segment) {
    return isBetween(segment.length, 0, kLongestSegment) && segment.pointId < tile.points.size();
}

bool isSound(const TileData& tile, const Feature& feature) {
    return feature.segmentCount >= kFewestSegmentRecords &&
           std::size_t{feature.firstSegment} + feature.segmentCount <= tile.segments.size() &&
           tile.segments[feature.firstSegment + feature.segmentCount - 1].length == 0 &&
           feature.streetId < tile.keys.size() && isBetween(feature.length, 0, kLongestSegment * feature.segmentCount);
}

bool isSound(const TileData& tile, const Stitch& stitch) {
    return stitch.featureId < tile.features.size() && tile.findConnector(stitch.connectorId);
}

bool isSound(const TileData& tile, const Connector& connector) {
    return std::all_of(connector.connections.begin(), connector.connections.end(), [&](std::uint16_t connection) {
        return isStitchId(connection) ? stitchIndexOf(connection) < tile.stitches[stitchEdgeOf(connection)].size()
                                      : connection < tile.features.size();
    });
}

template <typename Record>
bool areSound(const TileData& tile, const std::vector<Record>& records) {
    return std::all_of(records.begin(), records.end(), [&](const Record& record) { return isSound(tile, record); });
}

} // namespace

const Connector* TileData::findConnector(std::uint16_t id) const {
    const auto found = std::partition_point(connectors.begin(), connectors.end(),
                                            [id](const Connector& connector) { return connector.id < id; });
    return found != connectors.end() && found->id == id ? &*found : nullptr;
}

bool TileData::isConsistent() const {
    return areSound(*this, points) && areSound(*this, segments) && areSound(*this, features) &&
           areSound(*this, connectors) &&
           std::all_of(stitches.begin(), stitches.end(), [this](const auto& edge) { return areSound(*this, edge); });
}

} // namespace KTNav::RMD
