#pragma once

#include "KTUI/KTUI.h"
#include "app/core/LocationAdapter.h"
#include "app/screens/base/ManagedViewController.h"
#include "app/stores/Destination.h"

/// The base of the lists of stored destinations. The user sorts the list, opens a destination, or deletes it from the
/// whole store with a swipe. The list follows the store's changes.
class DestinationListViewController : public ManagedViewController, public LocationAdapterDelegate {
public:
    /// In the order of the sort button.
    enum class Sort { MostUsed = 0, Name = 1, Proximity = 2, LastUsed = 3 };

    void setSort(Sort sort);

    void viewDidAppear(bool animated) override;
    void onEvent(int event, long param1, long param2) override;
    void updateHeading(float radians) override;

protected:
    /// The texts are the keys NAME_Title, NAME_Empty and NAME_EmptyMessage.
    DestinationListViewController(std::string name, Sort firstSort);

    void viewDidLoad() override;
    virtual DestinationList queryDestinations() const = 0;

    KTUI::Outlet<KTUI::TableView> m_tableView{this, "tableView"};
    bool m_showSecondLine = false;

private:
    void loadDestinations();
    void reloadRows();
    void sortAction();
    std::shared_ptr<KTUI::TableCell> cellForRow(int row);
    void openRow(int row);
    void deleteRow(int row);

    KTUI::Outlet<KTUI::Label> m_emptyLabel{this, "emptyLabel"};
    KTUI::Outlet<KTUI::Label> m_emptyMessage{this, "emptyMessage"};
    KTUI::Outlet<KTUI::Button> m_sortButton{this, "sortButton"};
    std::string m_name;
    Sort m_currentSort;
    /// One for each row.
    DestinationList m_destinations;
    LocationAdapter m_locationAdapter;
};
