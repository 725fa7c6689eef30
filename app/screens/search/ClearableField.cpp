#include "app/screens/search/ClearableField.h"

namespace {

/// The field's padding reaches under the button.
constexpr float kOverlap = 9;
constexpr float kEndMargin = 5;

} // namespace

ClearableField::ClearableField(KTUI::Owner* screen, const std::string& fieldOutlet, const std::string& buttonOutlet)
    : m_field(screen, fieldOutlet.c_str()), m_clearButton(screen, buttonOutlet.c_str()) {}

void ClearableField::fillIn(const std::string& text) {
    if (!text.empty()) {
        m_field->setText(text);
    }
}

void ClearableField::evaluateClearButton() {
    const KTUI::Rect button = m_clearButton->frame();
    const float right = isEmpty() ? button.x + button.width - kEndMargin : button.x + kOverlap;
    m_field->setWidth(right - m_field->frame().x);
    // The field ends under its button, so its own edges are not the box the user sees.
    m_field->setRingsSuperview(true);
    m_clearButton->setHidden(isEmpty());
}
