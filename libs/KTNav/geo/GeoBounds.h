#pragma once

#include "KTNav/geo/GeoPoint.h"

namespace KTNav {

/// A box of latitudes and longitudes whose edges belong to it. It grows without wrapping at the 180th meridian, but a
/// box given a least longitude east of its greatest, as a map across that meridian gives its own, crosses it.
class GeoBounds {
public:
    /// An empty box; its corners read as (0, 0).
    GeoBounds() = default;
    /// The smallest box around two points.
    GeoBounds(const GeoPoint& first, const GeoPoint& second);
    /// The radius, in degrees of the equator, serves both axes.
    GeoBounds(const GeoPoint& center, double radiusMetres);

    const GeoPoint& getMin() const { return m_min; }
    const GeoPoint& getMax() const { return m_max; }
    void setMin(const GeoPoint& corner);
    void setMax(const GeoPoint& corner);

    /// True until a point is added or a corner set.
    bool isEmpty() const { return m_empty; }

    /// Grows the box to hold the point.
    void add(const GeoPoint& point);
    void addPoint(const GeoPoint& point) { add(point); }

    bool contains(const GeoPoint& point) const;
    bool intersects(const GeoBounds& other) const;

    /// Degrees of longitude from the west edge eastwards to the east edge, across the 180th meridian where the box
    /// crosses it.
    double longitudeSpanDegrees() const;

    /// Moves the box, keeping its size.
    void recenter(const GeoPoint& center);
    GeoPoint center() const;
    GeoPoint calcCenter() const { return center(); }

private:
    void setAround(const GeoPoint& center, double halfLatitude, double halfLongitude);

    GeoPoint m_min;
    GeoPoint m_max;
    bool m_empty = true;
};

} // namespace KTNav
