#pragma once

#include "KTUI/Label.h"
#include "app/screens/base/ManagedViewController.h"

/// The base of the settings screens of the user's own account. Their layouts show its name in "userLabel".
class AccountSettingsViewController : public ManagedViewController {
public:
    explicit AccountSettingsViewController(const std::string& layoutName);

protected:
    /// The stored name, or that text when there is none.
    void showUsername(const std::string& notSignedIn);

    KTUI::Outlet<KTUI::Label> m_userLabel{this, "userLabel"};
};
