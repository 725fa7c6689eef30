#pragma once

#include "KTUI/Color.h"
#include "KTUI/Geometry.h"

#include <gtest/gtest.h>

#include <string>

namespace Testing {

class UIDriver;

/// A colour as hue in degrees, saturation and lightness.
struct Hsl {
    float hueDegrees;
    float saturation;
    float lightness;
};

Hsl hslOf(KTUI::Color color);

/// True when the night colour has the hue of the day one, or when neither has a hue to speak of.
testing::AssertionResult keepsFamily(KTUI::Color day, KTUI::Color night);

/// The least contrast between a text colour that the code fixes and the art behind it.
inline constexpr float kLeastTextContrast = 4.5F;

/// The least contrast between the parts of a control's picture that tell what it does.
inline constexpr float kLeastPictureContrast = 3;

/// The ratio of the relative luminances of two opaque colours, the lighter over the darker, from 1 to 21.
float contrastOf(KTUI::Color one, KTUI::Color other);

/// Whether the button with that title, in a dialog that is up, is filled with the stop red and its title reads on
/// that fill both pressed and not. The button is left unpressed.
testing::AssertionResult drawsAsStop(UIDriver& ui, const std::string& title);
/// The same for any fill, such as the start green.
testing::AssertionResult drawsFilledWith(UIDriver& ui, const std::string& title, KTUI::Color expectedFill);
/// Whether the symbol at `mark` in the picture of the button with that name reads on the picture's fill, both
/// pressed and not. `mark` is in the button's points. The button is left unpressed.
testing::AssertionResult drawsReadablePicture(UIDriver& ui, const std::string& name, KTUI::Point mark);

} // namespace Testing
