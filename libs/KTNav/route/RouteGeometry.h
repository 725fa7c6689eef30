#pragma once

#include <array>
#include <memory>
#include <vector>

#include "KTNav/geo/GeoBounds.h"

namespace KTNav {

/// The polyline of a route, kept in buckets with a box each, so that a walk over a small area skips the rest.
/// Points never move once added.
class RouteGeometry {
public:
    static constexpr int kBucketSize = 128;

    /// Visits every point of each bucket that meets a box; call first() to begin.
    class PointIterator {
    public:
        /// Visits all points.
        explicit PointIterator(const RouteGeometry& geometry);
        PointIterator(const RouteGeometry& geometry, const GeoBounds& bounds);

        void first();
        void next() { advance(1); }
        void advance(int count);
        bool isDone() const { return m_index < 0; }
        int getIndex() const { return m_index; }
        const GeoPoint& getPoint() const { return m_geometry->getPoint(m_index); }
        operator const GeoPoint&() const { return getPoint(); }

    private:
        int m_index = -1;
        GeoBounds m_bounds;
        const RouteGeometry* m_geometry;
    };

    /// Visits the segments, from segment 1 on, whose own box meets a box; call first() to begin. They come in
    /// groups, each an unbroken polyline.
    class SegmentIterator {
    public:
        SegmentIterator(const RouteGeometry& geometry, const GeoBounds& bounds);

        void first();
        void next();
        bool isDone() const { return m_index < 0; }
        int getIndex() const { return m_index; }
        const GeoPoint& getStartPoint() const { return m_geometry->getPoint(m_index); }
        const GeoPoint& getEndPoint() const { return m_geometry->getPoint(m_index + 1); }
        bool isGroupStart() const { return m_groupStart; }
        bool isGroupEnd() const { return m_groupEnd; }

    private:
        bool isVisible(int segment) const;
        int findVisible(int segment) const;

        bool m_groupStart = false;
        bool m_groupEnd = false;
        int m_index = -1;
        GeoBounds m_bounds;
        const RouteGeometry* m_geometry;
    };

    void addPoint(const GeoPoint& point);

    int getPointCount() const { return m_pointCount; }
    /// The index is not checked.
    const GeoPoint& getPoint(int index) const { return m_buckets[index / kBucketSize]->points[index % kBucketSize]; }
    const GeoPoint& operator[](int index) const { return getPoint(index); }
    const GeoPoint& getFirstPoint() const { return getPoint(0); }
    const GeoPoint& getLastPoint() const { return getPoint(m_pointCount - 1); }

private:
    struct PointBucket {
        std::array<GeoPoint, kBucketSize> points;
        /// Also covers the nearest point of each neighbour, and so every segment that touches the bucket.
        GeoBounds bounds;
    };

    bool bucketMeets(int pointIndex, const GeoBounds& bounds) const;

    std::vector<std::unique_ptr<PointBucket>> m_buckets;
    int m_pointCount = 0;
};

} // namespace KTNav
