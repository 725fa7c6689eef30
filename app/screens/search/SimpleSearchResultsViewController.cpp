#include "app/screens/search/SimpleSearchResultsViewController.h"

#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"

using List = SearchResultsListViewController;
using Screen = SimpleSearchResultsViewController;

Screen::SimpleSearchResultsViewController(const std::string& title, List::Ptr list)
    : ManagedViewController("SimpleSearchResults"), m_list(std::move(list)) {
    m_hideTopBarInPortraitMode = true;
    ViewController::setTitle(title);
}

Screen::Ptr Screen::withSearch(const std::string& title, List::Ptr list) {
    list->setAutoSelectFirst(!flow().isTablet());
    return std::make_shared<Screen>(title, std::move(list));
}

Screen::Ptr Screen::withAddressSearch(const KTNav::Address& address) {
    return withSearch(getString("Search_AddressResultsTitle"), List::withAddressSearch(address));
}

Screen::Ptr Screen::withCityNameSearch(const std::string& city) {
    return withSearch(city, List::withCityNameSearch(city));
}

Screen::Ptr Screen::withZipCodeSearch(const std::string& postalCode) {
    return withSearch(postalCode, List::withZipCodeSearch(postalCode));
}

Screen::Ptr Screen::withCategorySearch(KTNav::AddressCategory* category) {
    return withSearch(category->getTitle(), List::withCategorySearch(category));
}

Screen::Ptr Screen::withPlacesSearch(List::Ptr places) {
    const auto screen = std::make_shared<Screen>("Check In From", std::move(places));
    screen->m_wantsSplitScreenLayout = true;
    screen->setSpecialStateFlag(SPECIAL_STATE_CHECKIN);
    return screen;
}

void Screen::viewDidLoad() {
    ManagedViewController::viewDidLoad();
    const KTUI::ViewPtr& rows = m_list->view();
    m_listView->addSubview(rows);
    rows->setFrame(m_listView->bounds());
    rows->setAutoresizingMask(KTUI::FlexibleSize);
    m_list->startSearch();
}

void Screen::backAction() {
    m_list->backAction();
    ManagedViewController::backAction();
}
