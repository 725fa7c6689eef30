#include "app/tablet/SearchResultsViewController_ipad.h"

#include "KTNav/NavEvents.h"
#include "KTNav/address/AddressCategory.h"
#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/core/Strings.h"
#include "app/stores/AppEvents.h"
#include "app/stores/PrefsManager.h"

using namespace KTUI;
using KTNav::AddressCategory;
using KTNav::GeoPoint;
using List = SearchResultsListViewController;
using Screen = SearchResultsViewController_ipad;
using Tab = Screen::Tab;

namespace {

constexpr double kLayoutSeconds = 0.3;
constexpr float kTabY = 6;
constexpr float kTabHeight = 42;
constexpr float kTabCapWidth = 16;
constexpr Font kNarrowTabFont = Font::bold(12);
constexpr Font kWideTabFont = Font::bold(14);

constexpr std::pair<Tab, const char*> kTabActions[] = {{Tab::NearMe, "nearMeTabAction"},
                                                       {Tab::OnRoute, "onRouteTabAction"},
                                                       {Tab::NearDestination, "nearDestinationTabAction"},
                                                       {Tab::Elsewhere, "elsewhereTabAction"}};

bool isRouteTab(Tab tab) {
    return tab == Tab::OnRoute || tab == Tab::NearDestination;
}

GeoPoint getDestinationPoint(const GeoPoint& fallback) {
    const Destination* destination = app().guidanceLayer()->finalDestination();
    return destination ? destination->getPoint() : fallback;
}

void applyLayout(bool animated, const std::function<void()>& changes) {
    if (animated) {
        Animation::run({kLayoutSeconds}, changes);
    } else {
        changes();
    }
}

} // namespace

Screen::EntryBar::EntryBar(Owner* owner, const char* barName, const std::string& prefix)
    : view(owner, barName), field(owner, (prefix + "Text").c_str()),
      clearButton(owner, (prefix + "ClearButton").c_str()) {
    owner->bindAction(prefix + "ClearAction", [this] {
        playButtonSound();
        setText("");
        // The field is emptied to be typed in again, even after Return or a chosen row took its keys.
        field->becomeFirstResponder();
    });
}

void Screen::EntryBar::setText(const std::string& text) const {
    field->setText(text);
    updateClearButton();
}

void Screen::EntryBar::updateClearButton() const {
    clearButton->setHidden(field->text().empty());
}

Screen::Ptr Screen::withSearch(const std::string& text, const GeoPoint& center) {
    auto screen =
        std::make_shared<Screen>([&](const GeoPoint& point) { return List::withSearch(text, point); }, center);
    screen->setInitialText(text);
    screen->setTitle(text.empty() ? getString("Search_SearchTitle") : text);
    return screen;
}

Screen::Ptr Screen::withSearch(const std::string& text, AddressCategory* category, const GeoPoint& center) {
    auto screen = std::make_shared<Screen>(
        [&](const GeoPoint& point) { return List::withSearch(text, category, point); }, center);
    screen->setInitialText(text);
    screen->setTitle(std::string(category->getTitle()));
    screen->m_isAirportSearch = screen->title() == "Airports";
    return screen;
}

Screen::Ptr Screen::withCategory(AddressCategory* category, const GeoPoint& center) {
    auto screen = std::make_shared<Screen>(
        [&](const GeoPoint& point) { return List::withCategorySearch(category, point); }, center);
    screen->setTitle(std::string(category->getTitle()));
    return screen;
}

Screen::Ptr Screen::withWikiSearchAtCenter(const GeoPoint& center) {
    auto screen = std::make_shared<Screen>(&List::withWikiSearchAt, center);
    screen->setTitle(getString("Search_WikiTitle"));
    return screen;
}

Screen::SearchResultsViewController_ipad(const ListFactory& makeList, const GeoPoint& center)
    : ManagedViewController("SearchResultsView"), m_lists{makeList(center), makeList(center),
                                                          makeList(getDestinationPoint(center)), makeList(center)},
      m_locationString(PrefsManager::get(PrefStringName::SearchLocationString)) {
    m_wantsSplitScreenLayout = true;
    for (const auto& [tab, action] : kTabActions) {
        list(tab).setDelegate(this);
        list(tab).setCenterOnCurrentLocation(tab == Tab::NearMe || tab == Tab::OnRoute);
        bindAction(action, [this, chosen = tab] {
            playButtonSound();
            setTabState(chosen);
        });
    }
    list(Tab::Elsewhere).setLocation(m_locationString);
}

Screen::~SearchResultsViewController_ipad() {
    for (const List::Ptr& results : m_lists) {
        results->setDelegate(nullptr);
    }
}

void Screen::setInitialText(const std::string& text) {
    m_showSearchText = text.empty();
    if (!text.empty()) {
        m_searchString = text;
    }
}

