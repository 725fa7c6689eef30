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
/// A halo reaches less far from its text; a shield's plate reaches this far from the nearer of its rim and its marks.
constexpr int kHaloReachPixels = 4;

const uint8_t* pixelAt(const KTUI::Bitmap& bitmap, int x, int y) {
    return &bitmap.rgba[(static_cast<size_t>(y) * bitmap.width + x) * KTUI::Bitmap::kBytesPerPixel];
}

/// Marks in `to` each of a line's `count` cells that lies within kHaloReachPixels of a cell marked in `from`.
void spreadAlong(const std::vector<uint8_t>& from, std::vector<uint8_t>& to, size_t first, size_t step, int count) {
    constexpr int kNone = std::numeric_limits<int>::min() / 2;
    for (int i = 0, last = kNone; i < count; ++i) {
        last = from[first + i * step] ? i : last;
        to[first + i * step] = i - last <= kHaloReachPixels;
    }
    for (int i = count - 1, next = -kNone; i >= 0; --i) {
        next = from[first + i * step] ? i : next;
        to[first + i * step] |= static_cast<uint8_t>(next - i <= kHaloReachPixels);
    }
}

/// Which pixels have ink within kHaloReachPixels, across or down or both: there the white is a name's halo or a
/// shield's plate. Spread along the rows and then the columns, so that a pixel costs the same however far the reach.
std::vector<uint8_t> byInk(const KTUI::Bitmap& day) {
    const size_t width = day.width;
    std::vector<uint8_t> ink(width * day.height);
    for (int y = 0; y < day.height; ++y) {
        for (int x = 0; x < day.width; ++x) {
            ink[y * width + x] = lightnessOf(pixelAt(day, x, y)) < kInkLightness;
        }
    }
    std::vector<uint8_t> across(ink.size());
    for (int y = 0; y < day.height; ++y) {
        spreadAlong(ink, across, y * width, 1, day.width);
    }
    for (int x = 0; x < day.width; ++x) {
        spreadAlong(across, ink, x, width, day.height);
    }
    return ink;
}

/// Turned as dark as it was light, a white street would sink below the land that it crosses. So what is lighter than
/// the land grows lighter again towards the street's night grey, unless it lies by ink: a halo or a plate stays dark
/// behind its light text at night.
int nightShift(const uint8_t* pixel, bool liesByInk) {
    const int lightness = lightnessOf(pixel);
    if (lightness <= kDayLandLightness || liesByInk) {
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
    KTUI::Bitmap bitmap = image.bitmap();
    const bool inverts = nightMode == NightMode::Inverted;
    // Taken from the day's picture, since a pixel's neighbours decide its night colour.
    const std::vector<uint8_t> nearInk = inverts ? byInk(bitmap) : std::vector<uint8_t>();
    for (size_t index = 0; index < bitmap.rgba.size() / KTUI::Bitmap::kBytesPerPixel; ++index) {
        uint8_t* const pixel = &bitmap.rgba[index * KTUI::Bitmap::kBytesPerPixel];
        const int shift = inverts ? nightShift(pixel, nearInk[index]) : 0;
        for (int channel = 0; channel < kColorChannels; ++channel) {
            pixel[channel] = static_cast<uint8_t>(inverts ? pixel[channel] + shift : pixel[channel] / 2);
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
