#pragma once

#include "KTCore/image/Image.h"
#include "KTCore/object/ObjectRef.h"
#include "KTMap/MapViewTypes.h"

#include <functional>

namespace KTNav {

/// Makes the 16-bit picture of a tile of the ground from kMaxMapLayers streams, of which those in the mask count.
/// The night's colours are given to the base layer before the others are laid over it. Null without a base layer.
/// Safe on any thread.
KTCore::ObjectRef<KTCore::Image> composeGroundTile(unsigned layerMask, KTCore::Stream* const* layers,
                                                   NightMode nightMode);

/// Composes that tile again whenever it is called, from copies of the layers' encoded bytes, which are far smaller than
/// its picture. Copies what it needs at once; the streams are left at their beginning. Safe on any thread.
std::function<KTCore::ObjectRef<KTCore::Image>()> groundTileSource(unsigned layerMask, KTCore::Stream* const* layers,
                                                                   NightMode nightMode);

} // namespace KTNav
