#include "app/screens/account/ChangeIdSettingsViewController.h"

#include "app/core/Strings.h"
#include "app/screens/account/AccountMessages.h"
#include "app/services/account/SubscriptionManager.h"

ChangeIdSettingsViewController::ChangeIdSettingsViewController()
    : ChangeAccountViewController("ChangeIdSettingsView") {}

void ChangeIdSettingsViewController::viewDidLoad() {
    ChangeAccountViewController::viewDidLoad();
    setTitle(getString("ChangeID_Title"));
    showUsername(getString("ChangeID_NotSignedIn"));
    AccountField::connect({&m_email, &m_password}, true);
}

bool ChangeIdSettingsViewController::checkEntries() {
    if (m_email.isTooShortForEmail()) {
        displayUserError("InvalidUsername");
        return false;
    }
    return true;
}

void ChangeIdSettingsViewController::requestChange() {
    SubscriptionManager::sharedInstance().requestUsernameChange(m_email.text());
}
