#pragma once

#include "server/base/Geo.h"

#include <vector>

namespace Services {

enum class Joining { KeepDirection, MayReverse };

/// Joins lines that meet end to end into chains that are as long as they can be.
std::vector<Line> joinChains(const std::vector<LineView>& pieces, Joining joining);

} // namespace Services
