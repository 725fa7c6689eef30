#pragma once

#include <limits>
#include <span>
#include <vector>

namespace Services {

/// A position in degrees.
struct LatLon {
    double lat = 0;
    double lon = 0;

    bool operator==(const LatLon&) const = default;
    /// False for a position that is not on the globe, or is no number.
    bool isValid() const;
};

using Line = std::vector<LatLon>;
using LineView = std::span<const LatLon>;

/// A range of latitudes and longitudes, empty until it is extended. It never spans the date line.
struct Box {
    double south = std::numeric_limits<double>::infinity();
    double west = std::numeric_limits<double>::infinity();
    double north = -std::numeric_limits<double>::infinity();
    double east = -std::numeric_limits<double>::infinity();

    static Box of(LineView points);
    static Box around(LatLon centre, double metres);
    void extend(LatLon point);
    bool contains(LatLon point) const;
    bool touches(const Box& other) const;
    LatLon centre() const { return {(south + north) / 2, (west + east) / 2}; }
};

/// The point of a line that is nearest to some other point.
struct NearestPoint {
    LatLon point;
    double awayMetres = std::numeric_limits<double>::infinity();
    double alongMetres = 0;
    double bearing = 0;
};

constexpr double kMetresPerDegree = 111195;
constexpr double kMetresPerMile = 1609.344;
constexpr double kHalfCircle = 180;
constexpr double kFullCircle = 360;
constexpr double kRightAngle = 90;

double radians(double degrees);
double degrees(double radians);

/// Treats the ground between the points as flat: exact enough within a region, which may lie across the date line.
double metresBetween(LatLon from, LatLon to);
/// Degrees clockwise from north, from -180 to 180.
double bearingBetween(LatLon from, LatLon to);
/// The turn from one bearing to another, from -180 to 180 degrees, right positive.
double turnBetween(double fromBearing, double toBearing);
/// The short way round.
LatLon interpolate(LatLon from, LatLon to, double share);
/// The point with its longitude half way round the world, so that what lies across the date line lies in one piece.
/// Turning it twice gives the same meridian back.
LatLon halfWayRound(LatLon point);
/// Whether the point lies inside an odd number of the closed rings, so that inner rings make holes.
bool isInside(const std::vector<Line>& rings, LatLon point);

double lengthOf(LineView line);
/// Stops at the ends of the line, which must not be empty.
LatLon pointAlong(LineView line, double metres);
/// The part of a line between two distances along it; at least two points.
Line slice(LineView line, double fromMetres, double toMetres);
NearestPoint nearestOn(LineView line, LatLon point);

} // namespace Services
