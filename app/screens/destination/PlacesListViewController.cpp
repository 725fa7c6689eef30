#include "app/screens/destination/PlacesListViewController.h"

#include "KTCore/Errors.h"
#include "KTCore/event/EventManager.h"
#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/core/Utilities.h"
#include "app/screens/destination/UserPosition.h"
#include "app/screens/search/SearchFailureText.h"
#include "app/services/social/FacebookLayer.h"
#include "app/stores/AppEvents.h"

using List = PlacesListViewController;

namespace {

constexpr int kSearchRadiusMetres = 1000;

} // namespace

List::PlacesListViewController(const KTNav::GeoPoint& center, CheckinAction action)
    : SearchResultsListViewController({.type = SearchType::Places, .nearThisPoint = center}), m_action(action),
      m_logInOffer(this, [this] { setTitle(getString("Search_FacebookLoading")); }) {
    m_allowMore = false;
    subscribe({EVENT_FACEBOOK_LOGIN, EVENT_FACEBOOK_LOGIN_FAILED, EVENT_FACEBOOK_REQUEST_FAILED});
}

List::PlacesListViewController() : PlacesListViewController(userPosition(), CheckinAction::At) {}

List::PlacesListViewController(const KTNav::Address& defaultAddress, CheckinAction action)
    : PlacesListViewController(defaultAddress.getPoint(), action) {
    m_defaultPlace = Place::at(defaultAddress);
}

void List::startSearch() {
    // Loading the view fills the outlets.
    view();
    m_activityView->setHidden(false);
    m_emptyLabel->setHidden(true);
    FacebookLayer& facebook = *app().facebookLayer();
    if (facebook.validSession()) {
        m_searching = true;
        facebook.requestPlaceSearchAroundPoint(m_query.nearThisPoint, kSearchRadiusMetres, this);
    } else {
        m_logInOffer.present();
    }
}

void List::viewWillAppear(bool animated) {
    SearchResultsListViewController::viewWillAppear(animated);
    if (m_logInOffer.shouldStartOver()) {
        startSearch();
    }
}

void List::backAction() {
    app().facebookLayer()->cancelRequests(this);
}

void List::onEvent(int event, long param1, long param2) {
    SearchResultsListViewController::onEvent(event, param1, param2);
    if (event == EVENT_FACEBOOK_LOGIN && m_logInOffer.waitingForAuthorization()) {
        m_logInOffer.logInDidSucceed();
        startSearch();
    } else if (event == EVENT_FACEBOOK_LOGIN_FAILED) {
        m_logInOffer.logInDidFail(param1 != 0);
    } else if (event == EVENT_FACEBOOK_REQUEST_FAILED && param1 == FACEBOOK_REQUEST_PLACES && m_searching) {
        onSearchFailed(KTCore::fromParam<const FacebookError>(param2));
    }
}

void List::receivePlaces(const PlaceList& places) {
    m_searching = false;
    m_activityView->setHidden(true);
    m_places = places;
    if (m_defaultPlace) {
        m_places.insert(m_places.begin(), m_defaultPlace);
    }
    m_results.clear();
    for (const std::shared_ptr<Place>& place : m_places) {
        m_results.add(KTCore::makeRef<Destination>(*place->address));
    }
    m_tableView->reloadData();
    m_tableView->flashScrollIndicators();
    openFirstPlace();

    if (!view()->isHidden()) {
        populateDelegate();
    }
    KTUI::send(m_map, &DestinationListDelegate::searchComplete);
    if (hasResults()) {
        reportResults();
    } else {
        reportNoResults(KTCore::ERROR_NONE);
    }
}

void List::openFirstPlace() {
    const bool isWanted = m_defaultPlace || autoSelectFirst() || m_places.size() == 1;
    if (flow().isTablet() && !m_places.empty() && isWanted) {
        setAutoSelectFirst(false);
        flow().openPublishCheckinWithAction(m_action, m_places.front());
        m_tableView->selectRow(0);
    }
}

void List::onSearchFailed(const FacebookError* error) {
    const std::string message =
        searchFailureText(error ? error->code : KTCore::ERROR_FAILED, getString("Checkins_ErrorPlaces"));
    receivePlaces({});
    if (hasResults()) {
        Utilities::showSimpleAlertWithMessage(message);
    } else {
        m_emptyLabel->setText(message);
    }
}

void List::didSelectRow(int row) {
    if (row >= 0 && row < std::ssize(m_places)) {
        playButtonSound();
        flow().openPublishCheckinWithAction(m_action, m_places[row]);
    }
    KTUI::send(m_delegate, &SearchResultsListViewControllerDelegate::listItemWasSelected);
}
