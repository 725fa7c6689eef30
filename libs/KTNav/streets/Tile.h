#pragma once

#include "KTCore/math/Vector.h"
#include "KTCore/object/Object.h"
#include "KTCore/object/ObjectRef.h"
#include "KTNav/geo/GeoPoint.h"
#include "KTNav/route/Street.h"
#include "KTNav/streets/TileData.h"

#include <array>
#include <vector>

namespace KTNav::RMD {

class Tile;

/// A place on the streets: at a connector of a feature, or the fraction `t` along one of its segments.
struct Position {
    Tile* tile = nullptr;
    const Feature* feature = nullptr;
    const Segment* segment = nullptr;
    std::uint16_t connectorId = kNoConnector;
    float t = 0;
};

/// One loaded street tile, and the steps of walking along its streets and on into its neighbours.
///
/// Use it only between View::lock() and View::unlock(): the lock keeps tiles and their links in place, and gives
/// the state bytes, which it clears, to its holder. Records passed in must be this tile's own.
class Tile : public KTCore::Object {
public:
    /// `data` must be consistent, with one street for each of its keys.
    Tile(const KTCore::Vector2i& coordinates, TileData data, std::vector<KTCore::ObjectRef<Street>> streets);
    Tile(const Tile&) = delete;
    Tile& operator=(const Tile&) = delete;
    ~Tile() override;

    /// Column and row.
    const KTCore::Vector2i& getCoordinates() const { return m_coordinates; }
    const TileData& getData() const { return m_data; }

    /// Null when that neighbour is not loaded.
    Tile* getNeighbour(StitchEdge edge) const { return m_neighbours[edge]; }
    /// Links the two tiles both ways.
    void linkNeighbour(StitchEdge edge, Tile& neighbour);
    /// Undoes all links, both ways.
    void unlinkNeighbours();

    // Records. Indices are checked only where a null result is mentioned.

    int getFeatureCount() const { return static_cast<int>(m_data.features.size()); }
    /// Null beyond the last.
    const Feature* getFeature(std::uint16_t index) const;
    std::uint16_t getFeatureId(const Feature* feature) const;
    const Segment* getSegment(const Feature* feature, int index) const;
    const Point* getPoint(std::uint16_t index) const { return &m_data.points[index]; }
    /// Null for kNoConnector.
    const Connector* getConnector(std::uint16_t id) const { return m_data.findConnector(id); }
    std::uint16_t getConnection(const Connector* connector, int index) const { return connector->connections[index]; }
    int getStitchCount(StitchEdge edge) const { return static_cast<int>(m_data.stitches[edge].size()); }
    /// Null beyond the edge's last.
    const Stitch* getStitch(StitchEdge edge, std::uint16_t index) const;
    /// Shared by all features with the same key; add a reference to keep it beyond the tile.
    Street* getStreet(std::uint16_t index) const { return m_streets[index]; }
    Street* getStreet(const Feature* feature) const { return getStreet(feature->streetId); }

    std::uint16_t getHeadPointId(const Feature* feature) const;
    std::uint16_t getTailPointId(const Feature* feature) const;
    std::uint16_t getHeadConnectorId(const Feature* feature) const;
    std::uint16_t getTailConnectorId(const Feature* feature) const;
    /// The connector at the other end; 0 when the given one is at neither.
    std::uint16_t getOppositeConnectorId(const Feature* feature, std::uint16_t connectorId) const;
    /// The point at that end; 0 when the connector is at neither.
    std::uint16_t getConnectorPointId(const Feature* feature, std::uint16_t connectorId) const;

    // Marks for the holder of the lock.

    /// 0 for a null feature.
    std::uint8_t getFeatureState(const Feature* feature) const;
    void setFeatureState(const Feature* feature, std::uint8_t state);
    std::uint8_t getState() const { return m_state; }
    void setState(std::uint8_t state) { m_state = state; }
    void clearState();

    /// u as x and v as y.
    KTCore::Vector2f worldToLocal(const GeoPoint& point) const;
    GeoPoint localToWorld(float u, float v) const;
    GeoPoint localToWorld(std::uint16_t pointId) const;
    /// The position must be on a segment.
    GeoPoint localToWorld(const Position& position) const;

    // Walking. The static steps work on the tile that the position names.

    /// The connector that lies ahead of someone on the segment who heads that way, in degrees from north.
    std::uint16_t getConnectorId(const Feature* feature, const Segment* segment, float headingDegrees) const;
    /// Whether the feature may be travelled away from the connector at one of its ends.
    bool mayEnter(const Feature* feature, std::uint16_t connectorId) const;
    /// The feature that carries the street on beyond a connector: the only other one, or one of the same primary
    /// name, where it may be entered; or, when asked, the one across a tile edge. Sets the tile, feature and
    /// connector of `next`, which may be `from` itself.
    static bool getNextStreetFeature(const Position& from, Position* next, bool crossTiles);
    /// What the connector's connection of that index leads to. False beyond an edge whose neighbour is not loaded.
    static bool getConnectedFeature(const Position& at, int index, Position* connected);
    /// Moves along the feature by tile sides, towards its tail when positive. False when the feature ends first;
    /// the position is then at that end.
    static bool advancePosition(Position& position, float distance);

private:
    bool crossStitch(std::uint16_t stitchId, Position* beyond) const;

    KTCore::Vector2i m_coordinates;
    TileBounds m_bounds;
    TileData m_data;
    std::vector<KTCore::ObjectRef<Street>> m_streets;
    std::array<Tile*, kEdgeCount> m_neighbours{};
    std::vector<std::uint8_t> m_featureStates;
    std::uint8_t m_state = 0;
};

} // namespace KTNav::RMD
