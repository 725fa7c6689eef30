#pragma once

#include "app/core/ScreenOpeners.h"
#include "app/screens/base/ManagedViewController.h"
#include "app/screens/search/SearchResultsListViewController.h"

/// A screen that shows one list of results and nothing else. The search starts when its view loads.
class SimpleSearchResultsViewController : public ManagedViewController {
public:
    using Ptr = std::shared_ptr<SimpleSearchResultsViewController>;

    SimpleSearchResultsViewController(const std::string& title, SearchResultsListViewController::Ptr list);

    // On the tablet, where selecting a result opens it, these select only a lone one.
    static Ptr withAddressSearch(const KTNav::Address& address);
    static Ptr withCityNameSearch(const std::string& city);
    static Ptr withZipCodeSearch(const std::string& postalCode);
    static Ptr withCategorySearch(KTNav::AddressCategory* category);
    /// The start of a check-in, as a left pane. Give it a PlacesListViewController.
    static Ptr withPlacesSearch(SearchResultsListViewController::Ptr places);

    const SearchResultsListViewController::Ptr& list() const { return m_list; }

    void backAction() override;
    void viewWillAppear(bool animated) override { m_list->viewWillAppear(animated); }
    void viewDidAppear(bool animated) override { m_list->viewDidAppear(animated); }
    void viewWillDisappear(bool animated) override { m_list->viewWillDisappear(animated); }
    void viewDidDisappear(bool animated) override { m_list->viewDidDisappear(animated); }

protected:
    void viewDidLoad() override;

private:
    static Ptr withSearch(const std::string& title, SearchResultsListViewController::Ptr list);

    KTUI::Outlet<KTUI::View> m_listView{this, "listView"};
    SearchResultsListViewController::Ptr m_list;
};
