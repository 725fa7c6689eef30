#include "KTUI/FocusReturn.h"

#include "KTUI/Control.h"
#include "KTUI/TableView.h"
#include "KTUI/Window.h"

namespace KTUI {

void FocusReturn::remember(Window& window) {
    Control* focused = window.focusedControl();
    m_control = focused ? focused->shared<View>() : nullptr;
    m_screen = window.currentScreen();
}

bool FocusReturn::keysAreIn(const Window& window, const View& closing) const {
    const Control* focused = window.focusedControl();
    const TableView* marked = TableView::keyMarkHolder();
    return (focused && (focused->isDescendantOf(&closing) || focused == m_control.lock().get())) ||
           (!focused && marked && marked->isDescendantOf(&closing));
}

void FocusReturn::giveBack(Window& window, const View& closing, bool keysStayed) const {
    const ViewPtr control = m_control.lock();
    // A screen that has gone, or that another replaced, keeps the focus that it starts with.
    const bool sameScreen = m_screen.lock() == window.currentScreen();
    const Control* focused = window.focusedControl();
    const bool keysAreFree = !window.modalOverlay() && !window.focusedInput() &&
                             (!focused || focused->isDescendantOf(&closing) || focused == control.get());
    if (control && keysStayed && sameScreen && keysAreFree && control->isShowing()) {
        window.focusControl(control);
    }
}

} // namespace KTUI
