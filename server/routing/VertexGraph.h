#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

/// The plain pieces that the quick searches over a graph of numbered vertices take and give.
namespace Services {

/// An edge of the graph, from one vertex to another.
struct VertexEdge {
    uint32_t from;
    uint32_t to;
};

/// The edges of a graph in the order of their from vertex, as compact arrays: where the edges of each vertex begin,
/// and one beyond the last, and where each edge leads. They stay where they are as long as anything made of them.
struct VertexEdges {
    std::span<const uint32_t> firstOut;
    std::span<const uint32_t> to;

    size_t size() const { return to.size(); }
};

/// Where something lies, in any flat measure in which near is near.
struct FlatPoint {
    double x;
    double y;
};

/// Where a path through a graph of numbered vertices may begin, with what reaching it costs; or where it may end, with
/// what is left from there.
struct PathEnd {
    uint32_t vertex;
    double cost;
};

/// The cheapest path that a quick search found between ends.
struct FoundPath {
    /// From a source to a target.
    std::vector<uint32_t> vertices;
    /// Which source and which target, by their place among those given.
    size_t source = 0;
    size_t target = 0;
    /// As the search summed it, which may differ from a sum along the vertices in the last place.
    double cost = std::numeric_limits<double>::infinity();
};

} // namespace Services
