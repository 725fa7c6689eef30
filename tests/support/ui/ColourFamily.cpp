#include "tests/support/ui/ColourFamily.h"

#include "KTUI/Button.h"
#include "KTUI/Theme.h"
#include "tests/support/ui/UIDriver.h"

#include <algorithm>
#include <cmath>

namespace Testing {
namespace {

constexpr float kFullCircleDegrees = 360;
constexpr float kSextantDegrees = kFullCircleDegrees / 6;
/// Paler than this reads as grey, whatever its hue.
constexpr float kLeastSaturation = 0.05F;
constexpr float kHueToleranceDegrees = 3;

// The sRGB transfer curve and the weights of its primaries in luminance.
constexpr float kLinearLimit = 0.04045F;
constexpr float kLinearSlope = 12.92F;
constexpr float kCurveOffset = 0.055F;
constexpr float kCurveExponent = 2.4F;
constexpr float kRedWeight = 0.2126F;
constexpr float kGreenWeight = 0.7152F;
constexpr float kBlueWeight = 0.0722F;
/// Light scattered over the screen, which keeps black from being infinitely dark.
constexpr float kFlare = 0.05F;
/// Where a button's fill is seen, clear of its rounded corner and of its title.
constexpr float kInsideTheCorner = 4;

float linear(float channel) {
    return channel <= kLinearLimit ? channel / kLinearSlope
                                   : std::pow((channel + kCurveOffset) / (1 + kCurveOffset), kCurveExponent);
}

float luminanceOf(KTUI::Color color) {
    return kRedWeight * linear(color.red) + kGreenWeight * linear(color.green) + kBlueWeight * linear(color.blue);
}

} // namespace

Hsl hslOf(KTUI::Color color) {
    const float most = std::max({color.red, color.green, color.blue});
    const float least = std::min({color.red, color.green, color.blue});
    const float chroma = most - least;
    const float lightness = (most + least) / 2;
    if (chroma == 0) {
        return {0, 0, lightness};
    }
    const float sextant = most == color.red     ? std::fmod((color.green - color.blue) / chroma, 6.0F)
                          : most == color.green ? (color.blue - color.red) / chroma + 2
                                                : (color.red - color.green) / chroma + 4;
    return {sextant * kSextantDegrees, chroma / (1 - std::abs(2 * lightness - 1)), lightness};
}

testing::AssertionResult keepsFamily(KTUI::Color day, KTUI::Color night) {
    const Hsl before = hslOf(day);
    const Hsl after = hslOf(night);
    const bool hadHue = before.saturation > kLeastSaturation;
    const bool hasHue = after.saturation > kLeastSaturation;
    const float hueChange = std::abs(std::remainder(after.hueDegrees - before.hueDegrees, kFullCircleDegrees));
    if (hadHue == hasHue && (!hadHue || hueChange <= kHueToleranceDegrees)) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << testing::PrintToString(day) << " became " << testing::PrintToString(night)
                                       << " (hue " << before.hueDegrees << " to " << after.hueDegrees << ", saturation "
                                       << before.saturation << " to " << after.saturation << ")";
}

float contrastOf(KTUI::Color one, KTUI::Color other) {
    // The list form: the pair form hands back references to the two temporaries, gone at the end of the line.
    const auto [darker, lighter] = std::minmax({luminanceOf(one), luminanceOf(other)});
    return (lighter + kFlare) / (darker + kFlare);
}

testing::AssertionResult drawsAsStop(UIDriver& ui, const std::string& title) {
    return drawsFilledWith(ui, title, KTUI::Theme::kStop);
}

testing::AssertionResult drawsFilledWith(UIDriver& ui, const std::string& title, KTUI::Color expectedFill) {
    ui.settle();
    const auto button = ui.find<KTUI::Button>(title);
    if (!button) {
        return testing::AssertionFailure() << "no button \"" << title << "\"";
    }
    const auto fill = [&] { return ui.pixel(button->convertTo({kInsideTheCorner, button->height() / 2}, nullptr)); };
    if (fill() != expectedFill) {
        return testing::AssertionFailure() << "filled with " << testing::PrintToString(fill());
    }
    // Its title is read in a glance while the finger rests on it too.
    for (const bool pressed : {false, true}) {
        button->setHighlighted(pressed);
        ui.settle();
        const KTUI::Color text = button->titleColor(button->state());
        const KTUI::Color ground = fill();
        if (const float contrast = contrastOf(text, ground); contrast < kLeastTextContrast) {
            button->setHighlighted(false);
            return testing::AssertionFailure()
                   << testing::PrintToString(text) << " on " << testing::PrintToString(ground) << " gives " << contrast
                   << ":1, pressed: " << pressed;
        }
    }
    button->setHighlighted(false);
    ui.settle();
    return testing::AssertionSuccess();
}

testing::AssertionResult drawsReadablePicture(UIDriver& ui, const std::string& name, KTUI::Point mark) {
    ui.settle();
    const auto button = ui.find<KTUI::Button>(name);
    if (!button) {
        return testing::AssertionFailure() << "no button \"" << name << "\"";
    }
    const auto pixelAt = [&](KTUI::Point point) { return ui.pixel(button->convertTo(point, nullptr)); };
    testing::AssertionResult result = testing::AssertionSuccess();
    for (const bool pressed : {false, true}) {
        button->setHighlighted(pressed);
        ui.settle();
        const KTUI::Color symbol = pixelAt(mark);
        const KTUI::Color ground = pixelAt({kInsideTheCorner, button->height() / 2});
        if (const float contrast = contrastOf(symbol, ground); contrast < kLeastPictureContrast) {
            result = testing::AssertionFailure()
                     << testing::PrintToString(symbol) << " on " << testing::PrintToString(ground) << " gives "
                     << contrast << ":1, pressed: " << pressed;
            break;
        }
    }
    button->setHighlighted(false);
    ui.settle();
    return result;
}

} // namespace Testing
