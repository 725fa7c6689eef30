#pragma once

#include "KTUI/TableView.h"
#include "app/screens/account/AccountViewController.h"
#include "app/screens/account/BusyOverlay.h"
#include "app/services/account/AccountTypes.h"

/// Follows a sign-in that was refused because the account has all the devices it may have. It lists them; when the
/// user has removed one, it signs in again with the credentials that the account client has kept.
class DeviceListViewController : public AccountViewController {
public:
    DeviceListViewController();

    void onEvent(int event, long param1, long param2) override;

protected:
    void viewDidLoad() override;

private:
    void returnToLoginAction();
    std::shared_ptr<KTUI::TableCell> cellForRow(int row);
    void showDevices();
    void signInAgain();
    void signInDidEnd(bool succeeded, long error);
    void requestDidFail(long error);

    KTUI::Outlet<KTUI::TableView> m_tableView{this, "tableView"};
    BusyOverlay m_busy{this};
    std::vector<Device> m_devices;
    /// Until the first list has arrived.
    bool m_isStartingUp = true;
};
