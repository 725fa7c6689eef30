#include "KTNav/geo/GeoBounds.h"

#include <algorithm>
#include <cmath>

#include "KTNav/geo/GeoMath.h"

namespace KTNav {

namespace {

struct Range {
    double west;
    double east;
};

bool meet(Range first, Range second) {
    return second.east >= first.west && second.west <= first.east;
}

/// A box whose least longitude lies east of its greatest crosses the 180th meridian, as a map there sees it: it holds
/// the longitudes from the first to 180 and from -180 to the second.
bool longitudesMeet(Range first, Range second) {
    if (first.west > first.east) {
        return longitudesMeet({first.west, GeoMath::kHalfCircleDegrees}, second) ||
               longitudesMeet({-GeoMath::kHalfCircleDegrees, first.east}, second);
    }
    if (second.west > second.east) {
        return longitudesMeet(second, first);
    }
    return meet(first, second);
}

double widthOf(Range range) {
    return range.west > range.east ? range.east - range.west + GeoMath::kFullCircleDegrees : range.east - range.west;
}

} // namespace

GeoBounds::GeoBounds(const GeoPoint& first, const GeoPoint& second) {
    add(first);
    add(second);
}

GeoBounds::GeoBounds(const GeoPoint& center, double radiusMetres) {
    const double radius = GeoMath::metersToDegrees(radiusMetres);
    setAround(center, radius, radius);
}

void GeoBounds::setMin(const GeoPoint& corner) {
    m_min = corner;
    m_empty = false;
}

void GeoBounds::setMax(const GeoPoint& corner) {
    m_max = corner;
    m_empty = false;
}

void GeoBounds::add(const GeoPoint& point) {
    if (m_empty) {
        setMin(point);
        setMax(point);
        return;
    }
    m_min = {std::min(m_min.getLatitude(), point.getLatitude()), std::min(m_min.getLongitude(), point.getLongitude())};
    m_max = {std::max(m_max.getLatitude(), point.getLatitude()), std::max(m_max.getLongitude(), point.getLongitude())};
}

bool GeoBounds::contains(const GeoPoint& point) const {
    return intersects(GeoBounds(point, point));
}

bool GeoBounds::intersects(const GeoBounds& other) const {
    return other.m_max.getLatitude() >= m_min.getLatitude() && other.m_min.getLatitude() <= m_max.getLatitude() &&
           longitudesMeet({m_min.getLongitude(), m_max.getLongitude()},
                          {other.m_min.getLongitude(), other.m_max.getLongitude()});
}

double GeoBounds::longitudeSpanDegrees() const {
    return widthOf({m_min.getLongitude(), m_max.getLongitude()});
}

void GeoBounds::recenter(const GeoPoint& center) {
    setAround(center, (m_max.getLatitude() - m_min.getLatitude()) / 2, longitudeSpanDegrees() / 2);
}

GeoPoint GeoBounds::center() const {
    const double west = m_min.getLongitude();
    const double east = m_max.getLongitude();
    const double longitude =
        west > east ? std::remainder(west + widthOf({west, east}) / 2, GeoMath::kFullCircleDegrees) : (west + east) / 2;
    return {(m_min.getLatitude() + m_max.getLatitude()) / 2, longitude};
}

void GeoBounds::setAround(const GeoPoint& center, double halfLatitude, double halfLongitude) {
    setMin({center.getLatitude() - halfLatitude, center.getLongitude() - halfLongitude});
    setMax({center.getLatitude() + halfLatitude, center.getLongitude() + halfLongitude});
}

} // namespace KTNav
