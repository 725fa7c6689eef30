#include "KTPlatform/desktop/Desktop.h"
#include "KTUI/Alert.h"
#include "app/core/Strings.h"
#include "app/core/URLHandler.h"
#include "app/flow/FlowControllerBase.h"
#include "app/screens/base/ManagedViewController.h"

void FlowControllerBase::openShareDestinationEmailComposer(Destination* destination, bool fromMyPosition) {
    KTPlatform::Desktop& desktop = KTPlatform::Desktop::current();
    if (!destination || !desktop.canSendMail()) {
        KTUI::Alert::present("", getString("DestShareCantSendMail"), {getString("OK")});
        return;
    }
    if (const auto earlierFailure = m_shareMailAlert.lock()) {
        earlierFailure->dismiss(earlierFailure->cancelButton(), false);
    }
    if (!desktop.composeMail(URLHandler::shareEmailSubjectForDest(destination, fromMyPosition),
                             URLHandler::shareEmailBodyForDest(destination, fromMyPosition))) {
        m_shareMailAlert = KTUI::Alert::present(getString("DestShareMailFailedTitle"),
                                                getString("DestShareMailFailedMessage"), {getString("OK")});
    }
}

void FlowControllerBase::deletedFavorite() {
    popControllerWithoutAnimation();
    popController(Transition::Push);
}

void FlowControllerBase::originSelectionComplete() {
    if (popToFlaggedScreen(SPECIAL_STATE_SETTING_ORIGIN)) {
        animateToLastController(Transition::Forward);
    }
}
