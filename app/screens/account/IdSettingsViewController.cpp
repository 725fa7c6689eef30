#include "app/screens/account/IdSettingsViewController.h"

#include "app/core/AppDelegate.h"

IdSettingsViewController::IdSettingsViewController() : AccountOverviewViewController("IdSettingsView") {}

void IdSettingsViewController::viewDidLoad() {
    AccountOverviewViewController::viewDidLoad();
    setTitle("Quorvel-ID");
}

void IdSettingsViewController::didSignOut() {
    flow().openIdFrontPage();
}
