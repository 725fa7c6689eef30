#include "app/screens/account/GeneratedIdSettingsViewController.h"

#include "app/core/AppDelegate.h"
#include "app/screens/account/AccountMessages.h"

GeneratedIdSettingsViewController::GeneratedIdSettingsViewController() {
    setTitle("Quorvel ID");
}

void GeneratedIdSettingsViewController::loadView() {
    SettingsDetailViewController::loadView();
    addLabel("With a Quorvel ID:\n"
             "1. You can restore your data to a new or replaced phone or tablet.\n"
             "2. You can share it between your devices.\n"
             "3. You pay nothing, and your account stays private.");
    addButton("Create Quorvel ID", [] { flow().openRegister(true); });
    const auto learnMore = addButton("Learn More", [] { openAccountExplanation(false); });
    learnMore->setSmall(true);
    learnMore->setFitToText(true);

    addRow<SettingsItemBreak>();
    addLabel("Your Quorvel-ID is independent from your desktop login");
    addButton("Sign in", [] { flow().openLogin(true); });
}
