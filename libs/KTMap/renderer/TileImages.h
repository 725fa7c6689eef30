#pragma once

#include "KTCore/image/Image.h"
#include "KTCore/object/ObjectRef.h"

/// The steps from the streams of a tile's layers to a tile object of the three-dimensional map. Safe on any thread.
namespace KTNav::TileImages {

/// Null for a missing stream and one that is no image. The stream is left at its beginning.
KTCore::ObjectRef<KTCore::Image> decode(KTCore::Stream* stream);

/// Blends the layers of a mask over `base`, or over the first of them when there is none. A layer that is missing
/// or does not decode is skipped.
KTCore::ObjectRef<KTCore::Image> blendLayers(KTCore::ObjectRef<KTCore::Image> base, unsigned mask,
                                             KTCore::Stream* const* layers);

/// Hands out a texture with one reference. Returns 0, or 1 without an image or when the upload fails.
int upload(KTCore::Image* image, void** tile);

} // namespace KTNav::TileImages
