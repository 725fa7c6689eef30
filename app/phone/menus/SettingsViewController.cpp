#include "app/phone/menus/SettingsViewController.h"

#include "app/core/Strings.h"
#include "app/flow/SettingsMenu.h"

void SettingsViewController::viewDidLoad() {
    CategoryViewController::viewDidLoad();
    setTitle(getString("Settings_Title"));
    workRowsByKeys();
    for (const PaneMenuRow& row : settingsMenuRows()) {
        addCategory(row.name, row.icon, row.tag);
    }
}

void SettingsViewController::didSelectCategory(int tag) {
    openPaneMenuRow(settingsMenuRows(), tag);
}
