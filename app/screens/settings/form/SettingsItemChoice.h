#pragma once

#include "app/screens/settings/form/SettingsItem.h"

/// What the two kinds of radio rows share: buttons of which at most one is selected. A tap selects nothing by itself.
class SettingsItemChoice : public SettingsItem {
public:
    /// Further buttons are ignored.
    static constexpr int kCapacity = 100;
    static constexpr int kNoSelection = -1;

    using SettingsItem::SettingsItem;

    int getCount() const { return static_cast<int>(m_buttons.size()); }
    int selectedIndex() const;
    /// An index that no button has leaves none selected.
    void selectButtonAtIndex(int index);

protected:
    std::vector<std::shared_ptr<KTUI::Button>> m_buttons;
};
