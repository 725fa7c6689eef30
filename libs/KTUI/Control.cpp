#include "KTUI/Control.h"

#include "KTUI/Canvas.h"
#include "KTUI/Window.h"

namespace KTUI {

bool Control::isKeyboardFocused() const {
    const Window* root = window();
    return root && root->focusedControl() == this;
}

bool Control::keyCommand(const KeyEvent& event) {
    const bool presses = event.key == Key::Return || event.isText(" ");
    if (!presses || !isKeyboardFocused() || primaryEvent() != TouchUpInside) {
        return false;
    }
    if (isEnabled()) {
        sendActions(TouchUpInside);
    }
    return true;
}

void Control::drawOverSubviews(Canvas& canvas, const Rect& bounds) {
    if (isKeyboardFocused()) {
        const FocusRing ring = focusRing(bounds);
        canvas.strokeRect(ring.frame, Theme::kText, Theme::kFocusRingWidth, ring.radius);
    }
}

Control::FocusRing Control::focusRing(const Rect& bounds) const {
    if (m_pillOutline) {
        const float outset = Theme::kFocusRingGap + Theme::kFocusRingWidth;
        const Rect frame = bounds.inset(*m_pillOutline).inset(-outset, -outset);
        return {frame, frame.height / 2};
    }
    const float inset = Theme::kFocusRingWidth / 2;
    return {bounds.inset(m_ringInsets).inset(inset, inset), std::max(cornerRadius(), Theme::kCornerRadius / 2)};
}

void Control::addAction(unsigned events, Callback<void()> action) {
    m_actions.push_back({events, std::move(action)});
}

void Control::sendActions(unsigned events) {
    for (const Action& action : std::vector(m_actions)) {
        if (action.events & events) {
            notify(action.callback);
        }
    }
}

void Control::setEnabled(bool enabled) {
    if (!enabled) {
        cancelTracking();
    }
    setStateFlag(Disabled, !enabled);
}

void Control::setStateFlag(ControlState flag, bool on) {
    const unsigned state = on ? m_state | flag : m_state & ~flag;
    if (std::exchange(m_state, state) != state) {
        stateDidChange();
    }
}

void Control::cancelTracking() {
    m_tracking = false;
    setHighlighted(false);
}

bool Control::isNear(const Touch& touch) const {
    // A finger in a moving car wanders.
    constexpr float kTolerance = 24;
    return bounds().inset(-kTolerance, -kTolerance).contains(touch.locationIn(*this));
}

void Control::touchesBegan(const TouchEvent&) {
    if (isEnabled()) {
        m_tracking = true;
        setHighlighted(true);
        sendActions(TouchDown);
    }
}

void Control::touchesMoved(const TouchEvent& event) {
    if (!m_tracking) {
        return;
    }
    const bool wasInside = isHighlighted();
    const bool inside = isNear(event.first());
    setHighlighted(inside);
    if (inside) {
        sendActions(wasInside ? TouchDragInside : TouchDragEnter);
    } else {
        sendActions(wasInside ? TouchDragExit : TouchDragOutside);
    }
}

void Control::touchesEnded(const TouchEvent& event) {
    if (m_tracking) {
        cancelTracking();
        sendActions(isNear(event.first()) ? TouchUpInside : TouchUpOutside);
    }
}

void Control::touchesCancelled(const TouchEvent&) {
    if (m_tracking) {
        cancelTracking();
        sendActions(TouchCancel);
    }
}

} // namespace KTUI
