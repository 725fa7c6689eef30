#include "app/screens/settings/AboutSettingsViewController.h"

#include "KTPlatform/Device.h"
#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/screens/settings/Acknowledgements.h"

namespace {

constexpr float kCopyrightFontSize = 10;

std::string versionLine() {
    return getString("Settings_VersionString", KTPlatform::Device::bundleVersion(),
                     KTPlatform::Device::bundleInfoString(),
                     app().getConfig()->getString("Application", "ConfigVersion", ""));
}

} // namespace

AboutSettingsViewController::AboutSettingsViewController() {
    setTitle("About");
}

void AboutSettingsViewController::loadView() {
    SettingsDetailViewController::loadView();
    addLabel(versionLine())->setCenter(true);
    addLabel("");
    addButton("Read End-User License Agreement", [] { flow().openEULA(); });

    const auto copyright = addLabel("Your use of this application is governed by the End-User License Agreement.\n"
                                    "Copyright © Quorvel. All rights reserved.");
    copyright->setCenter(true);
    copyright->setFontSize(kCopyrightFontSize);
    addRow<SettingsItemBreak>();
    addAcknowledgements();
}

void AboutSettingsViewController::addAcknowledgements() {
    addLabel("Acknowledgements\nPortions of this software may use the following copyrighted material, the use of "
             "which is hereby acknowledged.")
        ->setCenter(true);
    for (const Acknowledgement& acknowledgement : acknowledgements()) {
        addRow<SettingsItemHairline>();
        const auto credit = addLabel(acknowledgement.credit);
        credit->setCenter(true);
        credit->setBold(true);
        addLabel(acknowledgement.notice);
    }
}
