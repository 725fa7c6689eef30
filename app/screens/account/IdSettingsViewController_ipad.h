#pragma once

#include "app/screens/account/AccountDeviceTable.h"
#include "app/screens/account/IdSettingsViewController.h"

/// The tablet's account settings, which list the devices themselves.
class IdSettingsViewController_ipad : public IdSettingsViewController {
public:
    IdSettingsViewController_ipad();

protected:
    void viewDidLoad() override;
    void didSignOut() override;

private:
    AccountDeviceTable m_devices;
};
