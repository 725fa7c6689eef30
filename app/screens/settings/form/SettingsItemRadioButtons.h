#pragma once

#include "app/screens/settings/form/SettingsItemChoice.h"

/// A bar of adjoining buttons, with an optional short text at its right.
class SettingsItemRadioButtons : public SettingsItemChoice {
public:
    explicit SettingsItemRadioButtons(const KTUI::Rect& frame = {});

    const std::string& text() const { return m_label->text(); }
    void setText(const std::string& text) { m_label->setText(text); }
    void addButtonWithLabel(const std::string& title, Action callback);

    void updateLayout() override;

private:
    const std::shared_ptr<KTUI::Label> m_label;
};
