#include "app/screens/account/DeviceListSettingsViewController.h"

#include "app/core/AppDelegate.h"

namespace {

constexpr AccountDeviceTable::Style kTableStyle{
    .rowImage = "settings_bg_hairline.png",
    .noNetworkNotice = "A network connection is required to access your Quorvel-ID.",
    .noDevicesNotice = "There are no other devices associated with this Quorvel-ID.",
    .mostUnshadedInPortrait = 3,
    .mostUnshadedInLandscape = 1,
};

} // namespace

DeviceListSettingsViewController::DeviceListSettingsViewController()
    : AccountOverviewViewController("DeviceListSettingsView"), m_devices(this, kTableStyle) {}

void DeviceListSettingsViewController::viewDidLoad() {
    AccountOverviewViewController::viewDidLoad();
    setTitle("Devices");
    m_devices.start();
}

void DeviceListSettingsViewController::updateLayout() {
    AccountOverviewViewController::updateLayout();
    m_devices.updateShadow();
}

void DeviceListSettingsViewController::didSignOut() {
    m_devices.clear();
    flow().openLogin(false);
}
