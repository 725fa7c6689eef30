#pragma once

#include <cstdint>

namespace KTNav {

/// Gives a drawn day map's tile the colours of NightMode::Inverted, the same on the flat and the perspective map.
/// `rgbx` holds `width` × `height` opaque pixels of four bytes, red first and rows without gaps; the fourth byte is
/// left as it is. Any thread.
void turnToNight(uint8_t* rgbx, int width, int height);

} // namespace KTNav
