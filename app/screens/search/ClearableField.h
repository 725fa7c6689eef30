#pragma once

#include "KTUI/Button.h"
#include "KTUI/Outlet.h"
#include "KTUI/TextField.h"

/// A text field of a screen's layout with the button that empties it, which lies over its right end. Both lie in a box,
/// which is ringed while the field has the keyboard.
class ClearableField {
public:
    ClearableField(KTUI::Owner* screen, const std::string& fieldOutlet, const std::string& buttonOutlet);
    ClearableField(const ClearableField&) = delete;
    ClearableField& operator=(const ClearableField&) = delete;

    const KTUI::Outlet<KTUI::TextField>& operator->() const { return m_field; }
    const KTUI::Outlet<KTUI::TextField>& field() const { return m_field; }
    bool isEmpty() const { return m_field->text().empty(); }
    /// Leaves the field alone when the text is empty.
    void fillIn(const std::string& text);
    /// Shows the button only beside a text, and gives its room to an empty field. Call it first when the screen loads.
    void evaluateClearButton();

private:
    KTUI::Outlet<KTUI::TextField> m_field;
    KTUI::Outlet<KTUI::Button> m_clearButton;
};
