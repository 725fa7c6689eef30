#pragma once

#include "KTUI/Button.h"

// What the rows of the settings forms, and rows made to look like them, have in common.

inline constexpr KTUI::Color SettingsBGColor = KTUI::Theme::kBackground;
inline constexpr KTUI::Color SettingsTextColor = KTUI::Color::white();
inline constexpr KTUI::Color SettingsButtonTextColor = KTUI::Color::white();
inline constexpr KTUI::Color SettingsButtonTextShadowColor = KTUI::Color::gray(0, 0.5F);
inline constexpr KTUI::Color SettingsButtonUnselectedTTextColor = KTUI::Color::gray(0.75F);

namespace SettingsLook {

inline constexpr KTUI::Font kTextFont = KTUI::Font::regular(14);
inline constexpr KTUI::Font kButtonFont = KTUI::Font::bold(14);

/// Between a row's sides and its content.
inline constexpr float kMargin = 20;
/// Below a row's content.
inline constexpr float kRowGap = 8;
inline constexpr float kButtonHeight = 38;
inline constexpr float kButtonCap = 40;
inline constexpr float kSliderHeight = 24;

/// Between a row's sides and its buttons, which is more in landscape.
float buttonInset(float inPortrait = kMargin);

void styleLabel(KTUI::Label& label, const KTUI::Font& font = kTextFont);
/// The ground and the title of any button with a text.
void styleButtonTitle(KTUI::Button& button);
/// The same with the blue pictures.
void stylePushButton(KTUI::Button& button, float leftCap = kButtonCap);

} // namespace SettingsLook
