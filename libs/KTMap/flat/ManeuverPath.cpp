#include "KTMap/flat/ManeuverPath.h"

#include "KTNav/geo/GeoMath.h"
#include "KTNav/route/Route.h"

#include <algorithm>
#include <cmath>

namespace KTNav {

namespace {

/// One arrow stands for two maneuvers at the same point, so it shows more of the road ahead.
constexpr double kCompoundLengthFactor = 3;
/// A gentle exit may run on straight for a while before it bends away. The head then reaches on to where the road
/// has turned by this share of the maneuver's angle, so that the arrow shows the turn, but never further than
/// kFarthestTurnFactor times its usual length.
constexpr double kShownTurnShare = 0.5;
constexpr double kFarthestTurnFactor = 4;
/// Below it a maneuver hardly turns, and its arrow has nothing to show.
constexpr double kLeastShownTurnDegrees = 10;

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

double azimuthDegrees(const GeoPoint& from, const GeoPoint& to) {
    return GeoMath::radiansToDegrees(from.calcAzimuth(to));
}

/// How far past the maneuver the head must reach to run half its length into the first piece of road that has turned
/// by kShownTurnShare of the maneuver's angle from the way the route comes in; 0 when the usual length does, or when
/// no such piece lies within reach.
double reachToShownTurn(const Route& route, const Maneuver& maneuver, int first, double approachDegrees,
                        double lengthMetres) {
    const double angle = maneuver.getTurnAngle();
    const Maneuver* next = route.getSegmentManeuver(first);
    if (!next || std::abs(angle) < kLeastShownTurnDegrees || maneuver.getType() == Maneuver::Type::UTurn) {
        return 0;
    }
    const double farthest = lengthMetres * kFarthestTurnFactor;
    double start = 0;
    for (int segment = first;
         start < farthest && segment < route.getSegmentCount() && route.getSegmentManeuver(segment) == next;
         ++segment) {
        const double length = route.distanceFromSegmentToNext(segment);
        const double heading = azimuthDegrees(route.getSegmentStartPoint(segment), route.getSegmentEndPoint(segment));
        const double turned = std::remainder(heading - approachDegrees, GeoMath::kFullCircleDegrees);
        if (length > 0 && turned * std::copysign(1.0, angle) >= std::abs(angle) * kShownTurnShare) {
            const double reach = std::min(start + length, start + lengthMetres / 2);
            return reach > lengthMetres ? std::min(reach, farthest) : 0;
        }
        start += length;
    }
    return 0;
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
    double headMetres = lengthMetres * (sharesPointWithNext(maneuver) ? kCompoundLengthFactor : 1);
    if (path.size() >= 2) {
        const double approach = azimuthDegrees(path.front(), path.back());
        headMetres = std::max(headMetres, reachToShownTurn(route, maneuver, firstAfter, approach, lengthMetres));
    }
    addHead(path, route, firstAfter, headMetres);
    return path;
}

} // namespace KTNav