void Screen::setDestinationListDelegate(const std::shared_ptr<DestinationListDelegate>& map) {
    for (const List::Ptr& results : m_lists) {
        results->setDestinationListDelegate(map);
    }
}

void Screen::viewDidLoad() {
    ManagedViewController::viewDidLoad();
    subscribe({KTNav::EVENT_ROUTE_CHANGED, KTNav::EVENT_GUIDANCE_END});
    setUpBar(m_searchBar, m_searchString.value_or(""), &Screen::commitSearchText);
    setUpBar(m_locationBar, m_locationString, &Screen::commitLocationText);
    layoutViews(false);
    setUpLists();
    setUpTabs();

    KTNav::Route* route = KTNav::GuidanceManager::getRoute();
    if (route) {
        list(Tab::OnRoute).setRoute(route);
    }
    layoutTabs(route != nullptr, false);
    forceTabState(Tab::NearMe);
    if (m_isAirportSearch) {
        m_searchBar.field->setPlaceholder("Enter Airport Identifier");
    }
}

void Screen::setUpBar(EntryBar& bar, const std::string& text, void (Screen::*commit)()) {
    bar.originalHeight = bar.view->height();
    bar.setText(text);
    bar.field->onChange = [&bar] { bar.updateClearButton(); };
    // Return commits the text. A keyboard on the screen goes away with the keys, so that it no longer covers the
    // results; where the keys are the machine's own, the field keeps them and the user types the next search at once.
    bar.field->onReturn = [this, &bar, commit] {
        if (KTUI::TextInput::isScreenKeyboardShown()) {
            bar.field->resignFirstResponder();
        }
        std::invoke(commit, this);
    };
}

void Screen::setUpLists() {
    for (const List::Ptr& results : m_lists) {
        const bool isElsewhere = results.get() == &list(Tab::Elsewhere);
        results->setNoResultsMessage(
            getString(isElsewhere ? "Search_ErrorNoResultsElsewhere" : "Search_ErrorNoResultsTabs"));
        m_listView->addSubview(results->view());
        results->view()->setFrame(m_listView->bounds());
        results->view()->setAutoresizingMask(FlexibleSize);
    }
}

void Screen::setUpTabs() {
    for (const auto& button : m_tabs) {
        button->setFont(kNarrowTabFont);
        button->titleLabel()->setLineBreak(LineBreak::WordWrap);
        button->setBackgroundImage(Image::named("tab_inactive.png"));
        button->setBackgroundImage(Image::named("tab_active.png"), Disabled);
        button->stretchBackgroundImages(kTabCapWidth);
    }
    tabButton(Tab::OnRoute).setTitle(getString("Search_TabOnRoute"));
    tabButton(Tab::NearDestination).setTitle(getString("Search_TabDestination"));
}

void Screen::viewWillAppear(bool animated) {
    layOutTabsAndBars(false);
    ManagedViewController::viewWillAppear(animated);
    for (const List::Ptr& results : m_lists) {
        results->viewWillAppear(animated);
    }
}

void Screen::viewDidAppear(bool animated) {
    layOutTabsAndBars(false);
    ManagedViewController::viewDidAppear(animated);
}

void Screen::viewDidDisappear(bool animated) {
    ManagedViewController::viewDidDisappear(animated);
    for (const List::Ptr& results : m_lists) {
        results->viewDidDisappear(animated);
    }
}

void Screen::onEvent(int event, long param1, long param2) {
    ManagedViewController::onEvent(event, param1, param2);
    if (event == KTNav::EVENT_ROUTE_CHANGED) {
        layoutTabs(true, false);
        if (!list(Tab::OnRoute).hasResults()) {
            list(Tab::OnRoute).setRoute(reinterpret_cast<KTNav::Route*>(param1));
        }
    } else if (event == KTNav::EVENT_GUIDANCE_END && !routeListsHaveResults()) {
        layoutTabs(false, false);
    } else if (event == EVENT_WILL_ANIMATE_ROTATION) {
        layOutTabsAndBars(true);
    }
}

bool Screen::routeListsHaveResults() const {
    return list(Tab::OnRoute).hasResults() || list(Tab::NearDestination).hasResults();
}

void Screen::layOutTabsAndBars(bool animated) {
    updateLayout();
    layoutViews(animated);
    layoutTabs(app().guidanceLayer()->currentRoute() || routeListsHaveResults(), animated);
}

