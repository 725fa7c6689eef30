#include "app/screens/base/PositionSharer.h"

#include "KTCore/Errors.h"
#include "KTNav/address/AddressManager.h"
#include "KTNetwork/NetworkManager.h"
#include "KTUI/ActionSheet.h"
#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/core/URLHandler.h"
#include "app/screens/base/TweetComposeViewController.h"
#include "app/stores/AppEvents.h"

using KTNav::AddressManager;

PositionSharer::PositionSharer(std::shared_ptr<KTUI::Spinner> spinner, std::function<KTUI::ViewPtr()> shareButton)
    : m_spinner(std::move(spinner)), m_shareButton(std::move(shareButton)) {
    m_locationAdapter.setIgnoreSimulatedData(true);
    subscribe({EVENT_WILL_ANIMATE_ROTATION, EVENT_DID_ROTATE});
}

PositionSharer::~PositionSharer() {
    stopWaiting();
    AddressManager::cancel(KTCore::DelegateFilter(this), true);
}

void PositionSharer::setEnabled(bool enabled) {
    if (!enabled) {
        stopWaiting();
    }
    m_locationAdapter.setEnableLocationUpdates(enabled);
}

bool PositionSharer::checkReadyToShare() const {
    if (isWaitingForAddress()) {
        return false;
    }
    const char* obstacle = !KTNetwork::NetworkManager::isConnected()     ? "Error_NoConnection"
                           : !m_locationAdapter.getLocation()->isValid() ? "Error_GPSDenied_ipad"
                                                                         : nullptr;
    if (obstacle) {
        Utilities::showSimpleAlertWithMessageID(obstacle);
    }
    return !obstacle;
}

void PositionSharer::shareAction() {
    playButtonSound();
    if (checkReadyToShare()) {
        chooseShareType();
    }
}

void PositionSharer::tweetAction() {
    playButtonSound();
    if (!Utilities::canTweet()) {
        Utilities::showSimpleAlertWithMessageID("Error_TwitterNotSupported");
    } else if (checkReadyToShare()) {
        getAddressToShare(ShareType::Tweet);
    }
}

void PositionSharer::chooseShareType() {
    const std::vector<ShareType> types = Utilities::getAllowedShareTypes();
    if (types.size() == 1) {
        getAddressToShare(types.front());
        return;
    }
    m_shareActionSheet = Utilities::shareActionSheet();
    m_shareActionSheet->onClick = [this](int button) { onShareTypeChosen(button); };
    showShareActionSheet();
}

void PositionSharer::showShareActionSheet() {
    const KTUI::ViewPtr button = m_shareButton();
    m_shareActionSheet->showFromRect(button->bounds(), *button, this);
}

void PositionSharer::onEvent(int event, long /*param1*/, long /*param2*/) {
    if (!m_shareActionSheet) {
        return;
    }
    if (event == EVENT_WILL_ANIMATE_ROTATION) {
        m_shareActionSheet->dismiss(m_shareActionSheet->cancelButton(), false);
    } else {
        showShareActionSheet();
    }
}

void PositionSharer::onShareTypeChosen(int button) {
    playButtonSound();
    const ShareType type = Utilities::shareTypeForString(m_shareActionSheet->buttons().at(button));
    m_shareActionSheet.reset();
    if (type != ShareType::Unknown) {
        getAddressToShare(type);
    }
}

void PositionSharer::getAddressToShare(ShareType type) {
    m_shareType = type;
    const int error = AddressManager::reverseGeocode(m_locationAdapter.getLocation()->getPoint(),
                                                     {this, &PositionSharer::onAddressResults});
    if (error != KTCore::ERROR_NONE) {
        fail("Error_BadServer");
        return;
    }
    m_shareSpinnerTimer.once(kTimeoutSeconds, [this] { fail("Error_Timeout"); });
    m_spinner->startAnimating();
}

void PositionSharer::stopWaiting() {
    m_shareSpinnerTimer.stop();
    m_spinner->stopAnimating();
}

void PositionSharer::fail(const char* messageKey) {
    stopWaiting();
    Utilities::showSimpleAlertWithMessageID(messageKey);
}

void PositionSharer::onAddressResults(int error, KTNav::AddressResults* results) {
    // A lookup that timed out is cancelled by the next one, whose answer is still to come.
    if (!isWaitingForAddress() || error == KTCore::ERROR_CANCELLED) {
        return;
    }
    if (error != KTCore::ERROR_NONE || !results || results->isEmpty()) {
        fail("Error_BadServer");
        return;
    }
    stopWaiting();
    const KTNav::Address& address = *(*results)[0];
    share(m_shareType, address, KTCore::makeRef<Destination>(address));
}

void PositionSharer::share(ShareType type, const KTNav::Address& address, Destination* here) {
    const GuidanceLayer& guidance = *app().guidanceLayer();
    const Destination* goal = guidance.isGuidanceActive() ? guidance.finalDestination() : nullptr;
    if (type == ShareType::Email) {
        flow().openShareDestinationEmailComposer(here, true);
    } else if (type == ShareType::Tweet) {
        TweetComposeViewController::present(URLHandler::shareTwitterTextForDest(here, true),
                                            URLHandler::mapsURLForDest(goal ? goal : here));
    } else if (goal) {
        flow().openSearchResultsPlacesWithDefaultAddress(*goal->getAddress(), CheckinAction::NavigatingTo);
    } else {
        flow().openSearchResultsPlacesWithDefaultAddress(address, CheckinAction::At);
    }
}
