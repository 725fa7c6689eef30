#pragma once

#include "KTUI/Geometry.h"

#include <vector>

namespace KTUI {

/// Outlines for a canvas to fill or stroke.
class Path {
public:
    enum class Step { Move, Line, Close };
    struct Element {
        Step step;
        Point point;
    };

    Path& moveTo(Point point) { return add(Step::Move, point); }
    /// On an empty path this starts the first outline.
    Path& lineTo(Point point) { return add(isEmpty() ? Step::Move : Step::Line, point); }
    /// Goes to the start of the arc and along it; angles grow clockwise from the positive x axis.
    Path& arc(Point center, float radius, float fromRadians, float toRadians);
    Path& close() { return add(Step::Close, {}); }

    bool isEmpty() const { return m_elements.empty(); }
    const std::vector<Element>& elements() const { return m_elements; }

private:
    Path& add(Step step, Point point) {
        m_elements.push_back({step, point});
        return *this;
    }

    std::vector<Element> m_elements;
};

} // namespace KTUI
