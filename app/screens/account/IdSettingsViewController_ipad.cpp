#include "app/screens/account/IdSettingsViewController_ipad.h"

namespace {

constexpr AccountDeviceTable::Style kTableStyle{
    .rowImage = "settings_bg.png",
    .noNetworkNotice = "A network connection is required to access your Quorvel-ID account information.",
    .noDevicesNotice = "There are no other devices associated with this account.",
    .mostUnshadedInPortrait = 7,
    .mostUnshadedInLandscape = 7,
};

} // namespace

IdSettingsViewController_ipad::IdSettingsViewController_ipad() : m_devices(this, kTableStyle) {}

void IdSettingsViewController_ipad::viewDidLoad() {
    IdSettingsViewController::viewDidLoad();
    m_devices.start();
}

void IdSettingsViewController_ipad::didSignOut() {
    m_devices.clear();
    IdSettingsViewController::didSignOut();
}
