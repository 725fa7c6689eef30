#pragma once

#include "KTUI/Geometry.h"
#include "KTUI/Theme.h"

namespace KTUI {

/// The gap between a floating card and what it points at.
inline constexpr float kAnchorGap = 12;

/// Places a card above an anchor where there is room, else below it, and in any case inside the bounds.
inline Rect placeBeside(const Rect& anchor, Size size, const Rect& bounds) {
    const Rect room = bounds.inset(Theme::kGrid, Theme::kGrid);
    const Size fitted(std::min(size.width, room.width), std::min(size.height, room.height));
    const float above = anchor.y - kAnchorGap - fitted.height;
    const float x = anchor.center().x - fitted.width / 2;
    const float y = above >= room.y ? above : anchor.bottom() + kAnchorGap;
    return {{std::round(std::max(room.x, std::min(x, room.right() - fitted.width))),
             std::round(std::max(room.y, std::min(y, room.bottom() - fitted.height)))},
            fitted};
}

} // namespace KTUI
