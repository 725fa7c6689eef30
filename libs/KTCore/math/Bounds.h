#pragma once

#include "KTCore/math/Vector.h"

#include <algorithm>
#include <concepts>

namespace KTCore {

/// A rectangle between two corners. Edges count as inside.
template <class Vector, class Scalar>
struct Bounds2 {
    constexpr Bounds2() = default;
    constexpr Bounds2(const Vector& minimum, const Vector& maximum) : min(minimum), max(maximum) {}
    /// Centred on the origin; an odd size loses one.
    constexpr Bounds2(int fullWidth, int fullHeight) requires std::same_as<Scalar, int>
        : min(-(fullWidth >> 1), -(fullHeight >> 1)), max(fullWidth >> 1, fullHeight >> 1) {}

    constexpr Scalar size(int axis) const { return max[axis] - min[axis]; }
    constexpr Scalar width() const { return max.x - min.x; }
    constexpr Scalar height() const { return max.y - min.y; }
    constexpr bool isZero() const { return min.isZero() && max.isZero(); }
    constexpr bool operator==(const Bounds2&) const = default;

    /// Integer centres round down.
    constexpr Vector center() const {
        if constexpr (std::same_as<Scalar, int>) {
            return {static_cast<int>((std::int64_t{min.x} + max.x) >> 1),
                    static_cast<int>((std::int64_t{min.y} + max.y) >> 1)};
        } else {
            return (min + max) / 2;
        }
    }

    constexpr bool contains(const Vector& point) const {
        return min.x <= point.x && point.x <= max.x && min.y <= point.y && point.y <= max.y;
    }
    constexpr bool contains(const Bounds2& other) const { return contains(other.min) && contains(other.max); }
    constexpr bool intersects(const Bounds2& other) const {
        return other.min.x <= max.x && min.x <= other.max.x && other.min.y <= max.y && min.y <= other.max.y;
    }

    /// Moves every side outward; negative amounts shrink.
    constexpr void inflate(Scalar dx, Scalar dy) {
        min -= Vector(dx, dy);
        max += Vector(dx, dy);
    }

    Vector min;
    Vector max;
};

/// A box between two corners.
template <class Vector>
struct Bounds3 {
    constexpr Bounds3() = default;
    constexpr Bounds3(const Vector& minimum, const Vector& maximum) : min(minimum), max(maximum) {}
    constexpr explicit Bounds3(const Vector& point) : min(point), max(point) {}

    constexpr void zero() { *this = {}; }
    constexpr bool isZero() const { return min.isZero() && max.isZero(); }
    constexpr bool operator==(const Bounds3&) const = default;

    /// Widens the box to include the other. A zero box still includes the origin.
    constexpr void booleanAdd(const Bounds3& other) {
        min = {std::min(min.x, other.min.x), std::min(min.y, other.min.y), std::min(min.z, other.min.z)};
        max = {std::max(max.x, other.max.x), std::max(max.y, other.max.y), std::max(max.z, other.max.z)};
    }
    constexpr void booleanAdd(const Vector& point) { booleanAdd(Bounds3(point)); }

    Vector min;
    Vector max;
};

using Bounds2i = Bounds2<Vector2i, int>;
using Bounds2f = Bounds2<Vector2f, float>;
using Bounds2d = Bounds2<Vector2d, double>;
using Bounds3f = Bounds3<Vector3f>;

} // namespace KTCore
