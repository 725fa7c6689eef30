#pragma once

#include "KTMap/MapViewTypes.h"
#include "KTUI/Image.h"

namespace KTCore {
class Stream;
}

namespace KTNav {

/// Makes the picture of a flat tile from kMaxMapLayers streams, of which those in the mask count. Only the base layer
/// takes the night's colours. No image when that layer is missing or does not decode; another such layer is left out.
/// Any thread.
KTUI::Image composeTileImage(unsigned layerMask, KTCore::Stream* const* layers, NightMode nightMode);

} // namespace KTNav
