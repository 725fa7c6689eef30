#include "KTPlatform/desktop/Desktop.h"
#include "KTUI/Alert.h"
#include "app/core/Strings.h"
#include "app/core/URLHandler.h"
#include "app/flow/FlowControllerBase.h"
#include "app/screens/destination/CheckinListViewController.h"
#include "app/screens/destination/DestinationFullViewController.h"
#include "app/screens/destination/DestinationWebPageViewController.h"
#include "app/screens/destination/EditFavoriteViewController.h"
#include "app/screens/destination/EditRouteViewController.h"
#include "app/screens/destination/FavoriteDestinationsViewController.h"
#include "app/screens/destination/FrequentDestinationsViewController.h"
#include "app/screens/destination/ParkingSpotListViewController.h"
#include "app/screens/destination/PlacesListViewController.h"
#include "app/screens/destination/PublishCheckinViewController.h"
#include "app/screens/destination/RecentDestinationsViewController.h"
#include "app/screens/destination/SavedDestinationsViewController.h"
#include "app/screens/search/SimpleSearchResultsViewController.h"
#include "app/stores/DestinationManager.h"

void FlowControllerBase::openDestination(Destination* destination) {
    push<DestinationFullViewController>(destination);
}

void FlowControllerBase::openHomeLocation() {
    if (DestinationManager::get()->getHomeDestination()) {
        pushController(DestinationFullViewController::withHomeLocation(), Transition::Push);
    } else {
        openHomeSelection();
    }
}

void FlowControllerBase::openCurrentLocation() {
    pushController(DestinationFullViewController::withCurrentLocation(), Transition::Push);
}

void FlowControllerBase::openLatLonResult(const KTNav::GeoPoint& point) {
    pushController(DestinationFullViewController::withGeoPointSearch(point), Transition::Push);
}

void FlowControllerBase::openZipCodeResult(const std::string& postalCode) {
    pushController(DestinationFullViewController::withZipCodeSearch(postalCode), Transition::Push);
}

void FlowControllerBase::openContactAddress(KTNav::Address* address, const std::string& name) {
    pushController(DestinationFullViewController::withAddressSearch(*address, name), Transition::Push);
}

void FlowControllerBase::openDestinationURL(const std::string& url, const std::string& title,
                                            Destination* destination) {
    const auto page = std::make_shared<DestinationWebPageViewController>(url, title, destination);
    page->setUseSafari(false);
    pushController(page, Transition::Push);
}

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

void FlowControllerBase::openRecentDestinations() {
    push<RecentDestinationsViewController>();
}

void FlowControllerBase::openFrequentDestinations() {
    push<FrequentDestinationsViewController>();
}

void FlowControllerBase::openFavoriteDestinations() {
    push<FavoriteDestinationsViewController>();
}

void FlowControllerBase::openSavedDestinations() {
    push<SavedDestinationsViewController>();
}

void FlowControllerBase::openParkingSpotList() {
    push<ParkingSpotListViewController>();
}

void FlowControllerBase::openEditRoute() {
    push<EditRouteViewController>();
}

void FlowControllerBase::openCheckins() {
    push<CheckinListViewController>();
}

void FlowControllerBase::openSearchResultsPlaces() {
    const auto places = std::make_shared<PlacesListViewController>();
    pushPlacesList(SimpleSearchResultsViewController::withPlacesSearch(places), CheckinAction::At);
}

void FlowControllerBase::openSearchResultsPlacesWithDefaultAddress(const KTNav::Address& address,
                                                                   CheckinAction action) {
    const auto places = std::make_shared<PlacesListViewController>(address, action);
    pushPlacesList(SimpleSearchResultsViewController::withPlacesSearch(places), action);
}

void FlowControllerBase::openPublishCheckinWithAction(CheckinAction action, std::shared_ptr<Place> place) {
    push<PublishCheckinViewController>(action, std::move(place));
}

void FlowControllerBase::openPublishCheckinWithAction(CheckinAction action, const KTNav::Address& address) {
    openPublishCheckinWithAction(action, Place::at(address));
}

void FlowControllerBase::openEditFavorite(Destination* destination) {
    if (destination) {
        push<EditFavoriteViewController>(destination);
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
