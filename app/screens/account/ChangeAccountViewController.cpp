#include "app/screens/account/ChangeAccountViewController.h"

#include "app/core/AppDelegate.h"
#include "app/screens/account/AccountMessages.h"
#include "app/services/account/SubscriptionManager.h"
#include "app/stores/AppEvents.h"

ChangeAccountViewController::ChangeAccountViewController(const std::string& layoutName)
    : AccountSettingsViewController(layoutName) {
    bindAction("submitAction", &ChangeAccountViewController::submitAction);
}

void ChangeAccountViewController::viewDidLoad() {
    AccountSettingsViewController::viewDidLoad();
    subscribe({EVENT_ACCOUNT_MODIFY_RESULT, EVENT_ACCOUNT_LOGIN_RESULT, EVENT_ACCOUNT_LOGIN_REQUIRED});
    if (!flow().isTablet()) {
        subscribe({EVENT_WILL_ROTATE});
    }
}

void ChangeAccountViewController::submitAction() {
    playButtonSound();
    if (checkEntries() && checkPassword()) {
        m_busy.showActivityView();
        requestChange();
    }
}

bool ChangeAccountViewController::checkPassword() {
    const std::string stored = SubscriptionManager::sharedInstance().getPassword();
    if (!stored.empty() && stored == m_password.text()) {
        return true;
    }
    m_password.clear();
    displayUserError("BadPassword");
    return false;
}

void ChangeAccountViewController::onEvent(int event, long param1, long param2) {
    AccountSettingsViewController::onEvent(event, param1, param2);
    // The refusal of a locked account comes as a failed sign-in.
    const bool isResult = event == EVENT_ACCOUNT_MODIFY_RESULT || (event == EVENT_ACCOUNT_LOGIN_RESULT && param1 == 0);
    if (isResult && m_busy.isWaiting()) {
        changeDidEnd(param1 != 0, param2);
    } else if (event == EVENT_ACCOUNT_LOGIN_REQUIRED) {
        if (!SubscriptionManager::sharedInstance().testFlag(ACCOUNT_REQUEST_MODIFY_ACCOUNT)) {
            m_busy.hideActivityView();
        }
    } else if (event == EVENT_WILL_ROTATE) {
        dismissKeyboard();
    }
}

void ChangeAccountViewController::changeDidEnd(bool succeeded, long error) {
    m_busy.hideActivityView();
    if (!succeeded) {
        loginError(error);
        return;
    }
    // The sign-in forms offer the name the account has now, not the one typed before it changed.
    flow().setAccountEmail(SubscriptionManager::sharedInstance().getUsername());
    if (active()) {
        flow().back();
    }
}
