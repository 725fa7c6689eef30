#include "KTMap/renderer/TileImages.h"

#include "KTCore/Errors.h"
#include "KTNav/MapTypes.h"
#include "KTRender3D/resources/Texture.h"

namespace KTNav::TileImages {

using KTCore::Image;
using KTCore::ObjectRef;

ObjectRef<Image> decode(KTCore::Stream* stream) {
    if (!stream) {
        return nullptr;
    }
    stream->seekBegin(0);
    ObjectRef<Image> image = KTCore::adoptRef(Image::create(stream));
    stream->seekBegin(0);
    return image;
}

ObjectRef<Image> blendLayers(ObjectRef<Image> base, unsigned mask, KTCore::Stream* const* layers) {
    for (int layer = 0; layer < kMaxMapLayers; ++layer) {
        const bool isWanted = (mask & mapLayerMask(static_cast<MapLayer>(layer))) != 0;
        const ObjectRef<Image> image = decode(isWanted ? layers[layer] : nullptr);
        if (!base) {
            base = image;
        } else if (image) {
            base->blend(image);
        }
    }
    return base;
}

int upload(Image* image, void** tile) {
    *tile = KTRender3D::Texture::create(nullptr, image);
    return *tile ? KTCore::ERROR_NONE : KTCore::ERROR_FAILED;
}

} // namespace KTNav::TileImages
