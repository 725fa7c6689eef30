#include "server/base/Geo.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Services {
namespace {

struct Offset {
    double eastMetres;
    double northMetres;
};

/// The short way round: across the date line two points are as far apart as anywhere else.
double degreesEast(LatLon from, LatLon to) {
    return std::remainder(to.lon - from.lon, kFullCircle);
}

Offset offsetBetween(LatLon from, LatLon to) {
    const double parallel = std::cos(radians((from.lat + to.lat) / 2));
    return {degreesEast(from, to) * kMetresPerDegree * parallel, (to.lat - from.lat) * kMetresPerDegree};
}

double dot(Offset a, Offset b) {
    return a.eastMetres * b.eastMetres + a.northMetres * b.northMetres;
}

} // namespace

bool LatLon::isValid() const {
    return std::abs(lat) <= kRightAngle && std::abs(lon) <= kHalfCircle;
}

Box Box::of(LineView points) {
    Box box;
    for (const LatLon point : points) {
        box.extend(point);
    }
    return box;
}

Box Box::around(LatLon centre, double metres) {
    const double height = metres / kMetresPerDegree;
    const double width = std::min(kFullCircle, height / std::cos(radians(centre.lat)));
    return {centre.lat - height, centre.lon - width, centre.lat + height, centre.lon + width};
}

void Box::extend(LatLon point) {
    south = std::min(south, point.lat);
    west = std::min(west, point.lon);
    north = std::max(north, point.lat);
    east = std::max(east, point.lon);
}

bool Box::contains(LatLon point) const {
    return point.lat >= south && point.lat <= north && point.lon >= west && point.lon <= east;
}

bool Box::touches(const Box& other) const {
    return south <= other.north && north >= other.south && west <= other.east && east >= other.west;
}

double radians(double degrees) {
    return degrees * std::numbers::pi / kHalfCircle;
}

double degrees(double radians) {
    return radians * kHalfCircle / std::numbers::pi;
}

double metresBetween(LatLon from, LatLon to) {
    const Offset offset = offsetBetween(from, to);
    return std::sqrt(dot(offset, offset));
}

double bearingBetween(LatLon from, LatLon to) {
    const Offset offset = offsetBetween(from, to);
    return degrees(std::atan2(offset.eastMetres, offset.northMetres));
}

double turnBetween(double fromBearing, double toBearing) {
    return std::remainder(toBearing - fromBearing, kFullCircle);
}

LatLon interpolate(LatLon from, LatLon to, double share) {
    const double east = degreesEast(from, to);
    if (east == to.lon - from.lon) {
        return {std::lerp(from.lat, to.lat, share), std::lerp(from.lon, to.lon, share)};
    }
    return {std::lerp(from.lat, to.lat, share), std::remainder(from.lon + share * east, kFullCircle)};
}

LatLon halfWayRound(LatLon point) {
    return {point.lat, point.lon < 0 ? point.lon + kHalfCircle : point.lon - kHalfCircle};
}

bool isInside(const std::vector<Line>& rings, LatLon point) {
    bool isInside = false;
    for (const Line& ring : rings) {
        for (size_t i = 1; i < ring.size(); ++i) {
            const LatLon from = ring[i - 1];
            const LatLon to = ring[i];
            if ((from.lat > point.lat) != (to.lat > point.lat)) {
                isInside ^= point.lon < interpolate(from, to, (point.lat - from.lat) / (to.lat - from.lat)).lon;
            }
        }
    }
    return isInside;
}

double lengthOf(LineView line) {
    double metres = 0;
    for (size_t i = 1; i < line.size(); ++i) {
        metres += metresBetween(line[i - 1], line[i]);
    }
    return metres;
}

LatLon pointAlong(LineView line, double metres) {
    if (metres <= 0) {
        return line.front();
    }
    for (size_t i = 1; i < line.size(); ++i) {
        const double piece = metresBetween(line[i - 1], line[i]);
        if (metres < piece) {
            return interpolate(line[i - 1], line[i], metres / piece);
        }
        metres -= piece;
    }
    return line.back();
}

Line slice(LineView line, double fromMetres, double toMetres) {
    Line part{pointAlong(line, fromMetres)};
    double metres = 0;
    for (size_t i = 1; i + 1 < line.size(); ++i) {
        metres += metresBetween(line[i - 1], line[i]);
        if (metres > fromMetres && metres < toMetres) {
            part.push_back(line[i]);
        }
    }
    part.push_back(pointAlong(line, toMetres));
    return part;
}

NearestPoint nearestOn(LineView line, LatLon point) {
    NearestPoint nearest;
    double metres = 0;
    for (size_t i = 1; i < line.size(); ++i) {
        const Offset piece = offsetBetween(line[i - 1], line[i]);
        const double squared = dot(piece, piece);
        const double share =
            squared > 0 ? std::clamp(dot(piece, offsetBetween(line[i - 1], point)) / squared, 0.0, 1.0) : 0;
        const LatLon foot = interpolate(line[i - 1], line[i], share);
        const double away = metresBetween(foot, point);
        if (away < nearest.awayMetres) {
            nearest = {foot, away, metres + share * std::sqrt(squared), bearingBetween(line[i - 1], line[i])};
        }
        metres += std::sqrt(squared);
    }
    return nearest;
}

} // namespace Services
