#pragma once

#include "app/screens/settings/form/SettingsDetailViewController.h"

/// "Help & Info": the way to the questions and answers and to the two kinds of feedback.
class HelpSettingsViewController : public SettingsDetailViewController {
public:
    HelpSettingsViewController();

protected:
    void loadView() override;
};
