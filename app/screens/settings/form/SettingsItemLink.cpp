#include "app/screens/settings/form/SettingsItemLink.h"

#include "app/core/AppDelegate.h"
#include "app/core/Utilities.h"

using namespace KTUI;
using namespace SettingsLook;

SettingsItemLink::SettingsItemLink(const Rect& frame) : SettingsItem(frame) {
    constexpr float kHeight = 40;
    bindAction("linkAction", &SettingsItemLink::linkAction);
    setHeight(kHeight);
    embedLayout("SettingsItemLink");
}

void SettingsItemLink::updateLayout() {
    m_view->setFrame(bounds().inset(kMargin, 0));
    const float titleWidth = m_button->sizeThatFits({kUnlimited, kUnlimited}).width;
    const float x = std::floor((m_view->width() - titleWidth) / 2);
    Utilities::setXAndWidth(x, titleWidth, m_button.get());
    Utilities::setXAndWidth(x, titleWidth, m_underline.get());
}

void SettingsItemLink::linkAction() {
    playButtonSound();
    flow().openExternalURL(m_linkURL);
}
