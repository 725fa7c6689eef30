#include "KTUI/internal/WindowArrangement.h"

#include <algorithm>
#include <array>

namespace KTUI {

namespace {

Rect besideGeometry(Size size, const Rect& other, const Rect& room) {
    // Beside the other window first, and then the room's corners: however much a window must cover of another, it
    // covers the least of it in one of them.
    const std::array<Point, 8> origins = {
        Point(other.right(), other.y),
        Point(other.x - size.width, other.y),
        Point(other.x, other.bottom()),
        Point(other.x, other.y - size.height),
        Point(room.x, room.y),
        Point(room.right() - size.width, room.y),
        Point(room.x, room.bottom() - size.height),
        Point(room.right() - size.width, room.bottom() - size.height),
    };
    const auto covered = [&](const Rect& frame) {
        const Rect common = frame.intersection(other);
        return common.width * common.height;
    };
    Rect best = keptInside(Rect(origins.front(), size), room);
    for (const Point& origin : origins) {
        const Rect frame = keptInside(Rect(origin, size), room);
        if (covered(frame) < covered(best)) {
            best = frame;
        }
    }
    return best;
}

} // namespace

Rect keptInside(Rect frame, const Rect& room) {
    frame.x = std::max(room.x, std::min(frame.x, room.right() - frame.width));
    frame.y = std::max(room.y, std::min(frame.y, room.bottom() - frame.height));
    return frame;
}

Rect externalGeometry(Size comfortable, Size least, const Rect& room, const std::optional<Rect>& mainFrame) {
    const Size size(std::max(comfortable.width, least.width), std::max(comfortable.height, least.height));
    if (mainFrame && mainFrame->intersects(room)) {
        return besideGeometry(size, *mainFrame, room);
    }
    return keptInside(Rect::around(room.center(), size), room);
}

} // namespace KTUI
