#pragma once

#include "app/screens/settings/form/SettingsItemChoice.h"

/// A list of choices, each with a radio mark, a name and a button that plays a sample.
class SettingsItemDeluxeRadioButtons : public SettingsItemChoice {
public:
    using IndexAction = KTUI::Callback<void(int index)>;

    using SettingsItemChoice::SettingsItemChoice;

    /// Both callbacks are given the entry's position in the list.
    void addButtonWithLabel(const std::string& title, const IndexAction& callback, const IndexAction& previewCallback);
    /// Null for an index that no entry has.
    std::shared_ptr<KTUI::Button> getPreviewButton(int index) const;

    void updateLayout() override;

private:
    std::shared_ptr<KTUI::Button> addIndexButton(const IndexAction& callback);

    std::vector<std::shared_ptr<KTUI::Button>> m_previewButtons;
    std::vector<std::shared_ptr<KTUI::Label>> m_labels;
};
