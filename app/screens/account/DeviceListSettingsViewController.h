#pragma once

#include "app/screens/account/AccountDeviceTable.h"
#include "app/screens/account/AccountOverviewViewController.h"

/// The phone's list of the account's devices. Signing out here leads straight to the sign-in screen.
class DeviceListSettingsViewController : public AccountOverviewViewController {
public:
    DeviceListSettingsViewController();

    void updateLayout() override;

protected:
    void viewDidLoad() override;
    void didSignOut() override;

private:
    AccountDeviceTable m_devices;
};
