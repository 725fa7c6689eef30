#include "KTNav/streets/SegmentClip.h"

namespace KTNav::RMD {
namespace {

constexpr float kSnapToZeroBelow = 1e-05F;
constexpr float kSnapToOneAbove = 0.99999F;

struct Axis {
    float LocalPoint::*coordinate;
    StitchEdge lowEdge;
    StitchEdge highEdge;
};

constexpr Axis kAxes[] = {{&LocalPoint::v, EDGE_NORTH, EDGE_SOUTH}, {&LocalPoint::u, EDGE_WEST, EDGE_EAST}};

bool clipAlong(const Axis& axis, ClippedEnd& end, LocalPoint other) {
    const float value = end.point.*axis.coordinate;
    if (value >= 0 && value < 1) {
        return true;
    }
    const float difference = other.*axis.coordinate - value;
    if (difference == 0) {
        return false;
    }
    const bool beyondHighEdge = value >= 1;
    const float fraction = (beyondHighEdge ? 1 - value : -value) / difference;
    if (!(fraction >= 0 && fraction <= 1)) {
        return false;
    }
    end.point.u += (other.u - end.point.u) * fraction;
    end.point.v += (other.v - end.point.v) * fraction;
    end.edge = beyondHighEdge ? axis.highEdge : axis.lowEdge;
    return true;
}

float snapToEdge(float coordinate) {
    if (coordinate < kSnapToZeroBelow) {
        return 0;
    }
    return coordinate > kSnapToOneAbove ? 1 : coordinate;
}

} // namespace

std::optional<ClippedEnd> clipSegment(LocalPoint point, LocalPoint other) {
    ClippedEnd end{point, std::nullopt};
    for (const Axis& axis : kAxes) {
        if (!clipAlong(axis, end, other)) {
            return std::nullopt;
        }
    }
    if (end.edge) {
        end.point = {snapToEdge(end.point.u), snapToEdge(end.point.v)};
    }
    return end;
}

} // namespace KTNav::RMD
