#include "KTNav/geo/GeoBounds.h"

#include <algorithm>

#include "KTNav/geo/GeoMath.h"

namespace KTNav {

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
           other.m_max.getLongitude() >= m_min.getLongitude() && other.m_min.getLongitude() <= m_max.getLongitude();
}

void GeoBounds::recenter(const GeoPoint& center) {
    setAround(center, (m_max.getLatitude() - m_min.getLatitude()) / 2,
              (m_max.getLongitude() - m_min.getLongitude()) / 2);
}

GeoPoint GeoBounds::center() const {
    return {(m_min.getLatitude() + m_max.getLatitude()) / 2, (m_min.getLongitude() + m_max.getLongitude()) / 2};
}

void GeoBounds::setAround(const GeoPoint& center, double halfLatitude, double halfLongitude) {
    setMin({center.getLatitude() - halfLatitude, center.getLongitude() - halfLongitude});
    setMax({center.getLatitude() + halfLatitude, center.getLongitude() + halfLongitude});
}

} // namespace KTNav
