#pragma once

#include "KTUI/Color.h"

#include <gtest/gtest.h>

namespace Testing {

/// A colour as hue in degrees, saturation and lightness.
struct Hsl {
    float hueDegrees;
    float saturation;
    float lightness;
};

Hsl hslOf(KTUI::Color color);

/// True when the night colour has the hue of the day one, or when neither has a hue to speak of.
testing::AssertionResult keepsFamily(KTUI::Color day, KTUI::Color night);

} // namespace Testing
