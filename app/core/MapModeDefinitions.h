#pragma once

#include "KTNav/Context.h"
#include "KTNav/MapTypes.h"

#include <span>

/// One way of drawing the map, as the map screens and the pre-load manager both need to know it.
struct MapModeDefinition {
    /// What the map-style preferences hold.
    enum Identifier : int {
        BingRoad = 0,
        BingAerial = 1,
        BingHybrid = 2,
        DecartaRoad = 3,
        Decarta3D = 4,
        Bing3D = 9,
        Decarta3DClassic = 10,
        BingTraffic = 11,
        DecartaTraffic = 12,
    };

    Identifier modeEnum;
    /// Of its name in the string table.
    const char* descriptorKey;
    KTNav::Context::Type context;
    KTNav::MapStyle style;
    bool uses3DLabels = false;
    bool traffic = false;

    /// All nine, in the order of the map options menu.
    static std::span<const MapModeDefinition> all();
    /// Null for a number that names no mode.
    static const MapModeDefinition* find(int modeEnum);
};
