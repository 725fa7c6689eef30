#pragma once

#include "server/map/Road.h"
#include "server/map/Scenery.h"

#include <array>
#include <cstdint>

namespace Services {

/// 0xRRGGBB
using Colour = uint32_t;

/// The colours of one look of the map.
struct Palette {
    struct RoadColours {
        Colour fill;
        Colour casing;
    };

    static const Palette& daylight();
    /// For guidance: roads darker than a pale ground, so that they stand out also when the night inverts them.
    static const Palette& guidance();
    /// Dark land cover, which stands in for photographs.
    static const Palette& aerial();

    Colour of(LandCover cover) const { return covers[static_cast<size_t>(cover)]; }
    RoadColours of(RoadClass roadClass) const { return roads[static_cast<size_t>(roadClass)]; }

    Colour land;
    std::array<Colour, static_cast<size_t>(LandCover::Building) + 1> covers;
    std::array<RoadColours, static_cast<size_t>(RoadClass::Path) + 1> roads;
    Colour buildingOutline;
    Colour runway;
    Colour railway;
    Colour text;
    Colour minorText;
    Colour waterText;
    Colour greenText;
    Colour halo;
};

/// The width of a road without its casing; zero at a zoom that does not show it.
double roadPixels(RoadClass roadClass, bool isLink, int zoom);
double strandPixels(LineKind kind, int zoom);

} // namespace Services
