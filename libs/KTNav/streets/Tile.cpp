#include "KTNav/streets/Tile.h"

#include "KTCore/math/Math.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace KTNav::RMD {
namespace {

/// From this many connections on, a street is followed by its name.
constexpr int kBranchingConnections = 3;

void placeAtConnector(Position& position, Tile* tile, const Feature* feature, std::uint16_t connectorId) {
    position.tile = tile;
    position.feature = feature;
    position.connectorId = connectorId;
}

bool advanceTowardsTail(Position& position, float distance) {
    const Segment* closing = position.tile->getSegment(position.feature, position.feature->segmentCount - 1);
    for (; position.segment < closing; ++position.segment) {
        const float length = position.segment->length;
        const float remaining = length * (1 - position.t);
        if (distance < remaining) {
            position.t = (length - (remaining - distance)) / length;
            return true;
        }
        distance -= remaining;
        position.t = 0;
    }
    return false;
}

bool advanceTowardsHead(Position& position, float distance) {
    const Segment* first = position.tile->getSegment(position.feature, 0);
    for (;; --position.segment) {
        const float covered = position.segment->length * position.t;
        if (distance < covered) {
            position.t = (covered - distance) / position.segment->length;
            return true;
        }
        if (position.segment == first) {
            position.t = 0;
            return false;
        }
        distance -= covered;
        position.t = 1;
    }
}

} // namespace

Tile::Tile(const KTCore::Vector2i& coordinates, TileData data, std::vector<KTCore::ObjectRef<Street>> streets)
    : m_coordinates(coordinates), m_bounds(TileBounds::ofTile(coordinates.x, coordinates.y)), m_data(std::move(data)),
      m_streets(std::move(streets)), m_featureStates(m_data.features.size()) {}

Tile::~Tile() {
    unlinkNeighbours();
}

void Tile::linkNeighbour(StitchEdge edge, Tile& neighbour) {
    m_neighbours[edge] = &neighbour;
    neighbour.m_neighbours[OppositeStitchEdge[edge]] = this;
}

void Tile::unlinkNeighbours() {
    for (const StitchEdge edge : kStitchEdges) {
        if (Tile* neighbour = std::exchange(m_neighbours[edge], nullptr)) {
            neighbour->m_neighbours[OppositeStitchEdge[edge]] = nullptr;
        }
    }
}

const Feature* Tile::getFeature(std::uint16_t index) const {
    return index < m_data.features.size() ? &m_data.features[index] : nullptr;
}

std::uint16_t Tile::getFeatureId(const Feature* feature) const {
    return static_cast<std::uint16_t>(feature - m_data.features.data());
}

const Segment* Tile::getSegment(const Feature* feature, int index) const {
    return &m_data.segments[feature->firstSegment + index];
}

const Stitch* Tile::getStitch(StitchEdge edge, std::uint16_t index) const {
    return index < getStitchCount(edge) ? &m_data.stitches[edge][index] : nullptr;
}

std::uint16_t Tile::getHeadPointId(const Feature* feature) const {
    return getSegment(feature, 0)->pointId;
}

std::uint16_t Tile::getTailPointId(const Feature* feature) const {
    return getSegment(feature, feature->segmentCount - 1)->pointId;
}

std::uint16_t Tile::getHeadConnectorId(const Feature* feature) const {
    return getPoint(getHeadPointId(feature))->connectorId;
}

std::uint16_t Tile::getTailConnectorId(const Feature* feature) const {
    return getPoint(getTailPointId(feature))->connectorId;
}

std::uint16_t Tile::getOppositeConnectorId(const Feature* feature, std::uint16_t connectorId) const {
    if (connectorId == getTailConnectorId(feature)) {
        return getHeadConnectorId(feature);
    }
    return connectorId == getHeadConnectorId(feature) ? getTailConnectorId(feature) : kNoConnector;
}

std::uint16_t Tile::getConnectorPointId(const Feature* feature, std::uint16_t connectorId) const {
    if (connectorId == getHeadConnectorId(feature)) {
        return getHeadPointId(feature);
    }
    return connectorId == getTailConnectorId(feature) ? getTailPointId(feature) : 0;
}

std::uint8_t Tile::getFeatureState(const Feature* feature) const {
    return feature ? m_featureStates[getFeatureId(feature)] : 0;
}

