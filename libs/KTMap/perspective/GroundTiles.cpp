#include "KTMap/perspective/GroundTiles.h"

#include "KTMap/renderer/TileImages.h"
#include "KTNav/MapTypes.h"

#include <cstring>

namespace KTNav {
namespace {

using KTCore::Image;
using Pixel = std::uint16_t;

/// Without the lowest bit of each colour, a shift halves all three.
constexpr Pixel kAllButLowestBits = 0xF7DE;

template <class Change>
void changePixels(Image& image, const Change& change) {
    unsigned char* const end = image.getBuffer() + sizeof(Pixel) * image.getWidth() * image.getHeight();
    for (unsigned char* bytes = image.getBuffer(); bytes != end; bytes += sizeof(Pixel)) {
        Pixel pixel = 0;
        std::memcpy(&pixel, bytes, sizeof pixel);
        pixel = static_cast<Pixel>(change(pixel));
        std::memcpy(bytes, &pixel, sizeof pixel);
    }
}

} // namespace

KTCore::ObjectRef<Image> composeGroundTile(unsigned layerMask, KTCore::Stream* const* layers, NightMode nightMode) {
    constexpr unsigned kBase = mapLayerMask(MapLayer::Base);
    KTCore::ObjectRef<Image> image = TileImages::decode((layerMask & kBase) != 0 ? layers[0] : nullptr);
    if (image && image->getFormat() != Image::R5G6B5) {
        image.consume(Image::create(image, Image::R5G6B5));
    }
    if (!image) {
        return nullptr;
    }
    if (nightMode == NightMode::Inverted) {
        changePixels(*image, [](Pixel pixel) { return ~pixel; });
    } else if (nightMode == NightMode::HalfBrightness) {
        changePixels(*image, [](Pixel pixel) { return (pixel & kAllButLowestBits) >> 1; });
    }
    return TileImages::blendLayers(image, layerMask & ~kBase, layers);
}

} // namespace KTNav
