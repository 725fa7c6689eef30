#include "app/tablet/panels/StatusViewController_ipad.h"

#include "KTNetwork/NetworkManager.h"
#include "KTUI/ActionSheet.h"
#include "app/core/AppDelegate.h"
#include "app/core/ParkingSpotSaver.h"
#include "app/stores/AppEvents.h"
#include "app/stores/DestinationManager.h"

#include <utility>

using Screen = StatusViewController_ipad;

Screen::StatusViewController_ipad() : StatusViewControllerBase("StatusView", "Save") {}

void Screen::onEvent(int event, long param1, long param2) {
    StatusViewControllerBase::onEvent(event, param1, param2);
    const auto chooser = m_shareActionSheet.lock();
    if (event == EVENT_WILL_ANIMATE_ROTATION && chooser && chooser->isVisible()) {
        chooser->dismiss(chooser->cancelButton(), false);
        m_reopensShareActionSheet = true;
    } else if (event == EVENT_DID_ROTATE && std::exchange(m_reopensShareActionSheet, false)) {
        showShareActionSheet();
    }
}

void Screen::shareAction() {
    playButtonSound();
    if (isWaitingForAddress()) {
        return;
    }
    if (!KTNetwork::NetworkManager::isConnected()) {
        Utilities::showSimpleAlertWithMessageID("Error_NoConnection");
    } else if (!m_locationAdapter.getLocation()->isValid()) {
        Utilities::showSimpleAlertWithMessageID("Error_GPSDenied_ipad");
    } else {
        showShareActionSheet();
    }
}

void Screen::showShareActionSheet() {
    if (const auto chooser = beginSharing()) {
        m_shareActionSheet = chooser;
        view()->layoutIfNeeded();
        chooser->showFromRect(m_shareButton->bounds(), *m_shareButton, this);
    }
}

void Screen::saveParkingSpot(const KTNav::Address& address) {
    const auto spot = KTCore::makeRef<Destination>(address);
    spot->setName(ParkingSpotSaver::generateNameForParkingSpot().c_str());
    DestinationManager& destinations = *DestinationManager::get();
    Destination* stored = destinations.findOrAddDestination(spot);
    stored->setParkingSpot(true);
    stored->setSaved(true);
    destinations.saveState();
}
