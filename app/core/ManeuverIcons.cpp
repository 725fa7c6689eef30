#include "app/core/ManeuverIcons.h"

namespace {

/// By Maneuver::Type.
constexpr const char* kShapes[] = {"depart", "finish",      "slight_left", "left",     "sharp_left", "slight_right",
                                   "right",  "sharp_right", "reverse",     "straight", "stop"};

} // namespace

KTUI::Image maneuverIcon(KTNav::Maneuver::Type type, ManeuverIconSize size) {
    const auto index = static_cast<size_t>(type);
    if (index >= std::size(kShapes)) {
        return {};
    }
    const std::string shape = kShapes[index];
    const std::string largeShape = shape == "stop" ? "stopover_finish" : shape;
    switch (size) {
    case ManeuverIconSize::Small:
        return KTUI::Image::named("turn_" + shape + ".png");
    case ManeuverIconSize::Medium:
        return KTUI::Image::named("mturn_" + (shape == "depart" ? "straight" : shape) + ".png");
    case ManeuverIconSize::Large:
        return KTUI::Image::named("lgturn_" + largeShape + ".png");
    case ManeuverIconSize::Huge:
        return KTUI::Image::named("hugeturn_" + largeShape + "_ipad.png");
    }
    return {};
}
