#pragma once

#include <algorithm>
#include <vector>

namespace KTNav {

class Maneuver;
class Route;

/// How the colours of the base map's tiles are changed. The numbers are those of the style key "NightMode".
enum class NightMode : int {
    None = 0,
    Inverted = 1,
    HalfBrightness = 2,
    /// Recolours nothing, and differs from whichever mode is chosen first.
    Unset = 3,
};

/// What NightMode::Inverted adds to each channel of a colour, of `full` levels: it turns the colour as light as it was
/// dark and keeps its hue and saturation, so that a forest stays green and water blue, only dark.
constexpr int nightLightnessShift(int red, int green, int blue, int full) {
    return full - std::max({red, green, blue}) - std::min({red, green, blue});
}

/// The face of the three-dimensional position indicator.
enum class ArrowType : int { Question = 0, T = 1, S = 2, Plain = 3 };

struct ManeuverArrow {
    Maneuver* maneuver = nullptr;
    /// Whether it shows the maneuver that is being guided to.
    bool selected = false;
};

/// The maneuvers that get an arrow on the map, in drawing order: the current one, which may be null, or with `all`
/// every turn of the route.
std::vector<ManeuverArrow> maneuverArrows(const Route* route, Maneuver* current, bool all);

} // namespace KTNav
