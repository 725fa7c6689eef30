#include "KTMap/flat/TileImages.h"

#include "KTCore/stream/Stream.h"
#include "KTMap/flat/LaunchTiles.h"
#include "KTNav/MapTypes.h"
#include "KTUI/Canvas.h"

#include <algorithm>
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

/// The lightest and the darkest channel added: twice the colour's lightness.
int lightnessOf(const uint8_t* pixel) {
    return std::max({pixel[0], pixel[1], pixel[2]}) + std::min({pixel[0], pixel[1], pixel[2]});
}

/// By day the land is the lightest ground: only the white of streets, and of the halos and plates of names, is lighter.
constexpr int kDayLandLightness = 0xF1 + 0xE9;
/// What a street's white becomes at night: a grey that stands out from the night's land as the perspective map's
/// streets do.
constexpr int kNightStreetLightness = 2 * 0x4A;
/// The text of names and the marks of shields are darker; road casings, one-way arrows and railways are not.
constexpr int kInkLightness = 316;
/// A halo reaches this far from its text, and a shield's plate from its marks and rim.
constexpr int kHaloReachPixels = 2;

const uint8_t* pixelAt(const KTUI::Bitmap& bitmap, int x, int y) {
    return &bitmap.rgba[(static_cast<size_t>(y) * bitmap.width + x) * KTUI::Bitmap::kBytesPerPixel];
}

/// Whether ink lies within kHaloReachPixels: then the white is a name's halo or a shield's plate.
bool liesByInk(const KTUI::Bitmap& day, int x, int y) {
    for (int row = std::max(0, y - kHaloReachPixels); row <= std::min(day.height - 1, y + kHaloReachPixels); ++row) {
        for (int column = std::max(0, x - kHaloReachPixels); column <= std::min(day.width - 1, x + kHaloReachPixels);
             ++column) {
            if (lightnessOf(pixelAt(day, column, row)) < kInkLightness) {
                return true;
            }
        }
    }
    return false;
}

/// Turned as dark as it was light, a white street would sink below the land that it crosses. So what is lighter than
/// the land grows lighter again towards the street's night grey, unless it lies by ink: a halo or a plate stays dark
/// behind its light text at night.
int nightShift(const KTUI::Bitmap& day, int x, int y) {
    const uint8_t* const pixel = pixelAt(day, x, y);
    const int lightness = lightnessOf(pixel);
    if (lightness <= kDayLandLightness || liesByInk(day, x, y)) {
        return nightLightnessShift(pixel[0], pixel[1], pixel[2], kFullLevel);
    }
    constexpr int kWhite = 2 * kFullLevel;
    constexpr int kNightLand = kWhite - kDayLandLightness;
    const int night = kNightLand + (lightness - kDayLandLightness) * (kNightStreetLightness - kNightLand) /
                                       (kWhite - kDayLandLightness);
    return (night - lightness) / 2;
}

KTUI::Image recolored(const KTUI::Image& image, NightMode nightMode) {
    if (nightMode != NightMode::Inverted && nightMode != NightMode::HalfBrightness) {
        return image;
    }
    // Read from the day's picture, since a pixel's neighbours decide its night colour.
    const KTUI::Bitmap day = image.bitmap();
    KTUI::Bitmap bitmap = day;
    const bool inverts = nightMode == NightMode::Inverted;
    for (int y = 0; y < day.height; ++y) {
        for (int x = 0; x < day.width; ++x) {
            const int shift = inverts ? nightShift(day, x, y) : 0;
            uint8_t* const pixel = &bitmap.rgba[pixelAt(day, x, y) - day.rgba.data()];
            for (int channel = 0; channel < kColorChannels; ++channel) {
                pixel[channel] = static_cast<uint8_t>(inverts ? pixel[channel] + shift : pixel[channel] / 2);
            }
            pixel[kColorChannels] = kFullLevel;
        }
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
