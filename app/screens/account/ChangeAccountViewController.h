#pragma once

#include "app/screens/account/AccountField.h"
#include "app/screens/account/AccountSettingsViewController.h"
#include "app/screens/account/BusyOverlay.h"

/// A form that changes the account's name or password, for a user who knows the present password. It goes back when
/// the service has accepted the change.
class ChangeAccountViewController : public AccountSettingsViewController {
public:
    explicit ChangeAccountViewController(const std::string& layoutName);

    void onEvent(int event, long param1, long param2) override;

protected:
    void viewDidLoad() override;
    /// Checks what is to change, and tells the user of a fault.
    virtual bool checkEntries() = 0;
    virtual void requestChange() = 0;

    AccountField m_password{this, "password", "clearPasswordAction"};

private:
    void submitAction();
    bool checkPassword();
    void changeDidEnd(bool succeeded, long error);

    BusyOverlay m_busy{this};
};
