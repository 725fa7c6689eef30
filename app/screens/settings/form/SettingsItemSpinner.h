#pragma once

#include "KTUI/Spinner.h"
#include "app/screens/settings/form/SettingsItem.h"

/// A row that holds only a spinner, stopped at first. It keeps the height that it is made with.
class SettingsItemSpinner : public SettingsItem {
public:
    explicit SettingsItemSpinner(const KTUI::Rect& frame = {}) : SettingsItem(frame), m_spinner(add<KTUI::Spinner>()) {}

    const std::shared_ptr<KTUI::Spinner>& spinner() const { return m_spinner; }

    void updateLayout() override { m_spinner->setCenter(bounds().center()); }

private:
    const std::shared_ptr<KTUI::Spinner> m_spinner;
};
