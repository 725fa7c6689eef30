#include "app/screens/account/ChangePasswordSettingsViewController.h"

#include "app/core/Strings.h"
#include "app/screens/account/AccountMessages.h"
#include "app/services/account/SubscriptionManager.h"

ChangePasswordSettingsViewController::ChangePasswordSettingsViewController()
    : ChangeAccountViewController("ChangePasswordSettingsView") {}

void ChangePasswordSettingsViewController::viewDidLoad() {
    ChangeAccountViewController::viewDidLoad();
    setTitle(getString("ChangePW_Title"));
    showUsername(getString("ChangePW_NotSignedIn"));
    AccountField::connect({&m_newPassword, &m_confirmNewPassword, &m_password}, true);
}

bool ChangePasswordSettingsViewController::checkEntries() {
    if (m_newPassword.text().empty() || m_confirmNewPassword.text().empty()) {
        displayUserError("ChangePW_NoPW_or_Confirm");
        return false;
    }
    if (m_newPassword.text() != m_confirmNewPassword.text()) {
        m_newPassword.clear();
        m_confirmNewPassword.clear();
        displayUserError("PasswordMatch");
        return false;
    }
    return true;
}

void ChangePasswordSettingsViewController::requestChange() {
    SubscriptionManager::sharedInstance().requestPasswordChange(m_newPassword.text());
}
