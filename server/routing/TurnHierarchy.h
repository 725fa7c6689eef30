#pragma once

#include "server/routing/VertexGraph.h"

#include <cstdint>
#include <iosfwd>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <vector>

namespace Services {

/// A hierarchy over a directed graph that finds its cheapest paths while visiting only a small part of it, whatever
/// the costs of its edges. It is made once from the graph's shape alone: the vertices are ranked by cutting the graph
/// again and again through small sets of vertices, found from where they lie, and each cut ranks above the parts that
/// it parts. A set of costs is then worked into it in one pass, a metric; any number of metrics share one hierarchy.
///
/// The hierarchy and its metrics are never changed once made; any thread may search them, many at once.
class TurnHierarchy {
public:
    using Vertex = uint32_t;
    static constexpr double kUnreached = std::numeric_limits<double>::infinity();

    using Edge = VertexEdge;
    /// Where a vertex lies.
    using Point = FlatPoint;

    /// The edges in the order in which customise() takes their costs. Up to threads threads rank the vertices.
    /// Nothing when the hierarchy would hold more than mostShortcuts edges, as it does on large, even grids of streets
    /// that no line cuts through few of; nothing either once stop is asked for.
    static std::optional<TurnHierarchy> make(size_t vertexCount, std::span<const Edge> edges,
                                             std::span<const Point> points, unsigned threads, size_t mostShortcuts,
                                             std::stop_token stop = {});
    ~TurnHierarchy();
    TurnHierarchy(TurnHierarchy&&) noexcept;
    TurnHierarchy& operator=(TurnHierarchy&&) noexcept;

    /// The hierarchy as bytes, versioned, which load() reads back on a machine of the same byte order.
    void save(std::ostream& out) const;
    /// Nothing when the bytes are not a sound hierarchy of this version, or not of a graph of these counts.
    static std::optional<TurnHierarchy> load(std::istream& in, size_t vertexCount, size_t edgeCount);

    size_t vertexCount() const;
    size_t edgeCount() const;
    /// The edges upwards that searches go along, those of the graph among them; a metric takes 24 bytes for each.
    size_t shortcutCount() const;

    /// The costs of the graph's edges worked into the hierarchy.
    class Metric;
    /// A cost for each edge of the graph, in its order; infinity for one that may not be taken.
    std::shared_ptr<const Metric> customise(std::span<const double> edgeCosts) const;
    /// A metric as bytes after the hierarchy's, with the costs that it was made of as a digest, so that it is read back
    /// only for the same costs.
    void save(std::ostream& out, const Metric& metric, std::span<const double> edgeCosts) const;
    /// Nothing when the bytes are not a sound metric of this hierarchy, made of these costs.
    std::shared_ptr<const Metric> loadMetric(std::istream& in, std::span<const double> edgeCosts) const;

    using End = PathEnd;
    using Found = FoundPath;
    /// The cheapest path from any source to any target; nothing when none is reached. Of two ends at one vertex the
    /// cheaper counts, and of two as cheap the first given.
    std::optional<Found> cheapest(const Metric& metric, std::span<const End> sources,
                                  std::span<const End> targets) const;

    /// What a search keeps, to be used again by the next.
    struct Scratch;

private:
    struct Shape;
    TurnHierarchy();

    std::unique_ptr<Shape> m_shape;
};

} // namespace Services
