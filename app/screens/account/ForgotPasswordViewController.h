#pragma once

#include "app/screens/account/AccountFormViewController.h"

/// Asks the account service to reset a password. It always leads back to the sign-in screen.
class ForgotPasswordViewController : public AccountFormViewController {
public:
    ForgotPasswordViewController();

    void onEvent(int event, long param1, long param2) override;

protected:
    void viewDidLoad() override;

private:
    void submitAction();
    void cancelAction();
    void contactSupportAction();
    void returnToLogin();
};

using ForgotPasswordViewController_ipad = ForgotPasswordViewController;
