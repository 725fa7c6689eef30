#include "KTNav/route/RouteGeometry.h"

namespace KTNav {

namespace {

constexpr double kBeyondAnyDegrees = 10000.0;
constexpr int kDone = -1;

} // namespace

void RouteGeometry::addPoint(const GeoPoint& point) {
    const int slot = m_pointCount % kBucketSize;
    if (slot == 0) {
        auto bucket = std::make_unique<PointBucket>();
        if (m_pointCount > 0) {
            bucket->bounds.add(getLastPoint());
            m_buckets.back()->bounds.add(point);
        }
        m_buckets.push_back(std::move(bucket));
    }
    m_buckets.back()->points[slot] = point;
    m_buckets.back()->bounds.add(point);
    ++m_pointCount;
}

bool RouteGeometry::bucketMeets(int pointIndex, const GeoBounds& bounds) const {
    return m_buckets[pointIndex / kBucketSize]->bounds.intersects(bounds);
}

RouteGeometry::PointIterator::PointIterator(const RouteGeometry& geometry)
    : PointIterator(geometry, GeoBounds(GeoPoint(-kBeyondAnyDegrees, -kBeyondAnyDegrees),
                                        GeoPoint(kBeyondAnyDegrees, kBeyondAnyDegrees))) {}

RouteGeometry::PointIterator::PointIterator(const RouteGeometry& geometry, const GeoBounds& bounds)
    : m_bounds(bounds), m_geometry(&geometry) {}

void RouteGeometry::PointIterator::first() {
    m_index = kDone;
    advance(1);
}

void RouteGeometry::PointIterator::advance(int count) {
    const auto isPoint = [this] { return m_index >= 0 && m_index < m_geometry->getPointCount(); };
    const int previous = m_index;
    m_index += count;
    if (previous == kDone || m_index / kBucketSize != previous / kBucketSize) {
        while (isPoint() && !m_geometry->bucketMeets(m_index, m_bounds)) {
            m_index += count * kBucketSize;
        }
    }
    if (!isPoint()) {
        m_index = kDone;
    }
}

RouteGeometry::SegmentIterator::SegmentIterator(const RouteGeometry& geometry, const GeoBounds& bounds)
    : m_bounds(bounds), m_geometry(&geometry) {}

void RouteGeometry::SegmentIterator::first() {
    m_index = 0;
    m_groupEnd = true;
    next();
}

void RouteGeometry::SegmentIterator::next() {
    if (isDone()) {
        return;
    }
    m_groupStart = m_groupEnd;
    m_index = m_groupStart ? findVisible(m_index + 1) : m_index + 1;
    m_groupEnd = isDone() || !isVisible(m_index + 1);
}

bool RouteGeometry::SegmentIterator::isVisible(int segment) const {
    return segment + 1 < m_geometry->getPointCount() &&
           m_bounds.intersects(GeoBounds(m_geometry->getPoint(segment), m_geometry->getPoint(segment + 1)));
}

int RouteGeometry::SegmentIterator::findVisible(int segment) const {
    while (segment + 1 < m_geometry->getPointCount()) {
        if (!m_geometry->bucketMeets(segment, m_bounds)) {
            segment = (segment / kBucketSize + 1) * kBucketSize;
        } else if (isVisible(segment)) {
            return segment;
        } else {
            ++segment;
        }
    }
    return kDone;
}

} // namespace KTNav
