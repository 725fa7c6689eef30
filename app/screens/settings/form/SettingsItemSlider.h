#pragma once

#include "KTUI/Slider.h"
#include "app/screens/settings/form/SettingsItem.h"

/// A number in a range. The action is sent all through a drag, and never for setValue().
class SettingsItemSlider : public SettingsItem {
public:
    explicit SettingsItemSlider(const KTUI::Rect& frame = {});

    float min() const { return m_slider->minimumValue(); }
    void setMin(float minimum) { m_slider->setMinimumValue(minimum); }
    float max() const { return m_slider->maximumValue(); }
    void setMax(float maximum) { m_slider->setMaximumValue(maximum); }
    float value() const { return m_slider->value(); }
    void setValue(float value) { m_slider->setValue(value); }
    void setAction(Action action) { m_action = std::move(action); }

    void updateLayout() override;

private:
    const std::shared_ptr<KTUI::Slider> m_slider;
    Action m_action;
};
