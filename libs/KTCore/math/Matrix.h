#pragma once

#include "KTCore/math/Vector.h"

#include <array>
#include <concepts>
#include <cstddef>

namespace KTCore {

/// The elements of a square matrix in storage order, which is the order OpenGL takes.
template <class T, int Order>
struct MatrixElements {
    static constexpr int kElementCount = Order * Order;

    constexpr T& operator[](int index) { return elements[static_cast<std::size_t>(index)]; }
    constexpr const T& operator[](int index) const { return elements[static_cast<std::size_t>(index)]; }
    constexpr const T* data() const { return elements.data(); }
    constexpr bool operator==(const MatrixElements&) const = default;

    std::array<T, kElementCount> elements{};
};

/// The identity unless given values. `a * b` transforms by a, then by b.
struct Matrix3f : MatrixElements<float, 3> {
    static const Matrix3f Identity;

    constexpr Matrix3f() : MatrixElements{{1, 0, 0, 0, 1, 0, 0, 0, 1}} {}
    template <std::convertible_to<float>... Values>
    requires(sizeof...(Values) == kElementCount) constexpr Matrix3f(Values... values)
        : MatrixElements{{static_cast<float>(values)...}} {}

    constexpr void identity() { *this = Matrix3f(); }
    Matrix3f operator*(const Matrix3f& other) const;
    Vector3f operator*(const Vector3f& point) const;
    /// Appends a rotation about a unit axis.
    void rotate(const Vector3f& axis, float radians);
    void rotate(const Vector3f& axis, float sine, float cosine, float oneMinusCosine);
};

/// The identity unless given values. `a * b` transforms by a, then by b, and each operation applies
/// after those already in the matrix.
struct Matrix4f : MatrixElements<float, 4> {
    constexpr Matrix4f() : MatrixElements{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}} {}
    template <std::convertible_to<float>... Values>
    requires(sizeof...(Values) == kElementCount) constexpr Matrix4f(Values... values)
        : MatrixElements{{static_cast<float>(values)...}} {}

    constexpr void identity() { *this = Matrix4f(); }
    Matrix4f operator*(const Matrix4f& other) const;
    Matrix4f& operator*=(const Matrix4f& other) { return *this = *this * other; }
    /// Transforms a point of the plane z = 0, without perspective division.
    Vector2f operator*(const Vector2f& point) const;
    /// Appends a rotation about a unit axis.
    void rotate(float x, float y, float z, float radians);
    void rotate(float x, float y, float z, float sine, float cosine, float oneMinusCosine);
    void scale(float x, float y, float z);
    void scale(float factor) { scale(factor, factor, factor); }
    void translate(float x, float y, float z);
};

/// All zero at first.
using Matrix4x = MatrixElements<ktFixed, 4>;

} // namespace KTCore
