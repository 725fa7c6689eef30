#include "app/screens/account/AccountSettingsViewController.h"

#include "app/services/account/SubscriptionManager.h"

namespace {

constexpr float kBackButtonY = 8;

} // namespace

AccountSettingsViewController::AccountSettingsViewController(const std::string& layoutName)
    : ManagedViewController(layoutName) {
    m_hideTopBarInPortraitMode = true;
    m_backButtonYOffset = kBackButtonY;
}

void AccountSettingsViewController::showUsername(const std::string& notSignedIn) {
    const std::string username = SubscriptionManager::sharedInstance().getUsername();
    m_userLabel->setText(username.empty() ? notSignedIn : username);
}
