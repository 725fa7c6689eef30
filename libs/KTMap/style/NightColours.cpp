#include "KTMap/style/NightColours.h"

#include "KTMap/MapViewTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>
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

/// By day the land is the lightest ground: only the white of streets, and of the halos and plates of names, is lighter.
constexpr int kDayLandLightness = 0xF1 + 0xE9;
/// What a street's white becomes at night: a grey that stands out from the night's land as the perspective map's
/// streets do.
constexpr int kNightStreetLightness = 2 * 0x4A;
/// The text of names and the marks of shields are darker; road casings, one-way arrows and railways are not.
constexpr int kInkLightness = 316;
/// One-way arrows are drawn in a grey, smoothed into the white of their street: each pixel of one is that grey over the
/// white by a share. By night the share is kept, of a lighter grey of the same tint over the night's street, which
/// reads on it where the line is only partly over a pixel.
constexpr uint8_t kDayArrow[kColorChannels] = {0x9A, 0xA0, 0xA8};
constexpr uint8_t kNightArrow[kColorChannels] = {0xBE, 0xC3, 0xCA};
constexpr int kNightStreetLevel = kNightStreetLightness / 2;
/// How far, in tenths of a level, a channel may stand from the arrow's share for rounding: other pale greys of the
/// map, such as land covers, stand further from it.
constexpr int kArrowShareSlackTenths = 12;
/// A halo reaches less far from its text; a shield's plate reaches this far from the nearer of its rim and its marks.
constexpr int kHaloReachPixels = 4;
/// An arrow's line, however it is smoothed, has its street's white this near. The edges where pale covers meet water
/// or each other can mix to the tint of a partly covered arrow pixel too, but lie further from a street.
constexpr int kArrowStreetReachPixels = 2;
/// From this share, the arrow's own grey but for a few levels of smoothing, a pixel is an arrow's even with no white
/// beside it, as on a coloured road.
constexpr float kWholeArrowShare = 0.97F;

/// Marks in `to` each of a line's `count` cells that lies within `reach` of a cell marked in `from`.
void spreadAlong(const std::vector<uint8_t>& from, std::vector<uint8_t>& to, size_t first, size_t step, int count,
                 int reach) {
    constexpr int kNone = std::numeric_limits<int>::min() / 2;
    for (int i = 0, last = kNone; i < count; ++i) {
        last = from[first + i * step] ? i : last;
        to[first + i * step] = i - last <= reach;
    }
    for (int i = count - 1, next = -kNone; i >= 0; --i) {
        next = from[first + i * step] ? i : next;
        to[first + i * step] |= static_cast<uint8_t>(next - i <= reach);
    }
}

/// Which of the marked cells lie within `reach` of one, across or down or both. Spread along the rows and then the
/// columns, so that a pixel costs the same however far the reach.
std::vector<uint8_t> spread(std::vector<uint8_t> marked, int width, int height, int reach) {
    const size_t rowLength = width;
    std::vector<uint8_t> across(marked.size());
    for (int y = 0; y < height; ++y) {
        spreadAlong(marked, across, y * rowLength, 1, width, reach);
    }
    for (int x = 0; x < width; ++x) {
        spreadAlong(across, marked, x, rowLength, height, reach);
    }
    return marked;
}

/// Which pixels have ink within kHaloReachPixels: there the white is a name's halo or a shield's plate.
std::vector<uint8_t> byInk(const uint8_t* day, int width, int height) {
    std::vector<uint8_t> ink(static_cast<size_t>(width) * height);
    for (size_t index = 0; index < ink.size(); ++index) {
        ink[index] = lightnessOf(&day[index * kBytesPerPixel]) < kInkLightness;
    }
    return spread(std::move(ink), width, height, kHaloReachPixels);
}

/// Which pixels have a street's white within kArrowStreetReachPixels.
std::vector<uint8_t> byStreet(const uint8_t* day, int width, int height) {
    std::vector<uint8_t> white(static_cast<size_t>(width) * height);
    for (size_t index = 0; index < white.size(); ++index) {
        const uint8_t* const pixel = &day[index * kBytesPerPixel];
        white[index] = pixel[0] == kFullLevel && pixel[1] == kFullLevel && pixel[2] == kFullLevel;
    }
    return spread(std::move(white), width, height, kArrowStreetReachPixels);
}

/// The share by which the pixel is the day's arrow over a street's white, in [0, 1]; none for a pixel of another
/// colour.
std::optional<float> arrowShareOf(const uint8_t* pixel) {
    const int redDepth = kFullLevel - pixel[0];
    const int arrowRedDepth = kFullLevel - kDayArrow[0];
    if (redDepth <= 0 || redDepth > arrowRedDepth + 1) {
        return std::nullopt;
    }
    for (int channel = 1; channel < kColorChannels; ++channel) {
        const int depth = kFullLevel - pixel[channel];
        const int arrowDepth = kFullLevel - kDayArrow[channel];
        // depth / arrowDepth against redDepth / arrowRedDepth, in tenths of a level of this channel.
        if (std::abs(depth * arrowRedDepth - redDepth * arrowDepth) * 10 > kArrowShareSlackTenths * arrowRedDepth) {
            return std::nullopt;
        }
    }
    return std::min(1.0F, static_cast<float>(redDepth) / static_cast<float>(arrowRedDepth));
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

} // namespace

void turnToNight(uint8_t* rgbx, int width, int height) {
    // Taken from the day's picture, since a pixel's neighbours decide its night colour.
    const std::vector<uint8_t> nearInk = byInk(rgbx, width, height);
    const std::vector<uint8_t> nearStreet = byStreet(rgbx, width, height);
    for (size_t index = 0; index < nearInk.size(); ++index) {
        uint8_t* const pixel = &rgbx[index * kBytesPerPixel];
        // Beside ink a pale grey is the smoothed edge of a name or a shield's mark, which darkens with its halo. Away
        // from a street only the arrow's own grey is surely one.
        std::optional<float> share = nearInk[index] ? std::nullopt : arrowShareOf(pixel);
        if (share && !nearStreet[index] && *share < kWholeArrowShare) {
            share.reset();
        }
        if (share) {
            for (int channel = 0; channel < kColorChannels; ++channel) {
                pixel[channel] = static_cast<uint8_t>(
                    std::lround(std::lerp(static_cast<float>(kNightStreetLevel), kNightArrow[channel], *share)));
            }
            continue;
        }
        const int shift = nightShift(pixel, nearInk[index]);
        for (int channel = 0; channel < kColorChannels; ++channel) {
            pixel[channel] = static_cast<uint8_t>(pixel[channel] + shift);
        }
    }
}

} // namespace KTNav
