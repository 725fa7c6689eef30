#pragma once

#include "app/screens/settings/form/SettingsItem.h"

/// An on/off switch with up to two lines of text beside it. A tap does not move the switch: setSelected() does.
class SettingsItemToggle : public SettingsItem {
public:
    explicit SettingsItemToggle(const KTUI::Rect& frame = {});

    const std::string& text() const { return m_label->text(); }
    /// The text is also the switch's name and its tooltip.
    void setText(const std::string& text);
    bool selected() const { return m_button->isSelected(); }
    void setSelected(bool selected) { m_button->setSelected(selected); }
    void setAction(Action action) { m_action = std::move(action); }

    void updateLayout() override;

protected:
    virtual void buttonAction() { notify(m_action); }

private:
    const std::shared_ptr<KTUI::Button> m_button;
    const std::shared_ptr<KTUI::Label> m_label;
    Action m_action;
};
