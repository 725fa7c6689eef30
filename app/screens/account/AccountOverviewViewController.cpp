#include "app/screens/account/AccountOverviewViewController.h"

#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/screens/settings/Confirmation.h"
#include "app/services/account/SubscriptionManager.h"
#include "app/stores/AppEvents.h"

AccountOverviewViewController::AccountOverviewViewController(const std::string& layoutName)
    : AccountSettingsViewController(layoutName) {
    const std::pair<const char*, void (ScreenOpeners::*)()> openers[] = {
        {"changeIdAction", &ScreenOpeners::openSettingsChangeId},
        {"changePasswordAction", &ScreenOpeners::openSettingsChangePassword},
        {"manageDevicesAction", &ScreenOpeners::openSettingsDeviceList},
    };
    for (const auto& [action, opener] : openers) {
        bindAction(action, [open = opener] {
            playButtonSound();
            (flow().*open)();
        });
    }
    bindAction("signOutAction", &AccountOverviewViewController::signOutAction);
}

void AccountOverviewViewController::viewDidLoad() {
    AccountSettingsViewController::viewDidLoad();
    subscribe({EVENT_ACCOUNT_LOGIN_RESULT, EVENT_ACCOUNT_REGISTER_RESULT, EVENT_ACCOUNT_MODIFY_RESULT,
               EVENT_ACCOUNT_LOGIN_REQUIRED});
    setUsernameLabel();
}

void AccountOverviewViewController::onEvent(int event, long param1, long param2) {
    AccountSettingsViewController::onEvent(event, param1, param2);
    if (event != EVENT_WILL_ANIMATE_ROTATION && event != EVENT_DID_ROTATE) {
        setUsernameLabel();
    }
}

void AccountOverviewViewController::setUsernameLabel() {
    // The social network's members have a name and a password that they never see.
    const bool usesFacebook = SubscriptionManager::sharedInstance().usingFacebookCredentials();
    m_signedInAsLabel->setText(usesFacebook ? "Signed in with Facebook" : "Signed in as:");
    if (usesFacebook) {
        m_userLabel->setText({});
    } else {
        showUsername("Not Signed In");
    }
    m_changeIdButton->setHidden(usesFacebook);
    m_changePasswordButton->setHidden(usesFacebook);
}

void AccountOverviewViewController::signOutAction() {
    playButtonSound();
    askToConfirm(getString("ConfirmSignOut"), getString("SignOut"), this, [this] { signOut(); });
}

void AccountOverviewViewController::signOut() {
    SubscriptionManager& account = SubscriptionManager::sharedInstance();
    account.clearUsername();
    account.clearPassword();
    setUsernameLabel();
    didSignOut();
}
