#include "KTMap/perspective/GroundTiles.h"

#include "KTCore/stream/MemoryStream.h"
#include "KTMap/renderer/TileImages.h"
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
constexpr int kRedShift = 11;
constexpr int kGreenShift = 5;
constexpr int kFiveBits = 0x1F;
constexpr int kSixBits = 0x3F;
constexpr int kFullLevel = 0xFF;

/// On eight bits, where the three channels weigh the same.
Pixel inNightColour(Pixel pixel) {
    const int red = (pixel >> kRedShift) * kFullLevel / kFiveBits;
    const int green = ((pixel >> kGreenShift) & kSixBits) * kFullLevel / kSixBits;
    const int blue = (pixel & kFiveBits) * kFullLevel / kFiveBits;
    const int shift = nightLightnessShift(red, green, blue, kFullLevel);
    const auto level = [shift](int channel, int most) {
        return ((channel + shift) * most + kFullLevel / 2) / kFullLevel;
    };
    return static_cast<Pixel>(level(red, kFiveBits) << kRedShift | level(green, kSixBits) << kGreenShift |
                              level(blue, kFiveBits));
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
    if (image && image->getFormat() != Image::R5G6B5) {
        image.consume(Image::create(image, Image::R5G6B5));
    }
    if (!image) {
        return nullptr;
    }
    if (nightMode == NightMode::Inverted) {
        changePixels(*image, inNightColour);
    } else if (nightMode == NightMode::HalfBrightness) {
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
