#include "KTMap/style/NightColours.h"

#include "KTMap/MapViewTypes.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace KTNav {

namespace {

constexpr int kFullLevel = std::numeric_limits<uint8_t>::max();
constexpr int kColorChannels = 3;
constexpr int kBytesPerPixel = 4;

/// The lightest and the darkest channel added: twice the colour's lightness.
int lightnessOf(const uint8_t* pixel) {
    return std::max({pixel[0], pixel[1], pixel[2]}) + std::min({pixel[0], pixel[1], pixel[2]});
}

/// How far the lightest channel stands above the darkest: none for a grey.
int colourfulnessOf(const uint8_t* pixel) {
    return std::max({pixel[0], pixel[1], pixel[2]}) - std::min({pixel[0], pixel[1], pixel[2]});
}

/// By day the land is the lightest ground: only the white of streets, and of the halos and plates of names, is lighter.
constexpr int kDayLandLightness = 0xF1 + 0xE9;
/// What a street's white becomes at night: a grey that stands out from the night's land as the perspective map's
/// streets do.
constexpr int kNightStreetLightness = 2 * 0x4A;
/// The text of names and the marks of shields are darker; road casings, one-way arrows and railways are not.
constexpr int kInkLightness = 316;
/// One-way arrows are darker; railways and the casings of every palette's roads are not.
constexpr int kArrowLightness = 332;
/// One-way arrows are a grey. As light as them are also paths, and the smoothed edges where a main road's coloured
/// casing meets the land, which are more colourful.
constexpr int kArrowColourfulness = 0xA8 - 0x9A;
/// A halo reaches less far from its text; a shield's plate reaches this far from the nearer of its rim and its marks.
constexpr int kHaloReachPixels = 4;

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
std::vector<uint8_t> byInk(const uint8_t* day, int width, int height) {
    const size_t rowLength = width;
    std::vector<uint8_t> ink(rowLength * height);
    for (size_t index = 0; index < ink.size(); ++index) {
        ink[index] = lightnessOf(&day[index * kBytesPerPixel]) < kInkLightness;
    }
    std::vector<uint8_t> across(ink.size());
    for (int y = 0; y < height; ++y) {
        spreadAlong(ink, across, y * rowLength, 1, width);
    }
    for (int x = 0; x < width; ++x) {
        spreadAlong(across, ink, x, rowLength, height);
    }
    return ink;
}

/// Turned as dark as it was light, a white street would sink below the land that it crosses. So what is lighter than
/// the land grows lighter again towards the street's night grey, unless it lies by ink: a halo or a plate stays dark
/// behind its light text at night. Turned so, a one-way arrow would be hardly lighter than the street under it: away
/// from ink it keeps its day colour, which reads on the night's streets.
int nightShift(const uint8_t* pixel, bool liesByInk) {
    const int lightness = lightnessOf(pixel);
    const bool looksLikeAnArrow =
        lightness >= kInkLightness && lightness < kArrowLightness && colourfulnessOf(pixel) <= kArrowColourfulness;
    if (!liesByInk && looksLikeAnArrow) {
        return 0;
    }
    if (lightness <= kDayLandLightness || liesByInk) {
        return nightLightnessShift(pixel[0], pixel[1], pixel[2], kFullLevel);
    }
    constexpr int kWhite = 2 * kFullLevel;
    constexpr int kNightLand = kWhite - kDayLandLightness;
    const int night = kNightLand + (lightness - kDayLandLightness) * (kNightStreetLightness - kNightLand) /
                                       (kWhite - kDayLandLightness);
    return (night - lightness) / 2;
}

} // namespace

void turnToNight(uint8_t* rgbx, int width, int height) {
    // Taken from the day's picture, since a pixel's neighbours decide its night colour.
    const std::vector<uint8_t> nearInk = byInk(rgbx, width, height);
    for (size_t index = 0; index < nearInk.size(); ++index) {
        uint8_t* const pixel = &rgbx[index * kBytesPerPixel];
        const int shift = nightShift(pixel, nearInk[index]);
        for (int channel = 0; channel < kColorChannels; ++channel) {
            pixel[channel] = static_cast<uint8_t>(pixel[channel] + shift);
        }
    }
}

} // namespace KTNav
