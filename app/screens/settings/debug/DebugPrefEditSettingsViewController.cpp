#include "app/screens/settings/debug/DebugPrefEditSettingsViewController.h"

#include "app/screens/settings/debug/PrefEditRows.h"

DebugPrefEditSettingsViewController::DebugPrefEditSettingsViewController() {
    setTitle("Edit Prefs");
}

void DebugPrefEditSettingsViewController::loadView() {
    SettingsDetailViewController::loadView();
    m_prefsLockToggle = addRow<SettingsItemToggle>();
    m_prefsLockToggle->setText("Allow Editing");
    m_prefsLockToggle->setAction([this] { prefsLockAction(); });
}

void DebugPrefEditSettingsViewController::prefsLockAction() {
    m_prefsLockToggle->setSelected(!m_prefsLockToggle->selected());
    for (const ItemPtr& item : items()) {
        KTUI::send(dynamic_cast<PrefEditRow*>(item.get()), &PrefEditRow::setEnabled, m_prefsLockToggle->selected());
    }
}