void Screen::layoutTabs(bool showsRouteTabs, bool animated) {
    tabButton(Tab::NearMe).setTitle(getString(showsRouteTabs ? "Search_TabNearMe2" : "Search_TabNearMe"));
    tabButton(Tab::Elsewhere).setTitle(getString(showsRouteTabs ? "Search_TabElsewhere2" : "Search_TabElsewhere"));
    for (const Tab tab : {Tab::NearMe, Tab::Elsewhere}) {
        tabButton(tab).setFont(showsRouteTabs ? kNarrowTabFont : kWideTabFont);
    }

    const float tabWidth = std::trunc(m_adjustableTopBar->width() / (showsRouteTabs ? kTabCount : kTabCount / 2));
    applyLayout(animated, [&] {
        float x = 0;
        for (const auto& [tab, action] : kTabActions) {
            const bool isShown = showsRouteTabs || !isRouteTab(tab);
            tabButton(tab).setHidden(!isShown);
            tabButton(tab).setFrame({x, kTabY, isShown ? tabWidth : 0, kTabHeight});
            x += tabButton(tab).width();
        }
    });
    if (!showsRouteTabs && isRouteTab(m_tabState)) {
        setTabState(Tab::NearMe);
    }
}

void Screen::layoutViews(bool animated) {
    const Size room = m_adjustableContentBelowTopBar->size();
    const bool showsLocation = m_tabState == Tab::Elsewhere;
    const float searchHeight = m_showSearchText ? m_searchBar.originalHeight : 0;
    const float locationHeight = showsLocation ? m_locationBar.originalHeight : 0;
    const float listY = searchHeight + locationHeight;
    applyLayout(animated, [&] {
        m_searchBar.view->setFrame({0, 0, room.width, searchHeight});
        m_locationBar.view->setFrame({0, searchHeight, room.width, locationHeight});
        m_locationBar.view->setAlpha(showsLocation ? 1 : 0);
        m_listContainerView->setFrame({0, listY, room.width, room.height - listY});
    });
    m_searchBar.view->setHidden(!m_showSearchText);
}

void Screen::setTabState(Tab tab) {
    if (tab != m_tabState) {
        forceTabState(tab);
    }
}

void Screen::forceTabState(Tab tab) {
    m_tabState = tab;
    for (const auto& [each, action] : kTabActions) {
        list(each).view()->setHidden(each != tab);
        tabButton(each).setEnabled(each != tab);
    }
    list(tab).viewDidAppear(false);
    layoutViews(true);
    if (tab != Tab::Elsewhere && list(Tab::Elsewhere).hasResults()) {
        m_locationBar.setText(m_locationString);
    }

    adoptShownSearchText();
    if (needsSearchText()) {
        m_searchBar.field->becomeFirstResponder();
    } else if (tab == Tab::Elsewhere && m_locationString.empty()) {
        m_locationBar.field->becomeFirstResponder();
    } else {
        resignFields();
        list(tab).startSearch();
    }
}

void Screen::commitSearchText() {
    storeSearch(m_searchBar.field->text());
    if (m_tabState != Tab::Elsewhere) {
        list(m_tabState).startSearch();
    } else if (m_locationString.empty()) {
        m_locationBar.field->becomeFirstResponder();
    } else {
        searchElsewhere();
    }
}

void Screen::commitLocationText() {
    storeLocation(m_locationBar.field->text());
    adoptShownSearchText();
    if (needsSearchText()) {
        m_searchBar.field->becomeFirstResponder();
    } else {
        searchElsewhere();
    }
}

void Screen::adoptShownSearchText() {
    // A place or a tab is searched for what the search field reads, not for a text that was committed and then
    // cleared or typed over.
    const std::string shownText = m_searchBar.field->text();
    if (m_showSearchText && shownText != m_searchString.value_or("")) {
        storeSearch(shownText);
    }
}

void Screen::storeSearch(const std::string& text) {
    m_searchString = text;
    for (const List::Ptr& results : m_lists) {
        results->setSearch(text);
    }
}

void Screen::storeLocation(const std::string& placeName) {
    m_locationString = placeName;
    PrefsManager::set(PrefStringName::SearchLocationString, KTCore::String(m_locationString.c_str()));
    list(Tab::Elsewhere).setLocation(m_locationString);
}

void Screen::searchElsewhere() {
    list(Tab::Elsewhere).setAutoSelectFirst(true);
    list(Tab::Elsewhere).startSearch();
}

void Screen::updateLocationString(const std::string& placeName) {
    m_locationBar.setText(placeName);
    storeLocation(m_locationBar.field->text());
}

void Screen::listItemWasSelected() {
    resignFields();
    m_locationBar.setText(m_locationString);
    m_searchBar.setText(m_searchString.value_or(""));
}

void Screen::resignFields() {
    m_locationBar.field->resignFirstResponder();
    m_searchBar.field->resignFirstResponder();
}

void Screen::backAction() {
    ManagedViewController::backAction();
    resignFields();
}

void Screen::actionSheetShown() {
    for (const EntryBar* bar : {&m_locationBar, &m_searchBar}) {
        if (bar->field->isFirstResponder()) {
            m_activeTextField = bar->field;
            bar->field->resignFirstResponder();
        }
    }
}
