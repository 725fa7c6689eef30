#pragma once

#include "server/base/Geo.h"

#include <vector>

namespace Services {

/// The outline of the sea within a box, from pieces of coastline that have the water on their right.
/// Islands are among the rings. There are no rings unless a coast divides the box.
std::vector<Line> seaWithin(Box box, const std::vector<LineView>& coastline);

} // namespace Services
