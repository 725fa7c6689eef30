#pragma once

#include <memory>

namespace KTUI {

class Owner;
class View;
class Window;

/// Hands the keys back to the control that had them when a menu or dialog opened over it, once that has closed, so
/// that a user working by keys goes on from there rather than from nothing. Main thread only.
class FocusReturn {
public:
    /// Notes the control that has the keys now and the screen that the window shows. A control that a touch took the
    /// focus from, or none, leaves nothing to give back.
    void remember(Window& window);
    /// Gives the keys back when they stayed in `closing`, or with that control, until it closed, and nothing has taken
    /// them since: no other dialog or field holds them, no other screen has come, and the control can still be seen.
    void giveBack(Window& window, const View& closing, bool keysStayed) const;
    /// Whether the keys are still with that control, or with a control or a marked list in `closing`: false once a
    /// touch took them away.
    bool keysAreIn(const Window& window, const View& closing) const;

private:
    std::weak_ptr<View> m_control;
    std::weak_ptr<Owner> m_screen;
};

} // namespace KTUI