void Tile::setFeatureState(const Feature* feature, std::uint8_t state) {
    if (feature) {
        m_featureStates[getFeatureId(feature)] = state;
    }
}

void Tile::clearState() {
    std::fill(m_featureStates.begin(), m_featureStates.end(), 0);
    m_state = 0;
}

KTCore::Vector2f Tile::worldToLocal(const GeoPoint& point) const {
    const LocalPoint local = m_bounds.toLocal(point.getLatitude(), point.getLongitude());
    return {local.u, local.v};
}

GeoPoint Tile::localToWorld(float u, float v) const {
    return {m_bounds.latitudeAt(v), m_bounds.longitudeAt(u)};
}

GeoPoint Tile::localToWorld(std::uint16_t pointId) const {
    return localToWorld(getPoint(pointId)->u, getPoint(pointId)->v);
}

GeoPoint Tile::localToWorld(const Position& position) const {
    if (position.segment->length == 0) {
        // A closing record has no next.
        return localToWorld(position.segment->pointId);
    }
    const Point& from = *getPoint(position.segment[0].pointId);
    const Point& to = *getPoint(position.segment[1].pointId);
    return localToWorld(std::lerp(from.u, to.u, position.t), std::lerp(from.v, to.v, position.t));
}

std::uint16_t Tile::getConnectorId(const Feature* feature, const Segment* segment, float headingDegrees) const {
    segment = std::min(segment, getSegment(feature, feature->segmentCount - 2));
    const Point& from = *getPoint(segment[0].pointId);
    const Point& to = *getPoint(segment[1].pointId);
    const float heading = KTCore::Math::Float::deg2rad(headingDegrees);
    const float agreement = std::sin(heading) * (to.u - from.u) + std::cos(heading) * (from.v - to.v);
    return agreement < 0 ? getHeadConnectorId(feature) : getTailConnectorId(feature);
}

bool Tile::mayEnter(const Feature* feature, std::uint16_t connectorId) const {
    return (feature->allowsHeadToTail() || connectorId != getHeadConnectorId(feature)) &&
           (feature->allowsTailToHead() || connectorId != getTailConnectorId(feature));
}

bool Tile::crossStitch(std::uint16_t stitchId, Position* beyond) const {
    const StitchEdge edge = stitchEdgeOf(stitchId);
    Tile* neighbour = m_neighbours[edge];
    const Stitch* stitch =
        neighbour ? neighbour->getStitch(OppositeStitchEdge[edge], stitchIndexOf(stitchId)) : nullptr;
    if (stitch) {
        placeAtConnector(*beyond, neighbour, neighbour->getFeature(stitch->featureId), stitch->connectorId);
    }
    return stitch != nullptr;
}

bool Tile::getNextStreetFeature(const Position& from, Position* next, bool crossTiles) {
    Tile& tile = *from.tile;
    const Connector* connector = tile.getConnector(from.connectorId);
    if (!connector) {
        return false;
    }
    const bool branches = connector->getConnectionCount() >= kBranchingConnections;
    for (const std::uint16_t connection : connector->connections) {
        if (isStitchId(connection)) {
            if (crossTiles && tile.crossStitch(connection, next)) {
                return true;
            }
            continue;
        }
        const Feature* candidate = tile.getFeature(connection);
        if (candidate != from.feature && tile.mayEnter(candidate, from.connectorId) &&
            (!branches || tile.getStreet(from.feature)->comparePrimaryName(*tile.getStreet(candidate)))) {
            placeAtConnector(*next, &tile, candidate, from.connectorId);
            return true;
        }
    }
    return false;
}

bool Tile::getConnectedFeature(const Position& at, int index, Position* connected) {
    const Connector* connector = at.tile->getConnector(at.connectorId);
    if (!connector || index < 0 || index >= connector->getConnectionCount()) {
        return false;
    }
    const std::uint16_t connection = connector->connections[index];
    if (isStitchId(connection)) {
        return at.tile->crossStitch(connection, connected);
    }
    placeAtConnector(*connected, at.tile, at.tile->getFeature(connection), at.connectorId);
    return true;
}

bool Tile::advancePosition(Position& position, float distance) {
    return distance > 0 ? advanceTowardsTail(position, distance) : advanceTowardsHead(position, -distance);
}

} // namespace KTNav::RMD
