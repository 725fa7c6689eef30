#include "server/tiles/Style.h"

#include <algorithm>
#include <cmath>

namespace Services {
namespace {

constexpr int kStreetZoom = 17;
constexpr double kLinkShareOfWidth = 0.6;
constexpr int kFirstZoomOfLinks = 12;

struct Width {
    int firstZoom;
    double pixelsAtStreetZoom;
    double growthPerZoom;
    double leastPixels;

    double at(int zoom) const {
        return zoom < firstZoom
                   ? 0
                   : std::max(leastPixels, pixelsAtStreetZoom * std::pow(growthPerZoom, zoom - kStreetZoom));
    }
};

/// By road class. Below the street zoom a road narrows nearly as fast as the ground under it, the lesser classes the
/// faster, down to the least width that shows it, so that an overview shows the town between its main roads.
constexpr Width kRoadWidths[] = {{5, 16, 1.55, 1.6}, {7, 16, 1.6, 1.5},  {9, 16, 1.65, 1}, {11, 15, 1.7, 1},
                                 {12, 14, 1.75, 1},  {12, 12, 1.9, 0.6}, {15, 5, 1.8, 1},  {15, 1.6, 1.3, 1}};

/// By kind of line.
constexpr Width kStrandWidths[] = {
    {14, 3, 1.4, 1}, {9, 8, 1.4, 1}, {13, 16, 2, 1}, {11, 44, 2, 1.5}, {12, 2, 1.2, 0.8}};

} // namespace

const Palette& Palette::daylight() {
    static const Palette palette{
        .land = 0xF1EFE9,
        .covers = {0xF7EEDC, 0xE7E4E1, 0xF0E8D8, 0xE2E3E8, 0xF7EBC3, 0xC9E7B8, 0xB3DAA4, 0xA5CFF2, 0xE0DCD4},
        .roads = {{{0xF9B25E, 0xD2862F},
                   {0xFBC97A, 0xD69C42},
                   {0xFDDF8E, 0xD8B050},
                   {0xFFF2B8, 0xD3C078},
                   {0xFFFFFF, 0xC2BDB2},
                   {0xFFFFFF, 0xCFCAC0},
                   {0xFFFFFF, 0xD9D5CC},
                   {0xB5A992, 0xB5A992}}},
        .buildingOutline = 0xD0CBC1,
        .runway = 0xC3C5CF,
        .railway = 0xAAA7A4,
        .text = 0x2E3236,
        .minorText = 0x5F6670,
        .waterText = 0x2F68A0,
        .greenText = 0x35712F,
        .halo = 0xFFFFFF,
    };
    return palette;
}

const Palette& Palette::guidance() {
    static const Palette palette = [] {
        Palette changed = daylight();
        changed.land = 0xF0EDE6;
        changed.covers = {0xF1EBE0, 0xEAE7E3, 0xEFE9DE, 0xE6E6E8, 0xF3EBD2, 0xD8EBCF, 0xCDE4C5, 0xB9D8F0, 0xE4E0D8};
        changed.roads = {{{0xEFB062, 0xC98A3A},
                          {0xEDBE74, 0xC99A4C},
                          {0xE8C684, 0xC5A25E},
                          {0xDCC9A0, 0xBBA77E},
                          {0xBFC0C2, 0xA6A7AA},
                          {0xC8C9CB, 0xB2B3B6},
                          {0xD8D8D8, 0xCECECE},
                          {0xCFC8BA, 0xCFC8BA}}};
        changed.buildingOutline = 0xD8D3CA;
        return changed;
    }();
    return palette;
}

const Palette& Palette::aerial() {
    static const Palette palette{
        .land = 0x454A3B,
        .covers = {0x4E4D47, 0x505150, 0x4D5040, 0x55584A, 0x9A8E6B, 0x3B5A31, 0x244024, 0x15324B, 0x777168},
        .roads = {{{0xA08A62, 0x2F3029},
                   {0x988562, 0x2F3029},
                   {0x8C836A, 0x2F3029},
                   {0x7C7A6C, 0x33342D},
                   {0x72736D, 0x36382F},
                   {0x686A66, 0x383B31},
                   {0x5E605C, 0x3D4035},
                   {0x837C64, 0x837C64}}},
        .buildingOutline = 0x33342E,
        .runway = 0x7A7C7E,
        .railway = 0x2C2B28,
        .text = 0xFFFFFF,
        .minorText = 0xE2E5E8,
        .waterText = 0xA9D2F5,
        .greenText = 0xC5E8B4,
        .halo = 0x1C1E1A,
    };
    return palette;
}

double roadPixels(RoadClass roadClass, bool isLink, int zoom) {
    const double pixels = kRoadWidths[static_cast<size_t>(roadClass)].at(zoom);
    if (!isLink) {
        return pixels;
    }
    return zoom < kFirstZoomOfLinks ? 0 : pixels * kLinkShareOfWidth;
}

double strandPixels(LineKind kind, int zoom) {
    return kStrandWidths[static_cast<size_t>(kind)].at(zoom);
}

} // namespace Services
