#pragma once

#include "KTUI/Geometry.h"

/// What stays free around places that a tablet's map is fitted to: room for a flag above and to the right of each.
inline const KTUI::Insets kFlagMargins{73, 25, 27, 47};
