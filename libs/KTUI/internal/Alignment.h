#pragma once

#include "KTUI/Button.h"

namespace KTUI {

/// How much of the spare room an alignment puts before the content.
inline float shareBefore(TextAlignment alignment) {
    return alignment == TextAlignment::Left ? 0 : alignment == TextAlignment::Right ? 1 : 0.5F;
}

inline float shareBefore(HorizontalAlignment alignment) {
    return alignment == HorizontalAlignment::Left ? 0 : alignment == HorizontalAlignment::Right ? 1 : 0.5F;
}

inline float shareBefore(VerticalAlignment alignment) {
    return alignment == VerticalAlignment::Top ? 0 : alignment == VerticalAlignment::Bottom ? 1 : 0.5F;
}

/// Places a size in a rectangle, with those shares of the spare width and height before it.
inline Rect aligned(Size size, const Rect& rect, Point shares) {
    return {rect.origin() + Point((rect.width - size.width) * shares.x, (rect.height - size.height) * shares.y), size};
}

} // namespace KTUI
