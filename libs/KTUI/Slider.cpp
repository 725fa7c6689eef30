#include "KTUI/Slider.h"

#include "KTUI/Canvas.h"

namespace KTUI {

namespace {

constexpr float kThumbSize = 22;
constexpr float kTrackHeight = 4;
constexpr float kKeyStepShare = 0.05F;

} // namespace

void Slider::setValue(float value) {
    m_value = std::max(m_minimum, std::min(value, m_maximum));
    setNeedsDisplay();
}

void Slider::setMinimumValue(float minimum) {
    m_minimum = minimum;
    setValue(m_value);
}

void Slider::setMaximumValue(float maximum) {
    m_maximum = maximum;
    setValue(m_value);
}

bool Slider::pointInside(Point point) const {
    return Rect::around(bounds().center(), {width(), std::max(height(), Theme::kTouchTarget)}).contains(point);
}

void Slider::touchesBegan(const TouchEvent& event) {
    Control::touchesBegan(event);
    follow(event.first());
}

void Slider::touchesMoved(const TouchEvent& event) {
    Control::touchesMoved(event);
    follow(event.first());
}

void Slider::follow(const Touch& touch) {
    if (!isTracking() || width() <= kThumbSize) {
        return;
    }
    const float share = (touch.locationIn(*this).x - kThumbSize / 2) / (width() - kThumbSize);
    moveTo(m_minimum + share * (m_maximum - m_minimum));
}

void Slider::moveTo(float value) {
    const float old = m_value;
    setValue(value);
    if (m_value != old) {
        sendActions(ValueChanged);
    }
}

bool Slider::keyCommand(const KeyEvent& event) {
    if (!isKeyboardFocused() || !isEnabled() || event.control) {
        return false;
    }
    const float step = (m_maximum - m_minimum) * kKeyStepShare;
    switch (event.key) {
    case Key::Left:
    case Key::Down:
        moveTo(m_value - step);
        return true;
    case Key::Right:
    case Key::Up:
        moveTo(m_value + step);
        return true;
    case Key::Home:
        moveTo(m_minimum);
        return true;
    case Key::End:
        moveTo(m_maximum);
        return true;
    default:
        return false;
    }
}

Size Slider::sizeThatFits(Size) const {
    return {width(), Theme::kTouchTarget};
}

void Slider::draw(Canvas& canvas, const Rect& bounds) {
    const float share = m_maximum > m_minimum ? (m_value - m_minimum) / (m_maximum - m_minimum) : 0;
    const Point thumb(bounds.x + kThumbSize / 2 + share * (bounds.width - kThumbSize), bounds.center().y);
    Rect track = Rect::around(bounds.center(), {bounds.width - 2, kTrackHeight});
    canvas.fillRect(track, Theme::kControl, kTrackHeight / 2);
    track.width = thumb.x - track.x;
    canvas.fillRect(track, isEnabled() ? Theme::kAccent : Theme::kDisabledText, kTrackHeight / 2);
    const Color thumbColor = !isEnabled() ? Theme::kDisabledText : isHighlighted() ? Theme::kLink : Theme::kText;
    canvas.fillEllipse(Rect::around(thumb, {kThumbSize, kThumbSize}), thumbColor);
}

} // namespace KTUI
