#pragma once

#include "KTMap/MapViewTypes.h"
#include "KTNav/MapTypes.h"
#include "KTUI/Image.h"

#include <array>
#include <string>

namespace KTCore {
class Stream;
}

namespace KTNav {

/// The encoded images of a tile's layers, by MapLayer; empty where a layer is not wanted or could not be had.
using EncodedTile = std::array<std::string, kMaxMapLayers>;

/// Reads the layers of the mask from kMaxMapLayers streams, any of which may be null, and leaves each stream at its
/// start. Any thread.
EncodedTile readTileLayers(unsigned layerMask, KTCore::Stream* const* layers);
/// Makes the picture of a flat tile. Only the base layer takes the night's colours. No image when that layer is missing
/// or does not decode; another such layer is left out. Any thread.
KTUI::Image composeTileImage(const EncodedTile& layers, NightMode nightMode);
KTUI::Image composeTileImage(unsigned layerMask, KTCore::Stream* const* layers, NightMode nightMode);

} // namespace KTNav
