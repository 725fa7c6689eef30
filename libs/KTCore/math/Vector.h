#pragma once

#include "KTCore/math/Fixed.h"

#include <cmath>
#include <type_traits>

namespace KTCore {

template <class T>
struct Vector3;

/// Zero unless given values. The product of two vectors is their dot product.
template <class T>
struct Vector2 {
    constexpr Vector2() = default;
    constexpr Vector2(T xValue, T yValue) : x(xValue), y(yValue) {}
    /// Drops z.
    constexpr Vector2(const Vector3<T>& other) : x(other.x), y(other.y) {}

    constexpr void set(T xValue, T yValue) { *this = {xValue, yValue}; }
    constexpr void zero() { *this = {}; }
    constexpr bool isZero() const { return *this == Vector2(); }
    constexpr bool operator==(const Vector2&) const = default;
    constexpr T& operator[](int axis) { return axis == 0 ? x : y; }
    constexpr const T& operator[](int axis) const { return axis == 0 ? x : y; }

    constexpr Vector2 operator+(const Vector2& other) const { return {x + other.x, y + other.y}; }
    constexpr Vector2 operator-(const Vector2& other) const { return {x - other.x, y - other.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(T factor) const { return {x * factor, y * factor}; }
    constexpr T operator*(const Vector2& other) const { return x * other.x + y * other.y; }
    constexpr Vector2 operator/(T divisor) const {
        if constexpr (std::is_floating_point_v<T>) {
            return *this * (1 / divisor);
        } else {
            return {x / divisor, y / divisor};
        }
    }
    constexpr Vector2& operator+=(const Vector2& other) { return *this = *this + other; }
    constexpr Vector2& operator-=(const Vector2& other) { return *this = *this - other; }
    constexpr Vector2& operator*=(T factor) { return *this = *this * factor; }

    /// For integer vectors the result is 64 bits wide, so that it cannot overflow.
    constexpr auto lengthSquared() const {
        using Wide = std::conditional_t<std::is_integral_v<T>, std::int64_t, T>;
        return Wide{x} * x + Wide{y} * y;
    }

    /// A float for integer vectors.
    auto length() const {
        using Real = std::conditional_t<std::is_floating_point_v<T>, T, float>;
        return std::sqrt(static_cast<Real>(lengthSquared()));
    }

    /// Scales to length 1 and returns the former length; the zero vector stays.
    T normalize() {
        const T formerLength = length();
        if (formerLength != 0) {
            *this = *this / formerLength;
        }
        return formerLength;
    }

    Vector2 normalized() const {
        Vector2 copy = *this;
        copy.normalize();
        return copy;
    }

    constexpr Vector2 perpendicular() const { return {y, -x}; }
    /// The larger component.
    constexpr T max() const { return x < y ? y : x; }

    T x{};
    T y{};
};

/// Zero unless given values. The product of two vectors is their dot product.
template <class T>
struct Vector3 {
    static const Vector3 Zero;

    constexpr Vector3() = default;
    constexpr Vector3(T xValue, T yValue, T zValue) : x(xValue), y(yValue), z(zValue) {}
    constexpr Vector3(const Vector2<T>& other) : x(other.x), y(other.y) {}

    constexpr void set(T xValue, T yValue, T zValue) { *this = {xValue, yValue, zValue}; }
    constexpr void zero() { *this = {}; }
    constexpr bool isZero() const { return *this == Vector3(); }
    constexpr bool operator==(const Vector3&) const = default;
    constexpr T& operator[](int axis) { return axis == 0 ? x : axis == 1 ? y : z; }
    constexpr const T& operator[](int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }

    constexpr Vector3 operator+(const Vector3& other) const { return {x + other.x, y + other.y, z + other.z}; }
    constexpr Vector3 operator-(const Vector3& other) const { return {x - other.x, y - other.y, z - other.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(T factor) const { return {x * factor, y * factor, z * factor}; }
    constexpr T operator*(const Vector3& other) const { return x * other.x + y * other.y + z * other.z; }
    constexpr T lengthSquared() const { return *this * *this; }

    T x{};
    T y{};
    T z{};
};

template <class T>
const Vector3<T> Vector3<T>::Zero{};

using Vector2i = Vector2<int>;
using Vector2f = Vector2<float>;
using Vector2d = Vector2<double>;
using Vector2x = Vector2<ktFixed>;
using Vector3f = Vector3<float>;
using Vector3d = Vector3<double>;
using Vector3x = Vector3<ktFixed>;

/// A line in the plane: the points p with normal * p + distance == 0.
struct Plane2f {
    Vector2f normal;
    float distance = 0;
};

} // namespace KTCore
