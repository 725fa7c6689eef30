#include "app/screens/settings/debug/DebugSettingsViewController.h"

#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/core/Utilities.h"
#include "app/screens/settings/Confirmation.h"
#include "app/services/account/SubscriptionManager.h"

namespace {

void tapToExpandAction() {
    Utilities::setTapToExpand(!Utilities::tapToExpand());
}

void forgetAccount() {
    SubscriptionManager::sharedInstance().clearUsername();
    SubscriptionManager::sharedInstance().clearPassword();
    flow().openIdFrontPage();
}

} // namespace

DebugSettingsViewController::DebugSettingsViewController() {
    setTitle("Debug");
}

void DebugSettingsViewController::loadView() {
    PreferenceForm::loadView();
    addToggle("Tap to Expand the Map", Utilities::tapToExpand, tapToExpandAction);
    addButton("Forget Account", [this] {
        askToConfirm("Remove the stored user name and password? You will have to sign in again.", getString("OK"), this,
                     forgetAccount);
    });
}
