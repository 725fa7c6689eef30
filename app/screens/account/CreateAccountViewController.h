#pragma once

#include "app/screens/account/AccountFormViewController.h"

/// Creates an account. A device that has one under a made-up name, its own or the social network's, keeps that account
/// and gives it the address and password.
class CreateAccountViewController : public AccountFormViewController {
public:
    CreateAccountViewController();

    void onEvent(int event, long param1, long param2) override;

protected:
    void viewDidLoad() override;

private:
    void createAccountAction();
    /// Tells the user of the first fault.
    bool checkForm();
    void sendForm();
    void didCreateAccount();

    AccountField m_password{this, "password", "passwordClearAction"};
    AccountField m_confirmPassword{this, "confirmPassword", "confirmPasswordClearAction"};
    KTUI::Outlet<KTUI::Button> m_getNewsButton{this, "getNewsButton"};
    KTUI::Outlet<KTUI::Button> m_agreeToTermsButton{this, "agreeToTermsButton"};
    bool m_modifyAccountMode = false;
};

using CreateAccountViewController_ipad = CreateAccountViewController;
