#pragma once

#include "app/screens/account/ChangeAccountViewController.h"

/// Changes the account's password. Whether the new one is good enough is for the service to say.
class ChangePasswordSettingsViewController : public ChangeAccountViewController {
public:
    ChangePasswordSettingsViewController();

protected:
    void viewDidLoad() override;
    bool checkEntries() override;
    void requestChange() override;

private:
    AccountField m_newPassword{this, "newPassword", "clearNewPasswordAction"};
    AccountField m_confirmNewPassword{this, "confirmNewPassword", "clearConfirmNewPasswordAction"};
};

using ChangePasswordSettingsViewController_ipad = ChangePasswordSettingsViewController;
