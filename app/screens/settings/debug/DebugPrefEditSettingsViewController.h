#pragma once

#include "app/screens/settings/form/SettingsDetailViewController.h"
#include "app/screens/settings/form/SettingsItemToggle.h"

/// "Edit Prefs", a developer's aid that no menu leads to. It starts with only the switch that unlocks the editing rows;
/// whoever opens it adds those: `editor->addRow<SettingsItemPrefIntView>()->setPref(PrefIntegerName::MapZoom)`.
class DebugPrefEditSettingsViewController : public SettingsDetailViewController {
public:
    DebugPrefEditSettingsViewController();

protected:
    void loadView() override;

private:
    void prefsLockAction();

    std::shared_ptr<SettingsItemToggle> m_prefsLockToggle;
};
