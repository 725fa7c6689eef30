#pragma once

#include "KTUI/Button.h"
#include "KTUI/Outlet.h"
#include "KTUI/TextField.h"

/// A text field of an account form, and the button that empties it. The layout names the outlets "NAMEText" and
/// "NAMEClearButton"; the button shows only beside a text.
class AccountField {
public:
    AccountField(KTUI::Owner* screen, const std::string& name, const std::string& clearAction);
    AccountField(const AccountField&) = delete;
    AccountField& operator=(const AccountField&) = delete;

    /// Call when the layout has been loaded. With `returnMovesOn` the return key leads from each field to the next;
    /// otherwise, and in the last field, it puts the keyboard away.
    static void connect(std::initializer_list<AccountField*> fields, bool returnMovesOn);

    std::string text() const { return m_field->text(); }
    void setText(const std::string& text);
    void clear() { setText({}); }
    /// Gives the field the keys.
    void focus() { m_field->becomeFirstResponder(); }
    /// Has Escape leave the form at once, as it would with no field taking the keys.
    void letEscapeGoOn() { m_field->setEscapeGoesOn(true); }
    /// Whether the text is too short to be an e-mail address. All else about an address is for the service to judge.
    bool isTooShortForEmail() const;

private:
    void leadTo(const AccountField* next);
    void updateClearButton();

    KTUI::Outlet<KTUI::TextField> m_field;
    KTUI::Outlet<KTUI::Button> m_clearButton;
};
