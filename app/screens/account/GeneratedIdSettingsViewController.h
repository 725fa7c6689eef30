#pragma once

#include "app/screens/account/AccountKindWatcher.h"
#include "app/screens/settings/form/SettingsDetailViewController.h"

/// The account settings while the application uses an account that it made up: what an account of one's own gives,
/// and the ways to one.
class GeneratedIdSettingsViewController : public SettingsDetailViewController {
public:
    GeneratedIdSettingsViewController();

    void viewDidAppear(bool /*animated*/) override { m_watcher.screenDidAppear(); }

protected:
    void loadView() override;

private:
    AccountKindWatcher m_watcher{*this, AccountKindWatcher::Kind::Generated};
};
