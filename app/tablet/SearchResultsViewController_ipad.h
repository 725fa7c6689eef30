#pragma once

#include "KTUI/TextField.h"
#include "app/screens/base/ManagedViewController.h"
#include "app/screens/search/SearchResultsListViewController.h"

#include <array>
#include <optional>

/// The left pane of a search on the tablet. It runs one search in up to four places, a tab and a list for each: near
/// the user, along the route, near the destination, and around a place that the user names. The lists share the map
/// given to setDestinationListDelegate().
class SearchResultsViewController_ipad : public ManagedViewController, private SearchResultsListViewControllerDelegate {
public:
    using Ptr = std::shared_ptr<SearchResultsViewController_ipad>;
    using ListFactory = std::function<SearchResultsListViewController::Ptr(const KTNav::GeoPoint& center)>;
    enum class Tab { NearMe, OnRoute, NearDestination, Elsewhere };

    /// With an empty text, the screen has a search field and waits for the user to fill it.
    static Ptr withSearch(const std::string& text, const KTNav::GeoPoint& center);
    static Ptr withSearch(const std::string& text, KTNav::AddressCategory* category, const KTNav::GeoPoint& center);
    static Ptr withCategory(KTNav::AddressCategory* category, const KTNav::GeoPoint& center);
    static Ptr withWikiSearchAtCenter(const KTNav::GeoPoint& center);

    /// For the functions above.
    SearchResultsViewController_ipad(const ListFactory& makeList, const KTNav::GeoPoint& center);
    ~SearchResultsViewController_ipad() override;

    void setDestinationListDelegate(const std::shared_ptr<DestinationListDelegate>& map);

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void onEvent(int event, long param1, long param2) override;
    void backAction() override;
    void actionSheetShown() override;

protected:
    void viewDidLoad() override;

private:
    static constexpr size_t kTabCount = 4;

    /// A text field and its clear button, in a bar that can fold away.
    struct EntryBar {
        EntryBar(KTUI::Owner* owner, const char* barName, const std::string& prefix);
        void setText(const std::string& text) const;
        void updateClearButton() const;

        KTUI::Outlet<KTUI::View> view;
        KTUI::Outlet<KTUI::TextField> field;
        KTUI::Outlet<KTUI::Button> clearButton;
        float originalHeight = 0;
    };

    void listItemWasSelected() override;
    void listWillBeginDragging() override { resignFields(); }
    void searchCompletedNotification(bool /*hasResults*/) override {}
    void updateLocationString(const std::string& placeName) override;

    SearchResultsListViewController& list(Tab tab) const { return *m_lists[static_cast<size_t>(tab)]; }
    KTUI::Button& tabButton(Tab tab) const { return *m_tabs[static_cast<size_t>(tab)]; }
    void setInitialText(const std::string& text);
    /// A free-text search has nothing to look for until a text is committed; an emptied field gives none.
    bool needsSearchText() const { return m_showSearchText && m_searchString.value_or("").empty(); }
    bool routeListsHaveResults() const;

    void setUpLists();
    void setUpBar(EntryBar& bar, const std::string& text, void (SearchResultsViewController_ipad::*commit)());
    void setUpTabs();

    void layOutTabsAndBars(bool animated);
    void layoutTabs(bool showsRouteTabs, bool animated);
    void layoutViews(bool animated);

    void setTabState(Tab tab);
    void forceTabState(Tab tab);
    void commitSearchText();
    void commitLocationText();
    void adoptShownSearchText();
    void storeSearch(const std::string& text);
    void storeLocation(const std::string& placeName);
    void searchElsewhere();
    void resignFields();

    KTUI::Outlet<KTUI::View> m_listView{this, "listView"};
    KTUI::Outlet<KTUI::View> m_listContainerView{this, "listContainerView"};
    EntryBar m_searchBar{this, "searchBarView", "search"};
    EntryBar m_locationBar{this, "locationBarView", "elsewhere"};
    // Both in the order of Tab.
    std::array<KTUI::Outlet<KTUI::Button>, kTabCount> m_tabs{
        {{this, "nearMeTab"}, {this, "onRouteTab"}, {this, "nearDestinationTab"}, {this, "elsewhereTab"}}};
    std::array<SearchResultsListViewController::Ptr, kTabCount> m_lists;

    Tab m_tabState = Tab::NearMe;
    /// What was last committed in the two fields.
    std::optional<std::string> m_searchString;
    std::string m_locationString;
    bool m_showSearchText = false;
    bool m_isAirportSearch = false;
};
