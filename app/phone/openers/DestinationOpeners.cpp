#include "app/phone/FlowController.h"
#include "app/phone/search/ResultsMapViewController.h"
#include "app/screens/destination/DestinationFullViewController.h"

using DestinationScreen = DestinationFullViewController;

void FlowController::openLinkedDestination(const DestinationScreen::Ptr& screen, bool save) {
    withdrawWaypointChoice();
    screen->setSaveAfterSearch(save);
    selectGoTo();
    pushController(screen, Transition::Push);
}

void FlowController::openDestinationWithGeoPointSearch(const KTNav::GeoPoint& point, const std::string& name,
                                                       bool save) {
    openLinkedDestination(DestinationScreen::withGeoPointSearch(point, name), save);
}

void FlowController::openDestinationWithAddressSearch(KTNav::Address* address, bool save) {
    openLinkedDestination(DestinationScreen::withAddressSearch(*address), save);
}

void FlowController::openZibZibDestinationAddress(KTNav::Address* address) {
    const auto destination = KTCore::makeRef<Destination>(*address);
    if (const auto below = std::dynamic_pointer_cast<DestinationScreen>(getParentOf(*m_activeController))) {
        back();
        below->switchToDestination(destination);
    } else {
        openDestination(destination);
    }
}

void FlowController::openDestinationMap(Destination* destination) {
    if (destination) {
        pushController(ResultsMapViewController::withDestination(destination), Transition::Push);
    }
}

void FlowController::homeSelectionComplete() {
    if (popToFlaggedScreen(SPECIAL_STATE_SETTING_HOME)) {
        popControllerWithoutAnimation();
        openHomeLocation();
    }
}
