#pragma once

#include "KTNav/route/Maneuver.h"
#include "KTUI/Image.h"

/// 32, 48, 144 and 320 points square.
enum class ManeuverIconSize { Small = 0, Medium = 1, Large = 2, Huge = 3 };

/// The white arrow of a kind of maneuver; a null image for a type that has none.
KTUI::Image maneuverIcon(KTNav::Maneuver::Type type, ManeuverIconSize size);
