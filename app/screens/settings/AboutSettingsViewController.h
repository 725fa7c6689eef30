#pragma once

#include "app/screens/settings/form/SettingsDetailViewController.h"

/// "About": the versions, the licence agreement and the acknowledgements.
class AboutSettingsViewController : public SettingsDetailViewController {
public:
    AboutSettingsViewController();

protected:
    void loadView() override;

private:
    void addAcknowledgements();
};
