#include "app/screens/settings/form/SettingsItemToggle.h"

using namespace KTUI;
using namespace SettingsLook;

namespace {

constexpr float kLabelHeight = 40;
constexpr float kLabelGap = 8;
constexpr int kMostLines = 2;
/// Where the pill lies in the switch's pictures: the rest is room for the focus ring.
const Insets kPill(5, 4, 5, 4);

} // namespace

SettingsItemToggle::SettingsItemToggle(const Rect& frame)
    : SettingsItem(frame), m_button(add<Button>()), m_label(add<Label>()) {
    m_button->setBackgroundColor(SettingsBGColor);
    m_button->setBackgroundImage(Image::named("button_toggle_off.png"));
    m_button->setBackgroundImage(Image::named("button_toggle_on.png"), Selected);
    m_button->setAdjustsImageWhenHighlighted(false);
    m_button->setPillOutline(kPill);
    m_button->setFrame({{kMargin - kPill.left, 0}, m_button->backgroundImage().size()});
    m_button->onAction([this] { buttonAction(); });

    styleLabel(*m_label);
    m_label->setLineBreak(LineBreak::WordWrap);
    m_label->setNumberOfLines(kMostLines);
    setHeight(kLabelHeight + kRowGap);
}

void SettingsItemToggle::setText(const std::string& text) {
    m_label->setText(text);
    m_button->setName(text);
    m_button->setToolTip(text);
}

void SettingsItemToggle::updateLayout() {
    const float x = m_button->frame().right() + kLabelGap;
    m_label->setFrame({x, 0, width() - x - kMargin, kLabelHeight});
}
