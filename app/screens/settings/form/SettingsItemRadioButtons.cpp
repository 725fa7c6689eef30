#include "app/screens/settings/form/SettingsItemRadioButtons.h"

using namespace KTUI;
using namespace SettingsLook;

namespace {

constexpr float kPieceCap = 20;
constexpr float kEndTitleInset = 5;
constexpr float kEndExtraWidth = 4;
constexpr float kLabelWidth = 54;
constexpr float kLabelGap = 4;

struct Piece {
    const char* up;
    const char* down;
    Insets titleInsets;
};

const Piece kLeftEnd{"settings_thin_left_up.png", "settings_thin_left_down.png", {0, kEndTitleInset, 0, 0}};
const Piece kMiddle{"settings_thin_mid_up.png", "settings_thin_mid_down.png", {}};
const Piece kRightEnd{"settings_thin_right_up.png", "settings_thin_right_down.png", {0, 0, 0, kEndTitleInset}};

void shapeAs(const Piece& piece, Button& button) {
    button.setBackgroundImage(Image::named(piece.up));
    button.setBackgroundImage(Image::named(piece.down), Highlighted);
    button.setBackgroundImage(Image::named(piece.down), Selected);
    button.stretchBackgroundImages(kPieceCap);
    button.setTitleInsets(piece.titleInsets);
}

} // namespace

SettingsItemRadioButtons::SettingsItemRadioButtons(const Rect& frame)
    : SettingsItemChoice(frame), m_label(add<Label>()) {
    styleLabel(*m_label);
    setHeight(kButtonHeight + kRowGap);
}

void SettingsItemRadioButtons::addButtonWithLabel(const std::string& title, Action callback) {
    if (getCount() >= kCapacity) {
        return;
    }
    if (getCount() > 1) {
        shapeAs(kMiddle, *m_buttons.back());
    }
    const auto button = add<Button>();
    styleButtonTitle(*button);
    button->setTitle(title);
    button->setTitleColor(SettingsButtonUnselectedTTextColor);
    button->setTitleColor(SettingsButtonTextColor, Selected);
    shapeAs(m_buttons.empty() ? kLeftEnd : kRightEnd, *button);
    button->onAction(std::move(callback));
    m_buttons.push_back(button);
}

void SettingsItemRadioButtons::updateLayout() {
    if (m_buttons.empty()) {
        return;
    }
    const float labelWidth = text().empty() ? 0 : kLabelWidth;
    const float gap = text().empty() ? 0 : kLabelGap;
    const float inset = buttonInset();
    const float room = width() - labelWidth - 2 * (gap + inset + kEndExtraWidth);
    const float buttonWidth = std::trunc(room / static_cast<float>(getCount()));

    float x = inset;
    for (const auto& button : m_buttons) {
        const bool isEnd = button == m_buttons.front() || button == m_buttons.back();
        button->setFrame({x, 0, buttonWidth + (isEnd ? kEndExtraWidth : 0), kButtonHeight});
        x += button->width();
    }
    m_label->setFrame({width() - inset - gap - labelWidth, 0, labelWidth, kButtonHeight});
}
