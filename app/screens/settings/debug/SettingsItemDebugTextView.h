#pragma once

#include "KTUI/TextField.h"
#include "app/screens/settings/form/SettingsItem.h"

/// A row with one free text field. The return key only puts the keyboard away.
class SettingsItemDebugTextView : public SettingsItem {
public:
    explicit SettingsItemDebugTextView(const KTUI::Rect& frame = {});

    std::string text() const { return m_textField->text(); }
    void setText(const std::string& text) { m_textField->setText(text); }

    void updateLayout() override;

protected:
    static constexpr float kFieldHeight = 28;

    const std::shared_ptr<KTUI::TextField> m_textField;
};
