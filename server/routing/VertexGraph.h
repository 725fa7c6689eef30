#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

/// The plain pieces that the quick searches over a graph of numbered vertices take and give.
namespace Services {

/// An edge of the graph, from one vertex to another.
struct VertexEdge {
    uint32_t from;
    uint32_t to;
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
