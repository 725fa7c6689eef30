#include "app/screens/settings/HelpSettingsViewController.h"

#include "app/core/AppDelegate.h"

HelpSettingsViewController::HelpSettingsViewController() {
    setTitle("Help & Info");
}

void HelpSettingsViewController::loadView() {
    SettingsDetailViewController::loadView();
    addLabel("Here at Quorvel, we are committed to constantly improving Quorvel-GPS Velm.  We welcome your "
             "suggestions and feedback. Thank you.");
    addButton("Read the FAQ", [] { flow().openFAQ(); });
    addButton("Report a Navigation Problem", [] { flow().openLogFileList(); });
    addButton("Send General Feedback", [] { flow().openFeedbackForm(); });
}
