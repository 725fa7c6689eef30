#include "app/screens/account/ForgotPasswordViewController.h"

#include "app/core/AppDelegate.h"
#include "app/screens/account/AccountMessages.h"
#include "app/services/account/SubscriptionManager.h"
#include "app/stores/AppEvents.h"

ForgotPasswordViewController::ForgotPasswordViewController() : AccountFormViewController("ForgotPasswordView") {
    bindAction("submitAction", &ForgotPasswordViewController::submitAction);
    bindAction("cancelAction", &ForgotPasswordViewController::cancelAction);
    bindAction("contactSupportAction", &ForgotPasswordViewController::contactSupportAction);
}

void ForgotPasswordViewController::viewDidLoad() {
    AccountFormViewController::viewDidLoad();
    subscribe({EVENT_ACCOUNT_FORGOT_PASSWORD_RESULT, EVENT_ACCOUNT_LOGIN_RESULT});
    connectFields({&m_email}, false);
}

void ForgotPasswordViewController::submitAction() {
    playButtonSound();
    if (m_email.isTooShortForEmail()) {
        displayUserError("InvalidUsername");
        return;
    }
    dismissPhoneKeyboard();
    m_busy.showActivityView();
    SubscriptionManager::sharedInstance().forgotPassword(m_email.text());
}

void ForgotPasswordViewController::cancelAction() {
    playButtonSound();
    returnToLogin();
}

void ForgotPasswordViewController::contactSupportAction() {
    playButtonSound();
    const std::string url = app().getConfig()->getString("Application", "SupportURL", "");
    if (url.empty()) {
        displayUserError("ForgotPW_NoSupportPage");
    } else {
        flow().openExternalURL(url);
    }
}

void ForgotPasswordViewController::onEvent(int event, long param1, long param2) {
    AccountFormViewController::onEvent(event, param1, param2);
    const bool succeeded = param1 != 0;
    // The refusal of a locked account comes as a failed sign-in.
    const bool isRefusal = event == EVENT_ACCOUNT_LOGIN_RESULT && !succeeded && m_busy.isWaiting();
    if (event != EVENT_ACCOUNT_FORGOT_PASSWORD_RESULT && !isRefusal) {
        return;
    }
    if (succeeded) {
        displayUserError("ForgotPW_Confirmation");
        returnToLogin();
    } else {
        requestDidFail(param2);
    }
}

void ForgotPasswordViewController::returnToLogin() {
    handOver();
    flow().openLogin(false);
}
