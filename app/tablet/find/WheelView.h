#pragma once

#include "KTUI/Button.h"
#include "KTUI/Path.h"

/// A button shaped as a piece of a ring, or as the disc inside it. Its picture and title lie at the piece's middle.
class WheelButton : public KTUI::Button {
public:
    /// Angles are in radians, clockwise from the right. An inner radius of 0 makes a disc.
    struct Shape {
        float innerRadius = 0;
        float outerRadius = 0;
        float middleAngle = 0;
        float sweep = 0;
    };

    using KTUI::Button::Button;

    /// Takes its place around that point of the superview.
    void place(KTUI::Point hub, const Shape& shape);

    bool pointInside(KTUI::Point point) const override;
    void draw(KTUI::Canvas& canvas, const KTUI::Rect& bounds) override;
    /// The keyboard's ring follows the piece's edge, not the square that holds it and parts of its neighbours.
    void drawOverSubviews(KTUI::Canvas& canvas, const KTUI::Rect& bounds) override;

private:
    bool isDisc() const { return m_shape.innerRadius == 0; }
    KTUI::Path outline() const;

    Shape m_shape;
    /// The wheel's centre, in the button's own coordinates.
    KTUI::Point m_hub;
};

/// A wheel of WheelButtons that fills the view: the first is the hub, the others share the ring, clockwise from the
/// top.
class WheelView : public KTUI::View {
public:
    using KTUI::View::View;

    void layoutSubviews() override;
};
