#pragma once

#include "app/screens/base/ManagedViewController.h"
#include "app/screens/search/ClearableField.h"
#include "app/screens/search/SearchResultsListViewController.h"

#include <optional>

class ResultsMapViewController;

/// A list of results beside their map. Expanded, the map takes the screen, above a single row that pages through them.
class SearchResultsViewController : public ManagedViewController, private SearchResultsListViewControllerDelegate {
public:
    /// With a text, the screen has a search field that holds it; with an empty one it waits for the user to type.
    SearchResultsViewController(const std::string& title, SearchResultsListViewController::Ptr list,
                                std::optional<std::string> text = {});
    ~SearchResultsViewController() override;

    const SearchResultsListViewController::Ptr& list() const { return m_list; }
    const std::shared_ptr<ResultsMapViewController>& resultsMap() const { return m_map; }

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void setExpanded(bool expanded) override;
    void updateLayout() override;

protected:
    void viewDidLoad() override;

private:
    void listItemWasSelected() override { dismissKeyboard(); }
    void listWillBeginDragging() override { dismissKeyboard(); }
    void searchCompletedNotification(bool /*hasResults*/) override {}
    void updateLocationString(const std::string& /*placeName*/) override {}

    bool waitsForText() const { return m_text && m_text->empty(); }
    void searchAction();
    void searchClearAction();

    KTUI::Outlet<KTUI::View> m_searchBox{this, "searchBox"};
    ClearableField m_searchText{this, "searchText", "searchClearButton"};
    SearchResultsListViewController::Ptr m_list;
    std::shared_ptr<ResultsMapViewController> m_map;
    /// What was last searched for; nothing on a screen without the field.
    std::optional<std::string> m_text;
    bool m_hasAppeared = false;
};
