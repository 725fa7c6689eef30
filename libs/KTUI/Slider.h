#pragma once

#include "KTUI/Control.h"

namespace KTUI {

/// Chooses a value in a range, 0 to 1 at first. It sends ValueChanged all through a drag, and never for setValue().
class Slider : public Control {
public:
    using Control::Control;

    float value() const { return m_value; }
    void setValue(float value);
    float minimumValue() const { return m_minimum; }
    void setMinimumValue(float minimum);
    float maximumValue() const { return m_maximum; }
    void setMaximumValue(float maximum);

    ControlEvent primaryEvent() const override { return ValueChanged; }
    /// Once Tab has reached it, Left and Right (or Down and Up) move it a twentieth of its range, Home and End to
    /// its ends, each sending ValueChanged as a drag would.
    bool takesKeys() const override { return true; }
    bool keyCommand(const KeyEvent& event) override;
    bool keepsTouches() const override { return isEnabled(); }
    bool pointInside(Point point) const override;
    void touchesBegan(const TouchEvent& event) override;
    void touchesMoved(const TouchEvent& event) override;
    Size sizeThatFits(Size limit) const override;
    void draw(Canvas& canvas, const Rect& bounds) override;

private:
    void follow(const Touch& touch);
    /// Sends ValueChanged when that moves it.
    void moveTo(float value);

    float m_value = 0;
    float m_minimum = 0;
    float m_maximum = 1;
};

} // namespace KTUI
