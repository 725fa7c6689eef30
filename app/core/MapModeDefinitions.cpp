#include "app/core/MapModeDefinitions.h"

#include <algorithm>

std::span<const MapModeDefinition> MapModeDefinition::all() {
    using KTNav::MapStyle;
    constexpr auto kBing = KTNav::Context::Type::Bing;
    constexpr auto kDDS = KTNav::Context::Type::DDS;
    constexpr bool kFlatLabels = false;
    constexpr bool k3DLabels = true;
    constexpr bool kTraffic = true;
    static constexpr MapModeDefinition kModes[] = {
        {DecartaTraffic, "MenuMapStyleDecartaTraffic", kDDS, MapStyle::Road, kFlatLabels, kTraffic},
        {DecartaRoad, "MenuMapStyleDecartaRoad", kDDS, MapStyle::Road},
        {Decarta3DClassic, "MenuMapStyleDecarta3DClassic", kDDS, MapStyle::Perspective},
        {Decarta3D, "MenuMapStyleDecarta3D", kDDS, MapStyle::Perspective, k3DLabels},
        {BingTraffic, "MenuMapStyleBingTraffic", kBing, MapStyle::Road, kFlatLabels, kTraffic},
        {BingHybrid, "MenuMapStyleBingHybrid", kBing, MapStyle::Hybrid},
        {BingAerial, "MenuMapStyleBingAerial", kBing, MapStyle::Aerial},
        {BingRoad, "MenuMapStyleBingRoad", kBing, MapStyle::Road},
        {Bing3D, "MenuMapStyleBing3D", kBing, MapStyle::Perspective},
    };
    return kModes;
}

const MapModeDefinition* MapModeDefinition::find(int modeEnum) {
    const auto modes = all();
    const auto found = std::find_if(modes.begin(), modes.end(),
                                    [modeEnum](const MapModeDefinition& mode) { return mode.modeEnum == modeEnum; });
    return found == modes.end() ? nullptr : &*found;
}
