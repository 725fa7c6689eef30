#include "app/tablet/SettingsViewController_ipad.h"

#include "app/core/Strings.h"
#include "app/flow/SettingsMenu.h"

SettingsViewController_ipad::SettingsViewController_ipad() {
    m_wantsSplitScreenLayout = true;
}

void SettingsViewController_ipad::viewDidLoad() {
    CategoryViewController::viewDidLoad();
    view()->setAutoresizingMask(KTUI::FlexibleHeight | KTUI::FlexibleRightMargin);
    setTitle(getString("Settings_Title"));
    workRowsByKeys();
    clearCategories();
    for (const PaneMenuRow& row : settingsMenuRows()) {
        addCategory(row.name, row.icon, row.tag);
    }
}

void SettingsViewController_ipad::didSelectCategory(int tag) {
    openPaneMenuRow(settingsMenuRows(), tag);
}
