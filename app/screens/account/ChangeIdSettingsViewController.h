#pragma once

#include "app/screens/account/ChangeAccountViewController.h"

/// Changes the account's name, which is the user's e-mail address.
class ChangeIdSettingsViewController : public ChangeAccountViewController {
public:
    ChangeIdSettingsViewController();

protected:
    void viewDidLoad() override;
    bool checkEntries() override;
    void requestChange() override;

private:
    AccountField m_email{this, "email", "clearEmailAction"};
};

using ChangeIdSettingsViewController_ipad = ChangeIdSettingsViewController;
