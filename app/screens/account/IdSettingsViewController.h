#pragma once

#include "app/screens/account/AccountKindWatcher.h"
#include "app/screens/account/AccountOverviewViewController.h"

/// The settings of the user's own account. On the phone, a button leads to its devices.
class IdSettingsViewController : public AccountOverviewViewController {
public:
    IdSettingsViewController();

    void viewDidAppear(bool /*animated*/) override { m_watcher.screenDidAppear(); }

protected:
    void viewDidLoad() override;
    void didSignOut() override;

private:
    AccountKindWatcher m_watcher{*this, AccountKindWatcher::Kind::Own};
};
