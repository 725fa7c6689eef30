#include "KTMap/flat/ManeuverPath.h"

#include "KTNav/route/Route.h"

#include <algorithm>

namespace KTNav {

namespace {

/// One arrow stands for two maneuvers at the same point, so it shows more of the road ahead.
constexpr double kCompoundLengthFactor = 3;

GeoPoint pointAlong(const Route& route, int segment, double metres) {
    const double length = route.distanceFromSegmentToNext(segment);
    const double fraction = length > 0 ? std::clamp(metres / length, 0.0, 1.0) : 0;
    return route.getPoint({segment, static_cast<float>(fraction)});
}

void addTail(std::vector<GeoPoint>& path, const Route& route, int first, int last, double lengthMetres) {
    int segment = last;
    if (last > 0 && last >= first) {
        double covered = route.distanceFromSegmentToNext(segment);
        while (covered < lengthMetres && segment > first) {
            covered += route.distanceFromSegmentToNext(--segment);
        }
        path.push_back(pointAlong(route, segment, covered - lengthMetres));
    }
    for (; segment <= last; ++segment) {
        path.push_back(route.getSegmentEndPoint(segment));
    }
}

void addHead(std::vector<GeoPoint>& path, const Route& route, int first, double lengthMetres) {
    const Maneuver* next = route.getSegmentManeuver(first);
    if (!next) {
        return;
    }
    double remaining = lengthMetres;
    for (int segment = first; remaining > 0 && route.getSegmentManeuver(segment) == next; ++segment) {
        path.push_back(pointAlong(route, segment, remaining));
        remaining -= route.distanceFromSegmentToNext(segment);
    }
}

bool sharesPointWithNext(const Maneuver& maneuver) {
    const Maneuver* next = maneuver.getNext();
    return maneuver.isCompound() && next && next->getPoint() == maneuver.getPoint();
}

} // namespace

std::vector<GeoPoint> maneuverPath(const Route& route, const Maneuver& maneuver, double lengthMetres) {
    std::vector<GeoPoint> path;
    if (maneuver.isStop() || maneuver.getRoute() != &route) {
        return path;
    }
    const int firstAfter = maneuver.getRouteSegment() + maneuver.getRouteSegmentCount();
    addTail(path, route, maneuver.getRouteSegment(), firstAfter - 1, lengthMetres);
    addHead(path, route, firstAfter, lengthMetres * (sharesPointWithNext(maneuver) ? kCompoundLengthFactor : 1));
    return path;
}

} // namespace KTNav
