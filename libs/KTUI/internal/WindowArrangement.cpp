#include "KTUI/internal/WindowArrangement.h"

#include <algorithm>
#include <array>

namespace KTUI {

namespace {

float coveredArea(const Rect& frame, const Rect& other) {
    const Rect common = frame.intersection(other);
    return common.width * common.height;
}

Size externalSize(Size comfortable, Size least) {
    return {std::max(comfortable.width, least.width), std::max(comfortable.height, least.height)};
}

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
    const auto covered = [&](const Rect& frame) { return coveredArea(frame, other); };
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
    const Size size = externalSize(comfortable, least);
    if (mainFrame && mainFrame->intersects(room)) {
        return besideGeometry(size, *mainFrame, room);
    }
    return keptInside(Rect::around(room.center(), size), room);
}

Rect mainGeometryBesideExternal(const Rect& alone, Size comfortable, Size least, const Rect& room) {
    const Size external = externalSize(comfortable, least);
    const Size size = alone.size();
    const auto at = [&](float x, float y) { return keptInside(Rect(x, y, size.width, size.height), room); };
    // The pair in the middle, across and then one above the other, and then the main window in each corner: when the
    // two cannot lie apart, the second one covers the least of it with the two in opposite corners.
    const std::array<Rect, 6> places = {
        at(room.x + (room.width - size.width - external.width) / 2, alone.y),
        at(alone.x, room.y + (room.height - size.height - external.height) / 2),
        at(room.x, room.y),
        at(room.right() - size.width, room.y),
        at(room.x, room.bottom() - size.height),
        at(room.right() - size.width, room.bottom() - size.height),
    };
    const auto covered = [&](const Rect& main) {
        return coveredArea(externalGeometry(comfortable, least, room, main), main);
    };
    Rect best = places.front();
    for (const Rect& place : places) {
        if (covered(place) < covered(best)) {
            best = place;
        }
    }
    return best;
}

} // namespace KTUI
