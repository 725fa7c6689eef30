#include "app/screens/settings/form/SettingsItemButton.h"

using namespace KTUI;
using namespace SettingsLook;

namespace {

constexpr float kSmallHeight = 30;
constexpr float kTitlePadding = 20;
/// From the button's corner.
const Point kSpinnerOffset{12, 8};

} // namespace

SettingsItemButton::SettingsItemButton(const Rect& frame) : SettingsItem(frame), m_button(add<Button>()) {
    stylePushButton(*m_button);
    m_button->onAction([this] { notify(m_action); });
    m_button->addAction(TouchDown, [this] { notify(m_downAction); });
    m_button->addAction(TouchCancel | TouchUpOutside, [this] { notify(m_cancelAction); });
    setHeight(kButtonHeight + kRowGap);
}

void SettingsItemButton::setSmall(bool small) {
    m_small = small;
    updateLayout();
}

void SettingsItemButton::setFitToText(bool fitToText) {
    m_fitToText = fitToText;
    updateLayout();
}

void SettingsItemButton::setActivity(bool activity) {
    if (activity && !m_activityView) {
        m_activityView = m_button->add<Spinner>();
        m_activityView->setOrigin(kSpinnerOffset);
    }
    send(m_activityView, &Spinner::setAnimating, activity);
}

void SettingsItemButton::updateLayout() {
    const float buttonHeight = m_small ? kSmallHeight : kButtonHeight;
    const float buttonWidth =
        m_fitToText ? kButtonFont.measure(text()).width + kTitlePadding : width() - 2 * buttonInset();
    m_button->setFrame({std::floor((width() - buttonWidth) / 2), 0, buttonWidth, buttonHeight});
    setHeight(buttonHeight + kRowGap);
}
