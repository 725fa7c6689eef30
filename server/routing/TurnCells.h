#pragma once

#include "server/routing/VertexGraph.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <vector>

namespace Services {

/// Cells within cells of the junctions of a road network, over which the cheapest paths of a graph of turns are found
/// while visiting little more than the cells' borders. Each vertex of the graph is a way from one junction to the next,
/// and each edge a turn from one such way to one that leaves where it ends.
///
/// The junctions are cut in two again and again along straight lines, where the fewest ways cross; a few cuts make a
/// level of cells, and the cells of a level are parts of those of the level above. The shape comes from the layout
/// alone. A set of costs is worked into it, a metric, by finding in each cell the cheapest way from each way in to
/// each way out; its memory grows with the cells' borders. A metric also keeps, for each way that crosses a border of
/// the lowest cells, the cheapest costs to it from a few ways far out in every direction, which bound what is left to a
/// goal and so steer searches towards it. Any number of metrics share one partition.
///
/// The partition and its metrics are never changed once made; any thread may search them, many at once.
class TurnCells {
public:
    using Vertex = uint32_t;
    using Junction = uint32_t;
    static constexpr double kUnreached = std::numeric_limits<double>::infinity();

    /// Where a junction lies.
    using Point = FlatPoint;
    /// The junctions that a vertex leads from and to.
    struct Way {
        Junction from;
        Junction to;
    };
    /// How finely the junctions are cut.
    struct Layout {
        /// Cells of the lowest level hold about this many junctions.
        size_t junctionsPerCell = 64;
        /// Each level's cells are cut in two this many times to make those of the level below.
        unsigned cutsPerLevel = 4;
        unsigned mostLevels = 4;
    };

    /// In the order of the edges customise() takes their costs. Each edge joins a way to one that leaves from the
    /// junction where it ends. The cells read the edges where they are, so these outlive them. Up to threads threads
    /// cut the junctions. Nothing once stop is asked for.
    static std::optional<TurnCells> make(std::span<const Way> ways, std::span<const Point> junctions, VertexEdges edges,
                                         const Layout& layout, unsigned threads, std::stop_token stop = {});
    ~TurnCells();
    TurnCells(TurnCells&&) noexcept;
    TurnCells& operator=(TurnCells&&) noexcept;

    /// The partition as bytes, versioned, which load() reads back on a machine of the same byte order.
    void save(std::ostream& out) const;
    /// Nothing when the bytes are not a sound partition of this version, or not of this graph.
    static std::optional<TurnCells> load(std::istream& in, std::span<const Way> ways, std::span<const Point> junctions,
                                         VertexEdges edges);

    size_t vertexCount() const;
    size_t levelCount() const;
    /// The costs that a metric keeps for the cells' borders, 4 bytes each.
    size_t borderCostCount() const;

    /// The cells and their borders, and a metric's costs across them.
    struct Shape;
    class Metric;
    /// A cost for each edge of the graph, in its order; infinity for one that may not be taken. Up to threads threads
    /// work the cells; nothing once stop is asked for. The costs are let go once the lowest cells are worked.
    std::shared_ptr<const Metric> customise(std::vector<double> edgeCosts, unsigned threads = 1,
                                            std::stop_token stop = {}) const;
    /// A metric as bytes after the partition's, with the costs that it was made of as a digest, so that it is read
    /// back only for the same costs.
    void save(std::ostream& out, const Metric& metric) const;
    /// Appends to costs those of the edges from the vertices first to end, in the graph's order.
    using CostsOfVertices = std::function<void(Vertex first, Vertex end, std::vector<double>& costs)>;
    /// Nothing when the bytes are not a sound metric of this partition, made of these costs. The costs are asked for
    /// a few vertices at a time, so that they are never all in memory at once.
    std::shared_ptr<const Metric> loadMetric(std::istream& in, const CostsOfVertices& edgeCosts) const;

    using End = PathEnd;
    using Found = FoundPath;
    /// What an edge of the graph costs, as the metric was made with: the edge at the place among those from the vertex.
    using EdgeCost = std::function<double(Vertex from, uint32_t place)>;
    /// The cheapest path from any source to any target, and its cost summed along the graph's own edges; nothing when
    /// none is reached. The search goes first towards the targets, as far as the costs per distance of the metric
    /// allow. Of two ends at one vertex the cheaper counts, and of two as cheap the first given.
    std::optional<Found> cheapest(const Metric& metric, const EdgeCost& edgeCost, std::span<const End> sources,
                                  std::span<const End> targets) const;

private:
    class Query;
    TurnCells();

    std::unique_ptr<Shape> m_shape;
};

} // namespace Services
