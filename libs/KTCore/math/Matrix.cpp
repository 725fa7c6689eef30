#include "KTCore/math/Matrix.h"

#include "KTCore/math/Math.h"

namespace KTCore {
namespace {

template <int Order, class Matrix>
Matrix product(const Matrix& a, const Matrix& b) {
    Matrix result;
    for (int i = 0; i < Order; ++i) {
        for (int j = 0; j < Order; ++j) {
            float sum = 0;
            for (int k = 0; k < Order; ++k) {
                sum += a[Order * i + k] * b[Order * k + j];
            }
            result[Order * i + j] = sum;
        }
    }
    return result;
}

// clang-format off
Matrix3f rotation(const Vector3f& axis, float s, float c, float t) {
    const auto [x, y, z] = axis;
    return {t * x * x + c,     t * x * y + s * z, t * x * z - s * y,
            t * x * y - s * z, t * y * y + c,     t * y * z + s * x,
            t * x * z + s * y, t * y * z - s * x, t * z * z + c};
}

Matrix4f affine(const Matrix3f& m, const Vector3f& move = {}) {
    return {m[0],   m[1],   m[2],   0,
            m[3],   m[4],   m[5],   0,
            m[6],   m[7],   m[8],   0,
            move.x, move.y, move.z, 1};
}
// clang-format on

} // namespace

constinit const Matrix3f Matrix3f::Identity;

Matrix3f Matrix3f::operator*(const Matrix3f& other) const {
    return product<3>(*this, other);
}

Vector3f Matrix3f::operator*(const Vector3f& point) const {
    const auto& e = elements;
    return {Vector3f(e[0], e[3], e[6]) * point, Vector3f(e[1], e[4], e[7]) * point, Vector3f(e[2], e[5], e[8]) * point};
}

void Matrix3f::rotate(const Vector3f& axis, float radians) {
    const float cosine = Math::Float::cos(radians);
    rotate(axis, Math::Float::sin(radians), cosine, 1 - cosine);
}

void Matrix3f::rotate(const Vector3f& axis, float sine, float cosine, float oneMinusCosine) {
    *this = *this * rotation(axis, sine, cosine, oneMinusCosine);
}

Matrix4f Matrix4f::operator*(const Matrix4f& other) const {
    return product<4>(*this, other);
}

Vector2f Matrix4f::operator*(const Vector2f& point) const {
    const auto& e = elements;
    return {e[0] * point.x + e[4] * point.y + e[12], e[1] * point.x + e[5] * point.y + e[13]};
}

void Matrix4f::rotate(float x, float y, float z, float radians) {
    const float cosine = Math::Float::cos(radians);
    rotate(x, y, z, Math::Float::sin(radians), cosine, 1 - cosine);
}

void Matrix4f::rotate(float x, float y, float z, float sine, float cosine, float oneMinusCosine) {
    *this *= affine(rotation({x, y, z}, sine, cosine, oneMinusCosine));
}

void Matrix4f::scale(float x, float y, float z) {
    *this *= affine({x, 0, 0, 0, y, 0, 0, 0, z});
}

void Matrix4f::translate(float x, float y, float z) {
    *this *= affine(Matrix3f::Identity, {x, y, z});
}

} // namespace KTCore
