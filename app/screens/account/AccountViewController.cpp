#include "app/screens/account/AccountViewController.h"

#include "app/core/AppDelegate.h"
#include "app/screens/account/AccountMessages.h"
#include "app/screens/base/Edition.h"
#include "app/services/account/SubscriptionManager.h"

#include <algorithm>

AccountViewController::AccountViewController(const std::string& layoutName) : ViewController(editionName(layoutName)) {
    bindAction("whyQuorvelIDAction", &AccountViewController::whyQuorvelIDAction);
}

void AccountViewController::close() {
    unsubscribeAll();
    flow().popAccountModal();
}

bool AccountViewController::isAccountRequestUnderWay() {
    constexpr AccountRequestType kRequests[] = {
        ACCOUNT_REQUEST_DEVICE_REREGISTRATION, ACCOUNT_REQUEST_REGISTER_USER,  ACCOUNT_REQUEST_ADD_DEVICE,
        ACCOUNT_REQUEST_MERGE_ACCOUNTS,        ACCOUNT_REQUEST_MODIFY_ACCOUNT, ACCOUNT_REQUEST_FORGOT_PASSWORD,
    };
    return std::any_of(std::begin(kRequests), std::end(kRequests),
                       [](AccountRequestType type) { return SubscriptionManager::sharedInstance().testFlag(type); });
}

void AccountViewController::whyQuorvelIDAction() {
    playButtonSound();
    KTUI::View::dismissKeyboard();
    openAccountExplanation(true);
}
