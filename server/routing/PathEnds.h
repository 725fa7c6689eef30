#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace Services {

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
