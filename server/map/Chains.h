#pragma once

#include "server/base/Geo.h"

#include <vector>

namespace Services {

enum class Joining { KeepDirection, MayReverse };

/// Joins lines that meet end to end into chains that are as long as they can be.
std::vector<Line> joinChains(const std::vector<LineView>& pieces, Joining joining);

/// The closed rings that the pieces of an outline make, joined either way round; a chain left open, as where the
/// extract cuts the outline, is none.
std::vector<Line> closedRings(const std::vector<LineView>& pieces);

/// Where the name of an area of closed rings belongs, as a user looks for it: within its largest ring and outside that
/// ring's holes. That is the middle of the ring's box where that lies within; else, since a C- or U-shaped outline or
/// an island leaves it outside, the middle of the widest stretch within of the line across the ring through the box's
/// middle. Of no rings, the point 0, 0.
LatLon middleOf(const std::vector<Line>& rings);

} // namespace Services
