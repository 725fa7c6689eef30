#pragma once

#include "server/routing/VertexGraph.h"

#include <span>

namespace Services {

/// The cheapest cost from the vertex to every other over the whole graph, each to the nearest float, into costOf (one
/// for each vertex); infinity for a vertex that is not reached. The costs are summed as doubles along the way, in the
/// order in which a plain search sums them, yet each vertex takes only the float while searching: a search of a large
/// map holds half what it would. The edges' costs are never negative; infinity for one that may not be taken.
void floatCostsFrom(VertexEdges edges, std::span<const double> edgeCosts, uint32_t from, std::span<float> costOf);

} // namespace Services
