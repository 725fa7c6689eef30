#include "KTNav/address/AddressManager.h"
#include "KTNav/location/LocationManager.h"
#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/core/UsageEvents.h"
#include "app/phone/FlowController.h"
#include "app/phone/search/SearchResultsViewController.h"
#include "app/screens/search/SearchCategoryViewController.h"

using KTNav::AddressCategory;
using KTNav::AddressManager;
using List = SearchResultsListViewController;
using Provider = KTNav::Context::Type;

namespace {

KTNav::GeoPoint sensorPoint() {
    return KTNav::LocationManager::getPoint(KTNav::Location::Type::Sensor);
}

} // namespace

void FlowController::openSearch() {
    openSearchResults({}, sensorPoint());
}

void FlowController::openSearchResults(const std::string& text, const KTNav::GeoPoint& center) {
    withdrawWaypointChoice();
    AddressManager::setSearchContext(Provider::Bing);
    push<SearchResultsViewController>(getString("Search_SearchTitle"), List::withSearch(text, center), text);
}

void FlowController::openSearchResults(const std::string& text, AddressCategory* category) {
    // A change of provider drops its categories.
    const KTCore::ObjectRef<AddressCategory> held = category;
    AddressManager::setSearchContext(Provider::Bing);
    push<SearchResultsViewController>(held->getTitle(), List::withSearch(text, held, sensorPoint()), text);
}

void FlowController::openWikiSearch() {
    AddressManager::setSearchContext(Provider::GenericSearch);
    push<SearchResultsViewController>(getString("Search_WikiTitle"), List::withWikiSearchAt(sensorPoint()));
}

void FlowController::openSearchCategory(AddressCategory* category) {
    if (!category->getSubCategories().isEmpty()) {
        push<SearchCategoryViewController>(category);
    } else if (category->isUserStringReq()) {
        openSearchResults({}, category);
    } else {
        push<SearchResultsViewController>(category->getTitle(), List::withCategorySearch(category));
    }
}

void FlowController::openAddressSearch() {
    app().logEvent(USAGE_EVENT_ADDRESS);
    FlowControllerBase::openAddressSearch();
}

void FlowController::openAddressResults(const KTNav::Address& address) {
    app().logEvent(USAGE_EVENT_ADDR_RESULTS);
    FlowControllerBase::openAddressResults(address);
}
