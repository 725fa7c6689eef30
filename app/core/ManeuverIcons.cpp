#include "app/core/ManeuverIcons.h"

using KTNav::Maneuver;

namespace {

/// By Maneuver::Type.
constexpr const char* kShapes[] = {"depart", "finish",      "slight_left", "left",     "sharp_left", "slight_right",
                                   "right",  "sharp_right", "reverse",     "straight", "stop"};

KTUI::Image pictureOf(const std::string& shape, ManeuverIconSize size) {
    switch (size) {
    case ManeuverIconSize::Small:
        return KTUI::Image::named("turn_" + shape + ".png");
    case ManeuverIconSize::Medium:
        return KTUI::Image::named("mturn_" + shape + ".png");
    case ManeuverIconSize::Large:
        return KTUI::Image::named("lgturn_" + shape + ".png");
    case ManeuverIconSize::Huge:
        return KTUI::Image::named("hugeturn_" + shape + "_ipad.png");
    }
    return {};
}

/// The first maneuver of the run of roundabout maneuvers that this one belongs to or follows, when there is one.
const Maneuver* wayIntoRoundabout(const Maneuver& maneuver) {
    const Maneuver* entry = maneuver.isRoundabout() ? &maneuver : maneuver.getPrev();
    if (!entry || !entry->isRoundabout()) {
        return nullptr;
    }
    // Past a way out that has no maneuver of its own, the ring lies behind.
    if (entry != &maneuver && entry->leavesRoundaboutStraightOn()) {
        return nullptr;
    }
    while (!entry->entersRoundabout()) {
        // A route that starts on the ring tells nothing of the way in; one that goes on from a stop at the way in
        // keeps the stop's bend onto the ring.
        if (entry->isDepart()) {
            return entry != &maneuver && entry->getTurnAngle() != 0 ? entry : nullptr;
        }
        entry = entry->getPrev();
        if (!entry) {
            return nullptr;
        }
    }
    return entry;
}

/// The turn of the way out of the ring that a maneuver into, round or out of it leads to. None where a stop comes
/// first, whether on the ring or just past it, for the driver stops before they leave.
std::optional<Maneuver::Type> wayOutOfRoundabout(const Maneuver& maneuver) {
    for (const Maneuver* out = &maneuver; out; out = out->getNext()) {
        if (out->isStop()) {
            return std::nullopt;
        }
        if (!out->isRoundabout()) {
            return out->leavesRoundaboutStraightOn() ? Maneuver::Type::Continue : out->getType();
        }
        if (out->leavesRoundaboutStraightOn()) {
            return Maneuver::Type::Continue;
        }
    }
    return std::nullopt;
}

} // namespace

KTUI::Image maneuverIcon(Maneuver::Type type, ManeuverIconSize size) {
    const auto index = static_cast<size_t>(type);
    if (index >= std::size(kShapes)) {
        return {};
    }
    const std::string shape = kShapes[index];
    if (size == ManeuverIconSize::Medium && shape == "depart") {
        return pictureOf("straight", size);
    }
    const bool large = size == ManeuverIconSize::Large || size == ManeuverIconSize::Huge;
    return pictureOf(large && shape == "stop" ? "stopover_finish" : shape, size);
}

KTUI::Image maneuverIcon(const Maneuver& maneuver, ManeuverIconSize size) {
    if (const std::optional<std::string> shape = roundaboutShape(maneuver)) {
        return pictureOf(*shape, size);
    }
    return maneuverIcon(maneuver.getType(), size);
}

std::optional<std::string> roundaboutShape(const Maneuver& maneuver) {
    const Maneuver* entry = wayIntoRoundabout(maneuver);
    const std::optional<Maneuver::Type> out = entry ? wayOutOfRoundabout(maneuver) : std::nullopt;
    // A way in straight onto the ring leaves the way round untold.
    if (!out || entry->getTurnAngle() == 0) {
        return std::nullopt;
    }
    using enum Maneuver::Type;
    const Maneuver::Type way = *out;
    const bool turns = way == KeepLeft || way == TurnLeft || way == SharpLeft || way == KeepRight || way == TurnRight ||
                       way == SharpRight || way == UTurn || way == Continue;
    if (!turns) {
        return std::nullopt;
    }
    const char* circulation = entry->getTurnAngle() > 0 ? "anticlockwise" : "clockwise";
    return std::string("roundabout_") + circulation + "_" + kShapes[static_cast<size_t>(way)];
}
