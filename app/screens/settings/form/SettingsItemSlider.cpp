#include "app/screens/settings/form/SettingsItemSlider.h"

using namespace KTUI;
using namespace SettingsLook;

SettingsItemSlider::SettingsItemSlider(const Rect& frame) : SettingsItem(frame), m_slider(add<Slider>()) {
    m_slider->setBackgroundColor(SettingsBGColor);
    m_slider->onAction([this] { notify(m_action); });
    setHeight(kSliderHeight + kRowGap);
}

void SettingsItemSlider::updateLayout() {
    constexpr float kInset = 18;
    m_slider->setFrame({kInset, 0, width() - 2 * kInset, kSliderHeight});
}
