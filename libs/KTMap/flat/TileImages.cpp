#include "KTMap/flat/TileImages.h"

#include "KTCore/stream/Stream.h"
#include "KTMap/flat/LaunchTiles.h"
#include "KTMap/style/NightColours.h"
#include "KTNav/MapTypes.h"
#include "KTUI/Canvas.h"

#include <limits>

namespace KTNav {

namespace {

constexpr uint8_t kFullLevel = std::numeric_limits<uint8_t>::max();
constexpr int kColorChannels = 3;

KTUI::Image decodeLayer(const EncodedTile& layers, MapLayer layer) {
    const std::string& bytes = layers[static_cast<int>(layer)];
    if (bytes.empty()) {
        return {};
    }
    if (layer == MapLayer::Base) {
        if (KTUI::Image early = LaunchTiles::take(bytes)) {
            return early;
        }
    }
    return KTUI::Image::fromData({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
}

KTUI::Image recolored(const KTUI::Image& image, NightMode nightMode) {
    if (nightMode != NightMode::Inverted && nightMode != NightMode::HalfBrightness) {
        return image;
    }
    KTUI::Bitmap bitmap = image.bitmap();
    const bool inverts = nightMode == NightMode::Inverted;
    if (inverts) {
        turnToNight(bitmap.rgba.data(), bitmap.width, bitmap.height);
    }
    for (size_t index = 0; index < bitmap.rgba.size() / KTUI::Bitmap::kBytesPerPixel; ++index) {
        uint8_t* const pixel = &bitmap.rgba[index * KTUI::Bitmap::kBytesPerPixel];
        if (!inverts) {
            for (int channel = 0; channel < kColorChannels; ++channel) {
                pixel[channel] /= 2;
            }
        }
        pixel[kColorChannels] = kFullLevel;
    }
    return KTUI::Image::fromBitmap(bitmap);
}

KTUI::Image stacked(const KTUI::Image& below, const KTUI::Image& above) {
    const KTUI::Rect area({}, below.size());
    KTUI::Canvas canvas(below.size());
    canvas.drawImage(below, area);
    canvas.drawImage(above, area);
    return canvas.image();
}

} // namespace

EncodedTile readTileLayers(unsigned layerMask, KTCore::Stream* const* layers) {
    EncodedTile encoded;
    for (int layer = 0; layers && layer < kMaxMapLayers; ++layer) {
        if (layers[layer] && (layerMask & mapLayerMask(static_cast<MapLayer>(layer)))) {
            encoded[layer] = layers[layer]->contents();
            // The same stream may go into the cache next.
            layers[layer]->seekBegin(0);
        }
    }
    return encoded;
}

KTUI::Image composeTileImage(const EncodedTile& layers, NightMode nightMode) {
    const KTUI::Image base = decodeLayer(layers, MapLayer::Base);
    if (!base) {
        return {};
    }
    KTUI::Image tile = recolored(base, nightMode);
    for (int layer = static_cast<int>(MapLayer::Traffic); layer < kMaxMapLayers; ++layer) {
        if (const KTUI::Image above = decodeLayer(layers, static_cast<MapLayer>(layer))) {
            tile = stacked(tile, above);
        }
    }
    return tile;
}

KTUI::Image composeTileImage(unsigned layerMask, KTCore::Stream* const* layers, NightMode nightMode) {
    return composeTileImage(readTileLayers(layerMask, layers), nightMode);
}

} // namespace KTNav
