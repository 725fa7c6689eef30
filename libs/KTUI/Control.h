#pragma once

#include "KTUI/View.h"

#include <optional>

namespace KTUI {

/// What a control tells its actions about; these combine.
enum ControlEvent : unsigned {
    TouchDown = 1,
    TouchDragInside = 4,
    TouchDragOutside = 8,
    TouchDragEnter = 16,
    TouchDragExit = 32,
    TouchUpInside = 64,
    TouchUpOutside = 128,
    TouchCancel = 256,
    ValueChanged = 4096,
};

/// How a control looks at a moment; these combine.
enum ControlState : unsigned { Normal = 0, Highlighted = 1, Disabled = 2, Selected = 4 };

/// A view that follows one touch and calls actions. A disabled control takes touches and ignores them.
class Control : public View {
public:
    using View::View;

    /// Adds an action for the control's usual event: a tap on a button, a new value of the others.
    void onAction(Callback<void()> action) { addAction(primaryEvent(), std::move(action)); }
    void addAction(unsigned events, Callback<void()> action);
    void removeActions() { m_actions.clear(); }
    void sendActions(unsigned events);
    virtual ControlEvent primaryEvent() const { return TouchUpInside; }

    bool isEnabled() const { return !(m_state & Disabled); }
    void setEnabled(bool enabled);
    bool isSelected() const { return m_state & Selected; }
    void setSelected(bool selected) { setStateFlag(Selected, selected); }
    bool isHighlighted() const { return m_state & Highlighted; }
    void setHighlighted(bool highlighted) { setStateFlag(Highlighted, highlighted); }
    unsigned state() const { return m_state; }

    bool isTracking() const { return m_tracking; }
    /// Lets go of the touch in progress without calling any action.
    void cancelTracking();

    void touchesBegan(const TouchEvent& event) override;
    void touchesMoved(const TouchEvent& event) override;
    void touchesEnded(const TouchEvent& event) override;
    void touchesCancelled(const TouchEvent& event) override;

    /// Tab gives the keyboard focus to each enabled control in turn, which shows a ring; Return or Space then presses
    /// it as a tap would.
    bool isKeyboardFocused() const;
    /// A control that serves a field beside it, such as its clear button, is passed over by Tab, so that Tab leads
    /// from field to field.
    bool isTabStop() const { return m_isTabStop; }
    void setTabStop(bool isTabStop) { m_isTabStop = isTabStop; }
    /// Whether the keys can work it, so that Tab stops at it: a control that is pressed, or one with keys of its own.
    virtual bool takesKeys() const { return primaryEvent() == TouchUpInside; }
    bool keyCommand(const KeyEvent& event) override;
    void drawOverSubviews(Canvas& canvas, const Rect& bounds) override;
    /// For a control whose picture is a pill lying `insets` within its bounds, such as a switch: its ring is a pill
    /// too, just around it. The insets leave room for the ring and its gap.
    void setPillOutline(const Insets& insets) { m_pillOutline = insets; }
    /// For a control whose picture fills only part of its bounds, such as a tab whose touch target reaches past its
    /// art: its ring runs along the inside of the picture, `insets` within the bounds.
    void setRingInsets(const Insets& insets) { m_ringInsets = insets; }

    /// The outer edge of the ring, and how round its corners are.
    struct FocusRing {
        Rect frame;
        float radius = 0;
    };
    /// By default along the inside of the bounds, with the control's corners.
    virtual FocusRing focusRing(const Rect& bounds) const;

    /// Shown when the pointer rests on the control. Without one, an icon-only button is known by its name.
    void setToolTip(std::string toolTip) { m_toolTip = std::move(toolTip); }
    std::string toolTip() const override { return m_toolTip; }

protected:
    virtual void stateDidChange() { setNeedsDisplay(); }

private:
    struct Action {
        unsigned events;
        Callback<void()> callback;
    };

    void setStateFlag(ControlState flag, bool on);
    bool isNear(const Touch& touch) const;

    std::vector<Action> m_actions;
    std::string m_toolTip;
    unsigned m_state = Normal;
    bool m_tracking = false;
    bool m_isTabStop = true;
    std::optional<Insets> m_pillOutline;
    Insets m_ringInsets;
};

} // namespace KTUI
