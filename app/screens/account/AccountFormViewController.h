#pragma once

#include "app/screens/account/AccountField.h"
#include "app/screens/account/AccountViewController.h"
#include "app/screens/account/BusyOverlay.h"

/// An account screen with an e-mail field and a busy overlay. The address typed in one such screen fills the next.
/// Overrides of viewDidLoad() and onEvent() call the base first.
class AccountFormViewController : public AccountViewController {
public:
    using AccountViewController::AccountViewController;

    /// Whether going back only closes the screen, because a settings screen lies beneath. If not, the front page opens.
    bool backIsPop() const { return m_backIsPop; }
    void setBackIsPop(bool isPop) { m_backIsPop = isPop; }

    void onEvent(int event, long param1, long param2) override;

protected:
    void viewDidLoad() override;
    /// The first empty field takes the keys, so that what is typed first goes into it.
    void viewDidAppear(bool animated) override;

    /// Joins the form's fields in their order (see AccountField::connect) and keeps that order for viewDidAppear().
    void connectFields(std::initializer_list<AccountField*> fields, bool returnMovesOn);

    /// Closes the screen, and leaves its address for the next one.
    void handOver();
    /// What the back button does.
    void goBack();
    /// Ends the wait and says why. The form keeps its entries.
    void requestDidFail(long error);
    /// The phone's keyboard would cover the busy overlay.
    static void dismissPhoneKeyboard();

    AccountField m_email{this, "email", "emailClearAction"};
    BusyOverlay m_busy{this};

private:
    bool m_backIsPop = false;
    std::vector<AccountField*> m_fields;
};
