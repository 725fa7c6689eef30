#pragma once

#include "KTCore/Errors.h"
#include "KTCore/stream/FourCC.h"
#include "KTNav/streets/TileData.h"

#include <cstddef>

namespace KTCore {
class Stream;
}

/// The RMD2 file of a street tile, little-endian throughout:
///
///     header      magic, 7 counts of 16 bits, 5 offsets into the data block and its size, of 32 bits each
///     keys        a 16-bit length and the bytes, for each
///     data block  points (12 bytes each), segments (8), features (12), stitches (4), connectors (1 + 2 × n)
namespace KTNav::RMD {

inline constexpr std::uint32_t TileFourCC = KTCore::makeFourCC('R', 'M', 'D', '2');

/// A stored tile is damaged, or was stored under another version.
inline constexpr int kStaleTileError = KTCore::ERROR_FILE_ACCESS;

/// A connector's id is the offset of its record among the connectors, counted from here.
inline constexpr std::size_t kFirstConnectorId = 1;

constexpr std::size_t connectorRecordSize(std::size_t connectionCount) {
    return sizeof(std::uint8_t) + connectionCount * sizeof(std::uint16_t);
}

/// Returns 0, or ERROR_FAILED when the stream did not take the whole file.
int writeTile(const TileData& tile, KTCore::Stream& stream);

/// Reads the rest of the stream. Returns 0 and a consistent tile, ERROR_FAILED for another kind of file, or
/// kStaleTileError for a damaged one. A key of 256 bytes or more comes back empty.
int readTile(KTCore::Stream& stream, TileData& tile);

} // namespace KTNav::RMD
