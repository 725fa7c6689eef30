#pragma once

#include <algorithm>
#include <cmath>

namespace KTUI {

/// A position or an offset in points; y grows downwards.
struct Point {
    float x = 0;
    float y = 0;

    Point() = default;
    Point(double xPoints, double yPoints) : x(static_cast<float>(xPoints)), y(static_cast<float>(yPoints)) {}

    float length() const { return std::hypot(x, y); }
    Point operator+(Point other) const { return {x + other.x, y + other.y}; }
    Point operator-(Point other) const { return {x - other.x, y - other.y}; }
    Point operator*(float factor) const { return {x * factor, y * factor}; }
    bool operator==(const Point&) const = default;
};

struct Size {
    float width = 0;
    float height = 0;

    Size() = default;
    Size(double widthPoints, double heightPoints)
        : width(static_cast<float>(widthPoints)), height(static_cast<float>(heightPoints)) {}

    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool operator==(const Size&) const = default;
};

/// A width or height that sets no limit when measuring.
inline constexpr float kUnlimited = 1e6F;

struct Insets {
    float top = 0;
    float left = 0;
    float bottom = 0;
    float right = 0;

    Insets() = default;
    Insets(double topPoints, double leftPoints, double bottomPoints, double rightPoints)
        : top(static_cast<float>(topPoints)), left(static_cast<float>(leftPoints)),
          bottom(static_cast<float>(bottomPoints)), right(static_cast<float>(rightPoints)) {}

    bool operator==(const Insets&) const = default;
};

/// A rectangle in points. Its constructor takes any mix of integers and reals.
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    Rect() = default;
    Rect(Point origin, Size size) : x(origin.x), y(origin.y), width(size.width), height(size.height) {}
    Rect(double left, double top, double widthPoints, double heightPoints)
        : Rect(Point(left, top), Size(widthPoints, heightPoints)) {}
    static Rect around(Point center, Size size) {
        return {center.x - size.width / 2, center.y - size.height / 2, size.width, size.height};
    }

    Point origin() const { return {x, y}; }
    Size size() const { return {width, height}; }
    Point center() const { return {x + width / 2, y + height / 2}; }
    float right() const { return x + width; }
    float bottom() const { return y + height; }
    bool isEmpty() const { return size().isEmpty(); }

    /// The left and top edges are inside, the right and bottom edges outside.
    bool contains(Point point) const { return point.x >= x && point.x < right() && point.y >= y && point.y < bottom(); }
    bool intersects(const Rect& other) const { return !intersection(other).isEmpty(); }
    Rect intersection(const Rect& other) const;
    /// The smallest rectangle around both; an empty one does not count.
    Rect united(const Rect& other) const;
    /// The smallest rectangle of whole numbers around this one.
    Rect integral() const;
    Rect moved(Point offset) const { return {origin() + offset, size()}; }
    Rect inset(float dx, float dy) const { return inset({dy, dx, dy, dx}); }
    Rect inset(const Insets& insets) const {
        return {x + insets.left, y + insets.top, width - insets.left - insets.right,
                height - insets.top - insets.bottom};
    }
    bool operator==(const Rect&) const = default;
};

/// An affine map: x' = a x + c y + tx, y' = b x + d y + ty. Positive angles turn clockwise on the screen.
struct Transform {
    float a = 1;
    float b = 0;
    float c = 0;
    float d = 1;
    float tx = 0;
    float ty = 0;

    static Transform translation(float dx, float dy) { return {1, 0, 0, 1, dx, dy}; }
    static Transform translation(Point offset) { return translation(offset.x, offset.y); }
    static Transform scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Transform rotation(float radians);
    static Transform rotation(float radians, Point pivot);

    /// The map that applies this one first and `next` after it.
    Transform then(const Transform& next) const;
    /// The identity when there is no inverse.
    Transform inverted() const;
    bool isIdentity() const { return *this == Transform(); }
    Point apply(Point point) const { return {a * point.x + c * point.y + tx, b * point.x + d * point.y + ty}; }
    /// The box around the mapped corners.
    Rect apply(const Rect& rect) const;
    bool operator==(const Transform&) const = default;
};

/// A landscape window is wider than it is tall. The numbers travel in the rotation events.
enum class Orientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };

inline bool isLandscape(Orientation orientation) {
    return orientation == Orientation::LandscapeRight || orientation == Orientation::LandscapeLeft;
}

} // namespace KTUI
