#include "app/screens/account/AccountField.h"

#include "app/core/AppDelegate.h"

#include <algorithm>

namespace {

constexpr int kShortestEmail = 3;

bool beginsCharacter(unsigned char byte) {
    constexpr unsigned kContinuationMask = 0xC0;
    constexpr unsigned kContinuation = 0x80;
    return (byte & kContinuationMask) != kContinuation;
}

} // namespace

AccountField::AccountField(KTUI::Owner* screen, const std::string& name, const std::string& clearAction)
    : m_field(screen, (name + "Text").c_str()), m_clearButton(screen, (name + "ClearButton").c_str()) {
    screen->bindAction(clearAction, [this] {
        playButtonSound();
        clear();
    });
}

void AccountField::connect(std::initializer_list<AccountField*> fields, bool returnMovesOn) {
    const AccountField* next = nullptr;
    for (auto field = std::rbegin(fields); field != std::rend(fields); ++field) {
        (*field)->leadTo(returnMovesOn ? next : nullptr);
        next = *field;
    }
}

void AccountField::leadTo(const AccountField* next) {
    m_field->setReturnKey(next ? KTUI::ReturnKey::Next : KTUI::ReturnKey::Done);
    m_field->onReturn = [this, next] {
        if (next) {
            next->m_field->becomeFirstResponder();
        } else {
            m_field->resignFirstResponder();
        }
    };
    m_field->onChange = [this] { updateClearButton(); };
    updateClearButton();
}

void AccountField::setText(const std::string& text) {
    m_field->setText(text);
    updateClearButton();
}

bool AccountField::isTooShortForEmail() const {
    const std::string typed = text();
    return std::count_if(typed.begin(), typed.end(), beginsCharacter) < kShortestEmail;
}

void AccountField::updateClearButton() {
    m_clearButton->setHidden(text().empty());
}
