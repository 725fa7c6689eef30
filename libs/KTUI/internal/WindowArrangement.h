#pragma once

#include "KTUI/Geometry.h"

#include <optional>

namespace KTUI {

/// Moved into `room` as far as it fits; one larger than the room starts at its top left corner.
Rect keptInside(Rect frame, const Rect& room);

/// Where the second screen's window opens in `room`, a monitor's free area, in pixels: at its comfortable size, but
/// never smaller than `least`, even in a room too small for it. Beside the main window at `mainFrame` when that lies
/// in the room, to its right, left, below or above, where the room allows, and otherwise where it covers the least of
/// the main window; in the middle of the room when the main window lies elsewhere.
Rect externalGeometry(Size comfortable, Size least, const Rect& room, const std::optional<Rect>& mainFrame);

/// Where the main window opens in `room` when the second screen's window, of the sizes that externalGeometry() takes,
/// opens beside it on the same monitor, given where it would open `alone`, at the size it keeps: the two side by
/// side in the middle of the room, across and else one above the other, where the room has space for both;
/// otherwise in the corner where the second one, placed by externalGeometry(), hides the least of it.
Rect mainGeometryBesideExternal(const Rect& alone, Size comfortable, Size least, const Rect& room);

} // namespace KTUI
