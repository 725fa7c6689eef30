#include "KTNav/streets/TileLayout.h"

#include "KTNav/streets/StreetGraph.h"
#include "KTNav/streets/TileFormat.h"

#include <cmath>
#include <limits>

namespace KTNav::RMD {
namespace {

using Index = StreetGraph::Index;

constexpr std::size_t kLargest16Bit = std::numeric_limits<std::uint16_t>::max();
constexpr std::size_t kMostConnections = std::numeric_limits<std::uint8_t>::max();
constexpr std::size_t kMostFeatures = kStitchIdMark;
constexpr std::size_t kMostStitchesPerEdge = kStitchIndexMask + 1;

class TileLayout {
public:
    explicit TileLayout(const StreetGraph& graph)
        : m_graph(graph), m_featureIds(graph.features().size()), m_stitchIds(graph.stitches().size()) {}

    std::optional<TileData> layOut() {
        if (layOutKeys() && layOutPoints() && layOutFeatures() && layOutStitches()) {
            layOutConnectors();
            return std::move(m_tile);
        }
        return std::nullopt;
    }

private:
    static std::uint16_t reversed(Index index, std::size_t count) {
        return static_cast<std::uint16_t>(count - 1 - index);
    }

    std::uint16_t pointId(Index point) const { return reversed(point, m_graph.points().size()); }

    bool layOutKeys() {
        m_tile.keys.assign(m_graph.keys().rbegin(), m_graph.keys().rend());
        for (const std::string& key : m_tile.keys) {
            if (key.size() > kLargest16Bit) {
                return false;
            }
        }
        return m_tile.keys.size() <= kLargest16Bit;
    }

    bool layOutPoints() {
        std::size_t nextConnectorId = kFirstConnectorId;
        for (auto point = m_graph.points().rbegin(); point != m_graph.points().rend(); ++point) {
            std::uint16_t connectorId = kNoConnector;
            if (const std::size_t connections = point->connections.size(); connections > 0) {
                if (nextConnectorId > kLargest16Bit || connections > kMostConnections) {
                    return false;
                }
                connectorId = static_cast<std::uint16_t>(nextConnectorId);
                nextConnectorId += connectorRecordSize(connections);
            }
            m_tile.points.push_back({point->place.u, point->place.v, connectorId});
        }
        return m_tile.points.size() <= kLargest16Bit;
    }

    bool layOutFeatures() {
        for (Index index = m_graph.features().size(); index-- > 0;) {
            const StreetGraph::BuilderFeature& feature = m_graph.features()[index];
            if (feature.vertices.empty()) {
                continue;
            }
            if (m_tile.features.size() == kMostFeatures || m_tile.segments.size() > kLargest16Bit) {
                return false;
            }
            m_featureIds[index] = static_cast<std::uint16_t>(m_tile.features.size());
            layOutFeature(feature);
        }
        return true;
    }

    void layOutFeature(const StreetGraph::BuilderFeature& source) {
        Feature feature{.firstSegment = static_cast<std::uint16_t>(m_tile.segments.size()),
                        .streetId = reversed(source.key, m_graph.keys().size()),
                        .flags = source.flags,
                        .segmentCount = static_cast<std::uint8_t>(source.vertices.size())};
        for (auto vertex = source.vertices.begin(); vertex + 1 != source.vertices.end(); ++vertex) {
            const LocalPoint from = m_graph.points()[vertex[0]].place;
            const LocalPoint to = m_graph.points()[vertex[1]].place;
            const float length = std::hypot(to.u - from.u, to.v - from.v);
            m_tile.segments.push_back({length, pointId(*vertex)});
            feature.length += length;
        }
        m_tile.segments.push_back({0, pointId(source.vertices.back())});
        m_tile.features.push_back(feature);
    }

    bool layOutStitches() {
        for (const StitchEdge edge : kStitchEdges) {
            if (m_graph.stitchesOn(edge).size() > kMostStitchesPerEdge) {
                return false;
            }
            for (const Index index : m_graph.stitchesOn(edge)) {
                const StreetGraph::BuilderStitch& stitch = m_graph.stitches()[index];
                m_stitchIds[index] = makeStitchId(edge, static_cast<int>(m_tile.stitches[edge].size()));
                m_tile.stitches[edge].push_back(
                    {m_tile.points[pointId(stitch.point)].connectorId, m_featureIds[stitch.feature]});
            }
        }
        return true;
    }

    void layOutConnectors() {
        for (Index point = m_graph.points().size(); point-- > 0;) {
            if (!m_graph.isJunction(point)) {
                continue;
            }
            Connector& connector = m_tile.connectors.emplace_back();
            connector.id = m_tile.points[pointId(point)].connectorId;
            for (const StreetGraph::Connection& connection : m_graph.points()[point].connections) {
                connector.connections.push_back((connection.isStitch ? m_stitchIds : m_featureIds)[connection.index]);
            }
        }
    }

    const StreetGraph& m_graph;
    std::vector<std::uint16_t> m_featureIds;
    std::vector<std::uint16_t> m_stitchIds;
    TileData m_tile;
};

} // namespace

std::optional<TileData> layOutTile(const StreetGraph& graph) {
    return TileLayout(graph).layOut();
}

} // namespace KTNav::RMD
