#pragma once

#include "KTCore/containers/Dictionary.h"
#include "KTCore/math/Color.h"
#include "KTCore/object/ObjectRef.h"

/// The looks of the map, as the dictionaries that UIMapView::setConfig() takes. Sizes and art suit an external
/// display or else this device's edition and scale.
namespace KTNav::StyleDictionaries {

inline constexpr KTCore::Color kDayRouteLineColor{0.0f, 0.33f, 1.0f, 0.66f};
/// The day's blue, dimmed: over the dark map a pale line would read as a lit road.
inline constexpr KTCore::Color kNightRouteLineColor{0.18f, 0.42f, 0.9f, 0.8f};

/// The bundle's images for a tile of the flat map that has not arrived.
inline constexpr const char* kDayPlaceholderImage = "grid.png";
inline constexpr const char* kNightPlaceholderImage = "night_grid.png";

/// What day and night have in common.
KTCore::ObjectRef<KTCore::Dictionary> newDefaultConfigWithExternal(bool external);
KTCore::ObjectRef<KTCore::Dictionary> newDayConfigWithExternal(bool external);
/// Its "NightMode" inverts the tiles; overwrite it for aerial pictures.
KTCore::ObjectRef<KTCore::Dictionary> newNightConfigWithExternal(bool external);

/// The state of a map screen that shows in the map's look.
struct Circumstances {
    bool isNight = false;
    bool showsTraffic = false;
    bool usesManeuverSigns = false;
    /// Guidance is active, on a route from Bing.
    bool isGuidingWithBing = false;
};

/// Adapts a fresh day or night dictionary.
void tweakConfig(KTCore::Dictionary& config, const Circumstances& circumstances);

} // namespace KTNav::StyleDictionaries
