#pragma once

#include "app/screens/settings/PreferenceForm.h"

/// "Debug", a developer's aid that no menu leads to: the map's answer to a tap, and forgetting the account.
class DebugSettingsViewController : public PreferenceForm {
public:
    DebugSettingsViewController();

protected:
    void loadView() override;
};
