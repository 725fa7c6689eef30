#pragma once

#include "server/routing/RoadNetwork.h"

#include <set>
#include <vector>

namespace Services {

/// Arcs driven one after another.
using ArcSequence = std::vector<Arc>;

/// The map's turn restrictions as the sequences, of two arcs or more, that may not be driven.
/// A restriction whose roads do not meet bans nothing.
std::set<ArcSequence> bannedSequences(const RoadNetwork& network);

} // namespace Services
