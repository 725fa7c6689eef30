#pragma once

#include "server/tiles/View.h"

#include <string>

namespace Services {

enum class LabelKind { City, Town, District, Water, Green, MainRoad, Street, Place, Shield, Interstate, OneWayArrow };

/// A name or a sign, on the picture of the whole world at one scale.
struct Label {
    /// The size of the icon before a place's name, with the gap after it.
    static constexpr double kIconPixels = 19;

    LabelKind kind = LabelKind::Street;
    /// For a place, the value of its kind.
    int placeKind = 0;
    std::string text;
    Pixel centre;
    /// Radians, clockwise.
    double angle = 0;
    double width = 0;
    double height = 0;
};

} // namespace Services
