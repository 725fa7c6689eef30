#pragma once

#include "KTUI/KTUI.h"
#include "app/screens/base/ManagedViewController.h"
#include "app/stores/Destination.h"

/// Lists the stops that lie ahead when its view loads, and has the route calculated again without those that the user
/// marks. The marks are the destinations' own, so that the tablet's map of the stops shares them.
class EditRouteViewController : public ManagedViewController {
public:
    EditRouteViewController();

    void viewDidAppear(bool animated) override;
    void updateLayout() override;
    /// Clears the marks.
    void backAction() override;
    void onEvent(int event, long param1, long param2) override;

protected:
    void viewDidLoad() override;

private:
    void deleteAction();
    void clearMarks();

    KTUI::Outlet<KTUI::TableView> m_tableView{this, "tableView"};
    KTUI::Outlet<KTUI::Button> m_deleteButton{this, "deleteButton"};
    /// One for each row.
    DestinationList m_stops;
};
