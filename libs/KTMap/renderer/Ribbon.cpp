#include "KTMap/renderer/Ribbon.h"

#include <cmath>
#include <numbers>
#include <optional>

namespace KTNav {
namespace {

using KTCore::Vector2f;

constexpr int kHalfTurnFaces = 5;
constexpr float kParallelCrossProduct = 1e-6f;

struct Intersection {
    Vector2f point;
    /// How far beyond the earlier edge's start, and how far before the later edge's end.
    float t;
    float u;
};

/// Of the lines through two edges; none when they are parallel.
std::optional<Intersection> findIntersection(const Ribbon::Edge& earlier, const Ribbon::Edge& later) {
    const Vector2f back = -later.dir;
    const Vector2f gap = later.end - earlier.start;
    const float cross = earlier.dir.y * back.x - earlier.dir.x * back.y;
    if (std::abs(cross) < kParallelCrossProduct) {
        return std::nullopt;
    }
    const float t = (back.x * gap.y - back.y * gap.x) / cross;
    const float u = (earlier.dir.x * gap.y - earlier.dir.y * gap.x) / cross;
    return Intersection{earlier.start + earlier.dir * t, t, u};
}

Ribbon::Edge collapsedOnto(const Ribbon::Edge& source) {
    return {source.end, source.end, source.dir, source.normal, true};
}

Vector2f outwardNormal(const Vector2f& direction, int side) {
    return side == 0 ? direction.perpendicular() : -direction.perpendicular();
}

Vector2f rotated(const Vector2f& vector, float radians) {
    const float sine = std::sin(radians);
    const float cosine = std::cos(radians);
    return {vector.x * cosine - vector.y * sine, vector.x * sine + vector.y * cosine};
}

} // namespace

void Ribbon::reset(float halfWidth, float offset) {
    m_faces.clear();
    m_halfWidth = halfWidth;
    m_offset = offset;
}

Ribbon::Edge Ribbon::freshEdge(const Vector2f& from, const Vector2f& to, const Vector2f& direction, int side) const {
    const Vector2f normal = outwardNormal(direction, side);
    const Vector2f shift = normal * m_halfWidth + direction.perpendicular() * m_offset;
    return {from + shift, to + shift, direction, normal};
}

Ribbon::Face Ribbon::freshFace(const Vector2f& from, const Vector2f& to) const {
    const Vector2f direction = (to - from).normalized();
    return {{freshEdge(from, to, direction, 0), freshEdge(from, to, direction, 1)}};
}

void Ribbon::addSegment(const Vector2f& from, const Vector2f& to) {
    m_faces.push_back(freshFace(from, to));
    if (m_faces.size() == 1) {
        m_faces.back().hasStartCap = true;
        return;
    }
    join(0);
    join(1);
}

void Ribbon::addHalfTurn(const Vector2f& from, const Vector2f& to) {
    const Face before = m_faces.back();
    const Face after = freshFace(from, to);
    // The way back is often the very same line, so only the offset tells which way round the outside lies.
    const float sense = m_offset > 0 ? -1.0f : 1.0f;
    const float step = sense * std::numbers::pi_v<float> / kHalfTurnFaces;
    for (int stepsLeft = kHalfTurnFaces - 1; stepsLeft >= 0; --stepsLeft) {
        Face face;
        for (int side = 0; side < kSideCount; ++side) {
            const Vector2f centre = (after.edges[side].start + before.edges[side].end) / 2;
            Edge& edge = face.edges[side];
            edge.start = m_faces.back().edges[side].end;
            edge.end = centre + rotated(after.edges[side].start - centre, step * static_cast<float>(stepsLeft));
            edge.dir = (edge.end - edge.start).normalized();
            edge.normal = outwardNormal(edge.dir, side);
        }
        m_faces.push_back(face);
    }
    m_faces.push_back(after);
}

void Ribbon::startCrosswise(const Face& previous) {
    m_faces.front().edges[0].start = previous.edges[1].end;
    m_faces.front().edges[1].start = previous.edges[0].end;
}

void Ribbon::capEnd(const Vector2f& point, const Vector2f& direction) {
    Face& last = m_faces.back();
    for (int side = 0; side < kSideCount; ++side) {
        const Vector2f start = last.edges[side].start;
        last.edges[side] = freshEdge(point, point, direction, side);
        last.edges[side].start = start;
    }
    last.hasEndCap = true;
}

void Ribbon::dropOldest(size_t count) {
    m_faces.erase(m_faces.begin(), m_faces.begin() + static_cast<std::ptrdiff_t>(count));
    if (!m_faces.empty()) {
        for (Edge& edge : m_faces.front().edges) {
            edge.isCollapsed = false;
        }
    }
}

/// Joins one side of the newest face to those before it.
void Ribbon::join(int side) {
    size_t before = m_faces.size() - 2;
    while (before > 0 && m_faces[before].edges[side].isCollapsed) {
        --before;
    }
    Edge& previous = m_faces[before].edges[side];
    Edge& edge = m_faces.back().edges[side];
    if (previous.isCollapsed) {
        edge.start = previous.end;
    } else if (edge.dir * previous.dir > AVERAGED_JOIN_DOT) {
        edge.start = previous.end = (edge.start + previous.end) / 2;
    } else if (previous.normal * edge.dir >= 0) {
        trim(before, side);
    } else if (m_offset == 0) {
        bevel(previous, side);
    } else if (const auto mitre = findIntersection(previous, edge)) {
        edge.start = previous.end = mitre->point;
    }
}

void Ribbon::bevel(const Edge& previous, int side) {
    const Edge& edge = m_faces.back().edges[side];
    const int otherSide = 1 - side;
    Face wedge;
    wedge.edges[otherSide] = collapsedOnto(m_faces[m_faces.size() - 2].edges[otherSide]);
    wedge.edges[side] = {previous.end, edge.start, (edge.start - previous.end).normalized(),
                         (previous.normal + edge.normal) / 2};
    m_faces.insert(m_faces.end() - 1, wedge);
}

/// Cuts the inner side of the newest face against the nearest edge that it crosses, looking back from a face.
void Ribbon::trim(size_t from, int side) {
    const float reach = m_halfWidth * INTERSECT_THRESHOLD_MULTIPLIER;
    Edge& edge = m_faces.back().edges[side];
    for (size_t index = from + 1; index-- > 0;) {
        Edge& earlier = m_faces[index].edges[side];
        if (earlier.isCollapsed || earlier.dir * edge.dir < OPPOSITE_DOT) {
            continue;
        }
        if ((earlier.end - edge.start).lengthSquared() > reach * reach) {
            return;
        }
        const auto crossing = findIntersection(earlier, edge);
        if (!crossing || crossing->t < 0) {
            continue;
        }
        if (crossing->u < 0) {
            edge = collapsedOnto(earlier);
        } else {
            earlier.end = edge.start = crossing->point;
        }
        for (size_t between = index + 1; between + 1 < m_faces.size(); ++between) {
            m_faces[between].edges[side] = collapsedOnto(earlier);
        }
        return;
    }
}

} // namespace KTNav
