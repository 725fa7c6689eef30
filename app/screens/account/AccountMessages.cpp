#include "app/screens/account/AccountMessages.h"

#include "KTNetwork/NetworkManager.h"
#include "KTUI/Alert.h"
#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/core/Utilities.h"
#include "app/screens/base/ModalWebPageViewController.h"
#include "app/services/account/SubscriptionManager.h"

void displayUserError(const char* key) {
    Utilities::showSimpleAlertWithMessageID(key);
}

void loginError(long error, const std::string& title) {
    KTUI::Alert::present(title, SubscriptionManager::stringForAccountError(error), {getString("OK")});
}

void openAccountExplanation(bool coversTitleBar) {
    const std::string url = app().getConfig()->getString("Application", "WhyQuorvelID", "");
    const std::string title = getString("WhyQuorvelID_Title");
    const auto page = url.empty() || !KTNetwork::NetworkManager::isConnected()
                          ? ModalWebPageViewController::withBundleURL("quorvelid.html", title)
                          : std::make_shared<ModalWebPageViewController>(url, title);
    page->showInSafari(false);
    page->setReallyIsModal(coversTitleBar);
    page->open();
}
