#pragma once

#include "KTCore/math/Vector.h"

#include <array>
#include <span>
#include <vector>

namespace KTNav {

/// Inner corners are trimmed against earlier edges within this many half widths.
inline constexpr float INTERSECT_THRESHOLD_MULTIPLIER = 10.0f;
/// Directions with a smaller dot product count as reversed.
inline constexpr float OPPOSITE_DOT = -0.9f;
/// Directions with a larger dot product are joined by averaging their corners.
inline constexpr float AVERAGED_JOIN_DOT = 0.7f;

/// The outline of a thick polyline: a row of quadrilaterals, joined so that they neither gape nor fold over.
class Ribbon {
public:
    static constexpr int kSideCount = 2;

    struct Edge {
        KTCore::Vector2f start;
        KTCore::Vector2f end;
        KTCore::Vector2f dir;
        /// Points away from the ribbon.
        KTCore::Vector2f normal;
        /// Shrunk to the end of an earlier edge.
        bool isCollapsed = false;
    };

    struct Face {
        std::array<Edge, kSideCount> edges;
        bool hasStartCap = false;
        bool hasEndCap = false;
    };

    /// Drops all faces. The centre line will lie `offset` towards side 0 of the polyline.
    void reset(float halfWidth, float offset);

    /// The ends of a segment must differ.
    void addSegment(const KTCore::Vector2f& from, const KTCore::Vector2f& to);
    /// Like addSegment(), but comes round to it in a half circle. Needs an earlier face.
    void addHalfTurn(const KTCore::Vector2f& from, const KTCore::Vector2f& to);
    /// Makes the first face begin where a ribbon that ran the other way ended.
    void startCrosswise(const Face& previous);
    /// Gives the last face a square end at a point.
    void capEnd(const KTCore::Vector2f& point, const KTCore::Vector2f& direction);

    std::span<const Face> faces() const { return m_faces; }
    void dropOldest(size_t count);

private:
    Face freshFace(const KTCore::Vector2f& from, const KTCore::Vector2f& to) const;
    Edge freshEdge(const KTCore::Vector2f& from, const KTCore::Vector2f& to, const KTCore::Vector2f& direction,
                   int side) const;
    void join(int side);
    void bevel(const Edge& previous, int side);
    void trim(size_t from, int side);

    std::vector<Face> m_faces;
    float m_halfWidth = 0;
    float m_offset = 0;
};

} // namespace KTNav
