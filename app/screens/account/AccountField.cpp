#include "app/screens/account/AccountField.h"

#include "app/core/AppDelegate.h"
#include "app/core/CharacterCount.h"

namespace {

constexpr std::size_t kShortestEmail = 3;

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
    return characterCount(typed) < kShortestEmail;
}

void AccountField::updateClearButton() {
    m_clearButton->setHidden(text().empty());
}
