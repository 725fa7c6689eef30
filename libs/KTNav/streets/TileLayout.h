#pragma once

#include "KTNav/streets/TileData.h"

#include <optional>

namespace KTNav::RMD {

class StreetGraph;

/// Numbers the records of a finished graph as a tile file holds them, the latest first.
/// Gives nothing when a count or an index would not fit its field.
std::optional<TileData> layOutTile(const StreetGraph& graph);

} // namespace KTNav::RMD
