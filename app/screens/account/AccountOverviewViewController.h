#pragma once

#include "app/screens/account/AccountSettingsViewController.h"

/// A settings screen that says who is signed in, and offers to change the ID or the password, and to sign out.
class AccountOverviewViewController : public AccountSettingsViewController {
public:
    explicit AccountOverviewViewController(const std::string& layoutName);

    void onEvent(int event, long param1, long param2) override;

protected:
    void viewDidLoad() override;
    /// The credentials are gone; the user has to be led to an account screen.
    virtual void didSignOut() = 0;

private:
    void setUsernameLabel();
    void signOutAction();
    void signOut();

    KTUI::Outlet<KTUI::Label> m_signedInAsLabel{this, "signedInAsLabel"};
    KTUI::Outlet<KTUI::Button> m_changeIdButton{this, "changeIdButton"};
    KTUI::Outlet<KTUI::Button> m_changePasswordButton{this, "changePasswordButton"};
};
