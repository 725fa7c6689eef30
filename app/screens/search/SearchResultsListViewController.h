#pragma once

#include "KTUI/Outlet.h"
#include "KTUI/Spinner.h"
#include "KTUI/TableView.h"
#include "KTUI/ViewController.h"
#include "app/core/LocationAdapter.h"
#include "app/screens/search/DestinationListDelegate.h"
#include "app/screens/search/SearchQuery.h"
#include "app/screens/search/SearchRequests.h"
#include "app/screens/search/SearchResultsListViewControllerDelegate.h"
#include "app/stores/Destination.h"

/// The list that every search goes through. It fetches results a page at a time, says itself when there are none, keeps
/// a map of them up to date, and hands the chosen one to the flow controller.
///
/// A screen embeds its view and passes the appearance callbacks on. While that view is hidden the list leaves the map
/// to others. Nothing is fetched before startSearch(), and destroying the list cancels what is pending.
class SearchResultsListViewController : public KTUI::ViewController, public LocationAdapterDelegate {
public:
    using Ptr = std::shared_ptr<SearchResultsListViewController>;

    explicit SearchResultsListViewController(SearchQuery query);
    ~SearchResultsListViewController() override;

    /// The text may be empty, until setSearch().
    static Ptr withSearch(const std::string& text, const KTNav::GeoPoint& center);
    static Ptr withSearch(const std::string& text, KTNav::AddressCategory* category, const KTNav::GeoPoint& center);
    static Ptr withCategorySearch(KTNav::AddressCategory* category, const KTNav::GeoPoint& center);
    /// Around the receiver's position.
    static Ptr withCategorySearch(KTNav::AddressCategory* category);
    static Ptr withAddressSearch(const KTNav::Address& address);
    static Ptr withCityNameSearch(const std::string& city);
    static Ptr withZipCodeSearch(const std::string& postalCode);
    static Ptr withWikiSearchAt(const KTNav::GeoPoint& center);

    // Each of these drops the results and what is pending, and starts nothing.
    void setSearch(const std::string& text);
    /// Searches near the place of that name; when there are several, the user picks one. An empty name is ignored.
    void setLocation(const std::string& placeName);
    void setRoute(KTNav::Route* route);

    /// Fetches the first page, if there is something to search for; with results held, selects the first instead.
    virtual void startSearch();
    /// Fetches the next page.
    void continueSearch();
    bool hasResults() const { return !m_results.isEmpty(); }
    const DestinationList& results() const { return m_results; }
    /// The last answer left the list empty, or the user has yet to pick the place to search near.
    bool errorMode() const { return m_errorMode; }
    /// Hands all results, the selection and the error to the map.
    void populateDelegate();
    void updateError();
    /// The embedding screen is going back.
    virtual void backAction() {}

    /// The delegate is not held: it must outlive the list, or be replaced.
    void setDelegate(SearchResultsListViewControllerDelegate* delegate) { m_delegate = delegate; }
    const std::shared_ptr<DestinationListDelegate>& destinationListDelegate() const { return m_map; }
    void setDestinationListDelegate(std::shared_ptr<DestinationListDelegate> map) { m_map = std::move(map); }
    const std::string& noResultsMessage() const { return m_noResultsMessage; }
    void setNoResultsMessage(const std::string& message) { m_noResultsMessage = message; }
    /// Whether the first result is selected when it arrives, once. A lone result always is.
    bool autoSelectFirst() const { return m_autoSelectFirst; }
    void setAutoSelectFirst(bool select) { m_autoSelectFirst = select; }
    /// Whether the map is to show the user's position together with the results.
    bool centerOnCurrentLocation() const { return m_centerOnCurrentLocation; }
    void setCenterOnCurrentLocation(bool center) { m_centerOnCurrentLocation = center; }
    /// For a view one row high: the table pages, and the row that it rests on is selected.
    bool singleCellMode() const { return m_singleCellMode; }
    void setSingleCellMode(bool single);
    /// True gives the rows an article's picture.
    virtual bool useWikiCells() const { return false; }

    void selectCurrentlySelectedDestination();
    void selectCurrentlyVisibleDestination();

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void onEvent(int event, long param1, long param2) override;
    void updateHeading(float radians) override;

protected:
    void viewDidLoad() override;
    virtual void didSelectRow(int row);
    /// Each ends an answer and tells the delegate. The second shows why the list is empty, by the result code.
    void reportResults();
    void reportNoResults(int result);

    KTUI::Outlet<KTUI::TableView> m_tableView{this, "tableView"};
    /// Covers the table while a first page loads.
    KTUI::Outlet<KTUI::View> m_activityView{this, "activityView"};
    KTUI::Outlet<KTUI::Spinner> m_activitySpinner{this, "activitySpinner"};
    KTUI::Outlet<KTUI::Label> m_activityLabel{this, "activityLabel"};
    KTUI::Outlet<KTUI::Label> m_emptyLabel{this, "emptyLabel"};
    SearchQuery m_query;
    /// One for each row.
    DestinationList m_results;
    SearchResultsListViewControllerDelegate* m_delegate = nullptr;
    std::shared_ptr<DestinationListDelegate> m_map;
    bool m_allowMore = true;
    bool m_errorMode = false;

private:
    /// The cover of a loading list is dark at night, as the list is.
    void dressActivityForTheNight();
    void reset();
    bool isResolvingPlace() const { return m_query.nearType == SearchNearType::PlaceName; }
    void searchNear(Destination::Ref place);

    void onAddressResults(int result, const KTNav::AddressResults& answer);
    void addResults(const KTNav::AddressResults& answer);
    bool isWanted(const KTNav::Address& address) const;
    void showResults();
    void endPaging();
    /// Sends the request that an answer calls for, if any.
    void followUp();
    /// Leaves the map with no places and no error.
    void clearDelegate();
    void showResultsOnMap();

    int rowCount() const;
    std::shared_ptr<KTUI::TableCell> cellForRow(int row);
    /// The selected destination stays marked.
    void reloadRows();
    int rowOfSelectedDestination() const;
    void chooseResult(Destination::Ref result);
    void scrollingDidEnd();
    void updateCellHeight();

    std::string m_noResultsMessage;
    bool m_autoSelectFirst = true;
    bool m_centerOnCurrentLocation = false;
    bool m_singleCellMode = false;
    LocationAdapter m_locationAdapter;
    SearchRequests m_requests;
};
