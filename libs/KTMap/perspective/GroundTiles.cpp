#include "KTMap/perspective/GroundTiles.h"

#include "KTCore/stream/MemoryStream.h"
#include "KTMap/renderer/TileImages.h"
#include "KTMap/style/NightColours.h"
#include "KTNav/MapTypes.h"

#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace KTNav {
namespace {

using KTCore::Image;
using Pixel = std::uint16_t;

/// Without the lowest bit of each colour, a shift halves all three.
constexpr Pixel kAllButLowestBits = 0xF7DE;

/// The drawn map's night colours are worked out on eight bits a channel, from a copy when the decoded image has
/// other bytes.
KTCore::ObjectRef<Image> inNightColours(KTCore::ObjectRef<Image> image) {
    if (image->getFormat() != Image::R8G8B8A8 && image->getFormat() != Image::R8G8B8X8) {
        image.consume(Image::create(image, Image::R8G8B8X8));
        if (!image) {
            return nullptr;
        }
    }
    turnToNight(image->getBuffer(), image->getWidth(), image->getHeight());
    return image;
}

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
    if (image && nightMode == NightMode::Inverted) {
        image = inNightColours(std::move(image));
    }
    if (image && image->getFormat() != Image::R5G6B5) {
        image.consume(Image::create(image, Image::R5G6B5));
    }
    if (!image) {
        return nullptr;
    }
    if (nightMode == NightMode::HalfBrightness) {
        changePixels(*image, [](Pixel pixel) { return (pixel & kAllButLowestBits) >> 1; });
    }
    return TileImages::blendLayers(image, layerMask & ~kBase, layers);
}

std::function<KTCore::ObjectRef<Image>()> groundTileSource(unsigned layerMask, KTCore::Stream* const* layers,
                                                           NightMode nightMode) {
    // The layers that the mask leaves out are never read.
    auto bytes = std::make_shared<std::array<std::optional<std::string>, kMaxMapLayers>>();
    for (int layer = 0; layer < kMaxMapLayers; ++layer) {
        KTCore::Stream* stream = layers[layer];
        if (stream && (layerMask & mapLayerMask(static_cast<MapLayer>(layer))) != 0) {
            // A stream may read less than asked at a time, so it is read to its end.
            (*bytes)[layer] = stream->contents();
            stream->seekBegin(0);
        }
    }
    return [layerMask, bytes = std::move(bytes), nightMode] {
        std::array<std::unique_ptr<KTCore::MemoryStream>, kMaxMapLayers> streams;
        std::array<KTCore::Stream*, kMaxMapLayers> layers{};
        for (int layer = 0; layer < kMaxMapLayers; ++layer) {
            if (const std::optional<std::string>& copy = (*bytes)[layer]) {
                streams[layer] = std::make_unique<KTCore::MemoryStream>(*copy);
                layers[layer] = streams[layer].get();
            }
        }
        return composeGroundTile(layerMask, layers.data(), nightMode);
    };
}

} // namespace KTNav
