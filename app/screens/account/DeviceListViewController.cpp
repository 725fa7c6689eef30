#include "app/screens/account/DeviceListViewController.h"

#include "app/core/AppDelegate.h"
#include "app/screens/account/AccountMessages.h"
#include "app/screens/account/SettingsButtonCell.h"
#include "app/services/account/SubscriptionManager.h"
#include "app/stores/AppEvents.h"

DeviceListViewController::DeviceListViewController() : AccountViewController("DeviceListView") {
    bindAction("returnToLoginAction", &DeviceListViewController::returnToLoginAction);
}

void DeviceListViewController::viewDidLoad() {
    subscribe({EVENT_ACCOUNT_DEVICES_RECEIVED, EVENT_ACCOUNT_DEVICE_REMOVED, EVENT_ACCOUNT_DEVICES_FAILED});
    m_tableView->rowCount = [this] { return static_cast<int>(m_devices.size()); };
    m_tableView->cellForRow = [this](int row) { return cellForRow(row); };
    m_busy.showActivityView("Loading Device List");
    SubscriptionManager::sharedInstance().requestAccountInfo();
}

std::shared_ptr<KTUI::TableCell> DeviceListViewController::cellForRow(int row) {
    const auto cell = m_tableView->dequeue<SettingsButtonCell>("DeviceCell", "device_remove_bg_hairline.png");
    cell->setButton(true);
    cell->setText(m_devices[row].device_name);
    cell->setIdentifier(m_devices[row].device_id);
    return cell;
}

void DeviceListViewController::returnToLoginAction() {
    playButtonSound();
    close();
    flow().openLogin(false);
}

void DeviceListViewController::onEvent(int event, long param1, long param2) {
    switch (event) {
    case EVENT_ACCOUNT_DEVICES_RECEIVED:
        if (std::exchange(m_isStartingUp, false)) {
            m_busy.hideActivityView();
            showDevices();
        } else {
            signInAgain();
        }
        break;
    case EVENT_ACCOUNT_DEVICE_REMOVED:
        m_busy.showActivityView("Signing In");
        break;
    case EVENT_ACCOUNT_DEVICES_FAILED:
        requestDidFail(param2);
        break;
    case EVENT_ACCOUNT_LOGIN_RESULT:
        signInDidEnd(param1 != 0, param2);
        break;
    default:
        break;
    }
}

void DeviceListViewController::showDevices() {
    m_devices = SubscriptionManager::sharedInstance().accountDevices();
    // Without another device there is nothing to remove, and an empty table would only be a blank box.
    m_tableView->setHidden(m_devices.empty());
    m_tableView->reloadData();
}

void DeviceListViewController::signInAgain() {
    unsubscribe(EVENT_ACCOUNT_DEVICES_RECEIVED);
    subscribe({EVENT_ACCOUNT_LOGIN_RESULT});
    SubscriptionManager& account = SubscriptionManager::sharedInstance();
    account.addDeviceToAccountWithUsername(account.getUsername(), account.getPassword());
}

void DeviceListViewController::signInDidEnd(bool succeeded, long error) {
    if (succeeded) {
        close();
    } else if (error == ACCOUNT_ERROR_DEVICE_LIMIT) {
        close();
        flow().openDeviceList();
    } else {
        unsubscribe(EVENT_ACCOUNT_LOGIN_RESULT);
        subscribe({EVENT_ACCOUNT_DEVICES_RECEIVED});
        showDevices();
        requestDidFail(error);
    }
}

void DeviceListViewController::requestDidFail(long error) {
    m_busy.hideActivityView();
    loginError(error, "Notice");
}
