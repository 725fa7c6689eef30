#include "app/screens/account/AccountFormViewController.h"

#include "app/core/AppDelegate.h"
#include "app/screens/account/AccountMessages.h"
#include "app/services/account/AccountTypes.h"
#include "app/stores/AppEvents.h"

#include <algorithm>

void AccountFormViewController::viewDidLoad() {
    subscribe({EVENT_WILL_ROTATE, EVENT_ACCOUNT_LOGIN_REQUIRED});
    m_email.setText(flow().accountEmail());
}

void AccountFormViewController::viewDidAppear(bool) {
    const auto empty = std::ranges::find_if(m_fields, [](const AccountField* field) { return field->text().empty(); });
    if (empty != m_fields.end()) {
        (*empty)->focus();
    }
}

void AccountFormViewController::connectFields(std::initializer_list<AccountField*> fields, bool returnMovesOn) {
    AccountField::connect(fields, returnMovesOn);
    m_fields.assign(fields);
    // The form opens with a field taking the keys; Escape should not need pressing twice to leave it.
    std::ranges::for_each(m_fields, &AccountField::letEscapeGoOn);
}

void AccountFormViewController::onEvent(int event, long, long) {
    if (event == EVENT_WILL_ROTATE) {
        dismissPhoneKeyboard();
    } else if (event == EVENT_ACCOUNT_LOGIN_REQUIRED && m_busy.isWaiting() && !isAccountRequestUnderWay()) {
        // The service has rejected the stored credentials, and no result will follow.
        requestDidFail(ACCOUNT_ERROR_BAD_LOGIN);
    }
}

void AccountFormViewController::handOver() {
    flow().setAccountEmail(m_email.text());
    close();
}

void AccountFormViewController::goBack() {
    playButtonSound();
    handOver();
    if (!m_backIsPop) {
        flow().openIdFrontPage();
    }
}

void AccountFormViewController::requestDidFail(long error) {
    m_busy.hideActivityView();
    loginError(error);
}

void AccountFormViewController::dismissPhoneKeyboard() {
    if (!flow().isTablet()) {
        KTUI::View::dismissKeyboard();
    }
}
