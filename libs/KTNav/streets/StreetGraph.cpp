#include "KTNav/streets/StreetGraph.h"

#include "KTNav/streets/TileData.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace KTNav::RMD {
namespace {

std::uint64_t placeKey(LocalPoint place) {
    // Adding zero turns -0 into 0, which it equals.
    return std::bit_cast<std::uint64_t>(LocalPoint{place.u + 0.0F, place.v + 0.0F});
}

bool isLoop(const StreetGraph::BuilderFeature& feature) {
    return feature.vertices.front() == feature.vertices.back();
}

bool isOneWay(std::uint16_t flags) {
    const int directions = flags & FEATURE_BOTH_WAYS;
    return directions == FEATURE_HEAD_TO_TAIL || directions == FEATURE_TAIL_TO_HEAD;
}

} // namespace

StreetGraph::Index StreetGraph::addString(const std::string& key) {
    const auto [entry, isNew] = m_keysByText.try_emplace(key, m_keys.size());
    if (isNew) {
        m_keys.push_back(key);
    }
    return entry->second;
}

StreetGraph::Index StreetGraph::addFeature(Index key, std::uint16_t flags) {
    m_features.push_back({key, flags, {}});
    return m_features.size() - 1;
}

StreetGraph::Index StreetGraph::addVertex(Index feature, LocalPoint place) {
    const auto [entry, isNew] = m_pointsByPlace.try_emplace(placeKey(place), m_points.size());
    const Index point = entry->second;
    if (isNew) {
        m_points.push_back({place, feature, {}});
    } else {
        connectFeature(point, feature);
    }
    m_features[feature].vertices.push_back(point);
    return point;
}

void StreetGraph::connectFeature(Index point, Index feature) {
    addConnector(point, {feature, false});
}

void StreetGraph::addStitch(Index feature, Index point, StitchEdge edge) {
    const LocalPoint place = m_points[point].place;
    const float position = edge == EDGE_WEST || edge == EDGE_EAST ? place.v : place.u;
    const Index stitch = m_stitches.size();
    m_stitches.push_back({point, feature, position});
    addConnector(point, {stitch, true});

    std::vector<Index>& order = m_edges[edge];
    const auto isBefore = [&](Index other) { return m_stitches[other].position < position; };
    order.insert(std::partition_point(order.begin(), order.end(), isBefore), stitch);
}

void StreetGraph::addConnector(Index point, Connection connection) {
    if (const std::optional<Index> owner = std::exchange(m_points[point].owner, std::nullopt)) {
        splitFeature(*owner, point);
    }
    std::vector<Connection>& connections = m_points[point].connections;
    if (std::find(connections.begin(), connections.end(), connection) == connections.end()) {
        connections.insert(connections.begin(), connection);
    }
}

void StreetGraph::splitFeature(Index feature, Index point) {
    const std::vector<Index> vertices = m_features[feature].vertices;
    if (point != vertices.front() && point != vertices.back()) {
        // The feature keeps its tail, where it may still be growing.
        const auto split = std::find(vertices.begin(), vertices.end(), point);
        const Index headPart = addFeature(m_features[feature].key, m_features[feature].flags);
        m_features[headPart].vertices.assign(vertices.begin(), split + 1);
        m_features[feature].vertices.assign(split, vertices.end());

        modifyConnector(vertices.front(), feature, headPart);
        if (vertices.front() == vertices.back()) {
            connectFeature(vertices.back(), feature);
        }
        connectFeature(point, headPart);
        claimPoints(headPart);
    }
    connectFeature(point, feature);
}

void StreetGraph::modifyConnector(Index point, Index oldFeature, Index newFeature) {
    std::vector<Connection>& connections = m_points[point].connections;
    const Connection replacement{newFeature, false};
    if (std::find(connections.begin(), connections.end(), replacement) != connections.end()) {
        std::erase(connections, Connection{oldFeature, false});
    }
    for (Connection& connection : connections) {
        Index& feature = connection.isStitch ? m_stitches[connection.index].feature : connection.index;
        if (feature == oldFeature) {
            feature = newFeature;
        }
    }
}

void StreetGraph::claimPoints(Index feature) {
    for (const Index point : m_features[feature].vertices) {
        if (!isJunction(point)) {
            m_points[point].owner = feature;
        }
    }
}

void StreetGraph::optimizeConnectors() {
    for (Index point = m_points.size(); point-- > 0;) {
        const std::vector<Connection>& connections = m_points[point].connections;
        if (connections.size() != 2 || connections[0].isStitch || connections[1].isStitch) {
            continue;
        }
        if (canMerge(point, m_features[connections[0].index], m_features[connections[1].index])) {
            mergeFeatures(point, connections[0].index, connections[1].index);
        }
    }
}

bool StreetGraph::canMerge(Index junction, const BuilderFeature& first, const BuilderFeature& second) const {
    if (isLoop(first) || isLoop(second) || first.flags != second.flags || first.key != second.key) {
        return false;
    }
    const bool needsReversal = (first.vertices.back() == junction) == (second.vertices.back() == junction);
    return !(needsReversal && isOneWay(first.flags)) &&
           first.vertices.size() + second.vertices.size() - 1 <= kMostVertices;
}

void StreetGraph::mergeFeatures(Index junction, Index first, Index second) {
    const auto endsAtJunction = [&](Index feature) { return m_features[feature].vertices.back() == junction; };
    if (endsAtJunction(first) == endsAtJunction(second)) {
        const bool firstIsShorter = m_features[first].vertices.size() <= m_features[second].vertices.size();
        std::vector<Index>& shorter = m_features[firstIsShorter ? first : second].vertices;
        std::reverse(shorter.begin(), shorter.end());
    }
    if (!endsAtJunction(first)) {
        std::swap(first, second);
    }

    const std::vector<Index> continuation = std::exchange(m_features[second].vertices, {});
    std::vector<Index>& vertices = m_features[first].vertices;
    vertices.insert(vertices.end(), continuation.begin() + 1, continuation.end());
    m_points[junction].connections.clear();
    modifyConnector(vertices.back(), second, first);
    claimPoints(first);
}

} // namespace KTNav::RMD
