#pragma once

#include "KTUI/Color.h"
#include "KTUI/Font.h"

/// The application's look. Layout files know each colour by its name without the k: "accent", "secondaryText".
namespace KTUI::Theme {

inline constexpr Color kBackground = Color::rgb(0x1C1C1C);
inline constexpr Color kSurface = Color::rgb(0x2A2D31);
/// Buttons and tracks that lie on the background or on a surface.
inline constexpr Color kControl = Color::rgb(0x3C4148);
inline constexpr Color kSeparator = Color::rgb(0x3A3E44);
inline constexpr Color kText = Color::white();
inline constexpr Color kSecondaryText = Color::rgb(0xA9B0B8);
inline constexpr Color kDisabledText = Color::rgb(0x737A82);
/// Text on green, amber and light art.
inline constexpr Color kDarkText = Color::rgb(0x101214);
inline constexpr Color kAccent = Color::rgb(0x2F80ED);
/// The accent as the ground of white text.
inline constexpr Color kPrimary = Color::rgb(0x2471DB);
/// The accent as the colour of text on a dark ground.
inline constexpr Color kLink = Color::rgb(0x6FAAF7);
inline constexpr Color kStart = Color::rgb(0x27AE60);
inline constexpr Color kStop = Color::rgb(0xEB5757);
inline constexpr Color kWarning = Color::rgb(0xF2C94C);
/// Dims what lies behind something modal.
inline constexpr Color kShade = Color::gray(0, 0.6F);
/// A panel that floats over the map.
inline constexpr Color kOverlay = kBackground.withAlpha(0.92F);

inline constexpr Font kTitleFont = Font::medium(20);
inline constexpr Font kBodyFont = Font::regular(16);
inline constexpr Font kButtonFont = Font::medium(16);
inline constexpr Font kCaptionFont = Font::regular(13);

inline constexpr float kGrid = 8;
inline constexpr float kMargin = 2 * kGrid;
inline constexpr float kCornerRadius = 8;
inline constexpr float kTouchTarget = 44;
inline constexpr float kIconSize = 24;
/// The ring round whatever has the keyboard.
inline constexpr float kFocusRingWidth = 2;
/// Between a ring and a control of its own shape, such as a switch or a slider, so that the ring does not touch it.
inline constexpr float kFocusRingGap = 2;

} // namespace KTUI::Theme
