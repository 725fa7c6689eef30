#include "KTUI/Geometry.h"

namespace KTUI {

namespace {

Rect between(float left, float top, float right, float bottom) {
    return {left, top, right - left, bottom - top};
}

} // namespace

Rect Rect::intersection(const Rect& other) const {
    const Rect common = between(std::max(x, other.x), std::max(y, other.y), std::min(right(), other.right()),
                                std::min(bottom(), other.bottom()));
    return common.isEmpty() ? Rect() : common;
}

Rect Rect::united(const Rect& other) const {
    if (isEmpty() || other.isEmpty()) {
        return isEmpty() ? other : *this;
    }
    return between(std::min(x, other.x), std::min(y, other.y), std::max(right(), other.right()),
                   std::max(bottom(), other.bottom()));
}

Rect Rect::integral() const {
    return between(std::floor(x), std::floor(y), std::ceil(right()), std::ceil(bottom()));
}

Transform Transform::rotation(float radians) {
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    return {cosine, sine, -sine, cosine, 0, 0};
}

Transform Transform::rotation(float radians, Point pivot) {
    return translation(pivot * -1).then(rotation(radians)).then(translation(pivot));
}

Transform Transform::then(const Transform& next) const {
    const Point origin = next.apply(Point(tx, ty));
    return {a * next.a + b * next.c,
            a * next.b + b * next.d,
            c * next.a + d * next.c,
            c * next.b + d * next.d,
            origin.x,
            origin.y};
}

Transform Transform::inverted() const {
    const float determinant = a * d - b * c;
    if (determinant == 0) {
        return {};
    }
    const Transform linear{d / determinant, -b / determinant, -c / determinant, a / determinant, 0, 0};
    return translation(-tx, -ty).then(linear);
}

Rect Transform::apply(const Rect& rect) const {
    const Size box(std::abs(a * rect.width) + std::abs(c * rect.height),
                   std::abs(b * rect.width) + std::abs(d * rect.height));
    return Rect::around(apply(rect.center()), box);
}

} // namespace KTUI
