#include "KTNav/address/AddressManager.h"
#include "app/screens/destination/DestinationFullViewController.h"
#include "app/screens/destination/UserPosition.h"
#include "app/screens/search/AddressBookViewController.h"
#include "app/screens/search/AddressViewController.h"
#include "app/screens/search/SearchCategoryViewController.h"
#include "app/screens/search/SelectOriginViewController.h"
#include "app/screens/search/SimpleSearchResultsViewController.h"
#include "app/tablet/AddressMenuViewController.h"
#include "app/tablet/FlowController_ipad.h"
#include "app/tablet/SearchResultsViewController_ipad.h"
#include "app/tablet/maps/ResultsMapViewController_ipad.h"

#include <string_view>

using KTNav::AddressCategory;
using KTNav::AddressManager;
using Provider = KTNav::Context::Type;
using DestinationScreen = DestinationFullViewController;

namespace {

constexpr int kFoodRow = 1;

ScreenPtr createAddressForm() {
    const auto form = std::make_shared<AddressViewController>();
    form->disableBackButton();
    return form;
}

} // namespace

void FlowController_ipad::pushSearchResults(const std::shared_ptr<SearchResultsViewController_ipad>& list) {
    const auto map = std::make_shared<ResultsMapViewController_ipad>();
    list->setDestinationListDelegate(map);
    pushLeftController(list, map);
}

void FlowController_ipad::openSearch() {
    openSearchResults({}, userPosition());
}

void FlowController_ipad::openSearchResults(const std::string& text, const KTNav::GeoPoint& center) {
    withdrawWaypointChoice();
    AddressManager::setSearchContext(Provider::Bing);
    pushSearchResults(SearchResultsViewController_ipad::withSearch(text, center));
}

void FlowController_ipad::openSearchResults(const std::string& text, AddressCategory* category) {
    // A change of provider drops its categories.
    const KTCore::ObjectRef<AddressCategory> held = category;
    AddressManager::setSearchContext(Provider::Bing);
    pushSearchResults(SearchResultsViewController_ipad::withSearch(text, held, userPosition()));
}

void FlowController_ipad::openWikiSearch() {
    AddressManager::setSearchContext(Provider::GenericSearch);
    pushSearchResults(SearchResultsViewController_ipad::withWikiSearchAtCenter(userPosition()));
}

void FlowController_ipad::openSearchCategory(AddressCategory* category) {
    constexpr const char* kRootId = SearchCategoryViewController::kRootId;
    const std::string_view identifier = category->getId();
    if (category->getSubCategories().isEmpty() && category->isUserStringReq()) {
        openSearchResults({}, category);
    } else if (category->getSubCategories().isEmpty()) {
        pushSearchResults(SearchResultsViewController_ipad::withCategory(category, userPosition()));
    } else if (identifier == kRootId) {
        pushCategoryPair(category, kFirstRow,
                         std::make_shared<SearchCategoryViewController>(category->getSubCategories().first()));
    } else if (identifier == "FOOD" && !activeAs<SearchCategoryViewController>()) {
        const auto food = std::make_shared<SearchCategoryViewController>(category);
        food->setShowBackButton(false);
        pushCategoryPair(AddressManager::findCategory(kRootId), kFoodRow, food);
    } else {
        push<SearchCategoryViewController>(category);
    }
}

void FlowController_ipad::pushCategoryPair(AddressCategory* root, int row,
                                           const std::shared_ptr<SearchCategoryViewController>& level) {
    const auto left = std::make_shared<SearchCategoryViewController>(root);
    left->setShowBackButton(false);
    left->setListItemToSelect(row);
    level->setWantsTitleBarShadow(true);
    pushLeftController(left, level);
}

void FlowController_ipad::openAddressMenu() {
    const auto menu = std::make_shared<AddressMenuViewController>();
    menu->setListItemToSelect(kFirstRow);
    pushLeftController(menu, createAddressForm());
}

void FlowController_ipad::openAddressSearch() {
    pushController(createAddressForm(), Transition::Push);
}

void FlowController_ipad::openAddressBook() {
    const auto menu = std::make_shared<AddressBookViewController>();
    pushWithoutAnimation(menu);
    menu->setListItemToSelect(kFirstRow);
    menu->setPopOnResume(true);
    openHomeLocation();
}

void FlowController_ipad::openHomeSelection() {
    const bool standsBesideMenu = m_activeController->splitScreenAncestor() || m_stacks.top()->wantsSplitScreenLayout();
    if (standsBesideMenu) {
        FlowControllerBase::openHomeSelection();
    } else {
        selectGoTo();
    }
}

void FlowController_ipad::openOriginSelection() {
    pushLeftController(std::make_shared<SelectOriginViewController>(), DestinationScreen::withCurrentLocation());
}

void FlowController_ipad::selectDestination(Destination* destination) {
    if (destination && activeAs<SimpleSearchResultsViewController>()) {
        openDestination(destination);
    }
    setSelectedDestination(destination);
}
