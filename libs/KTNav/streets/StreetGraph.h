#pragma once

#include "KTCore/string/String.h"
#include "KTNav/streets/TileGrid.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace KTNav::RMD {

/// The streets of a tile while it is being built: features that are split where another street touches them and
/// joined where nothing but one street goes on. Records are named by their index, which never changes.
class StreetGraph {
public:
    using Index = std::size_t;

    /// A tile file counts a feature's vertices in one byte.
    static constexpr std::size_t kMostVertices = 255;

    struct Connection {
        Index index = 0;
        bool isStitch = false;

        bool operator==(const Connection&) const = default;
    };

    struct BuilderPoint {
        LocalPoint place;
        /// The feature that runs through the point while it is no junction.
        std::optional<Index> owner;
        /// What meets here, the latest first; empty when the point is no junction.
        std::vector<Connection> connections;
    };

    struct BuilderFeature {
        Index key = 0;
        std::uint16_t flags = 0;
        /// Head to tail; empty once the feature was merged into another.
        std::vector<Index> vertices;
    };

    struct BuilderStitch {
        Index point = 0;
        Index feature = 0;
        float position = 0;
    };

    /// Keys that differ only in case are one key.
    Index addString(const std::string& key);

    Index addFeature(Index key, std::uint16_t flags);

    /// Lengthens a feature at its tail. Where a street passes already, the point becomes a junction.
    Index addVertex(Index feature, LocalPoint place);

    void addStitch(Index feature, Index point, StitchEdge edge);

    /// Joins the features of one street that meet end to end with nothing else at the junction.
    void optimizeConnectors();

    bool isJunction(Index point) const { return !m_points[point].connections.empty(); }

    const std::vector<std::string>& keys() const { return m_keys; }
    const std::vector<BuilderPoint>& points() const { return m_points; }
    const std::vector<BuilderFeature>& features() const { return m_features; }
    const std::vector<BuilderStitch>& stitches() const { return m_stitches; }
    /// The stitches of an edge in ascending order of position.
    const std::vector<Index>& stitchesOn(StitchEdge edge) const { return m_edges[edge]; }

private:
    /// Makes a junction of the point, splitting the feature that runs through it, and connects a feature there.
    void connectFeature(Index point, Index feature);
    void addConnector(Index point, Connection connection);
    void splitFeature(Index feature, Index point);
    void modifyConnector(Index point, Index oldFeature, Index newFeature);
    void claimPoints(Index feature);
    bool canMerge(Index junction, const BuilderFeature& first, const BuilderFeature& second) const;
    void mergeFeatures(Index junction, Index first, Index second);

    std::vector<std::string> m_keys;
    std::vector<BuilderPoint> m_points;
    std::vector<BuilderFeature> m_features;
    std::vector<BuilderStitch> m_stitches;
    std::array<std::vector<Index>, kEdgeCount> m_edges;
    std::unordered_map<KTCore::StringIgnoreCase, Index> m_keysByText;
    std::unordered_map<std::uint64_t, Index> m_pointsByPlace;
};

} // namespace KTNav::RMD
