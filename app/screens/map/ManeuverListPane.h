#pragma once

#include "KTNav/route/Route.h"
#include "KTUI/Outlet.h"
#include "KTUI/TableView.h"

/// Every maneuver of the route, in the order that the user prefers, with the current one selected. In manual guidance
/// a tap chooses a maneuver, as the arrows and Return do once Tab reaches the list; otherwise the list goes back to the
/// current one.
class ManeuverListPane : public KTUI::View {
public:
    ManeuverListPane();

    /// Null empties the list.
    void setRoute(KTNav::Route* route);
    /// A maneuver that the route does not have gets no selection.
    void setCurrentManeuver(KTNav::Maneuver* maneuver);
    /// Fills the rows again and keeps the selection.
    void reload();
    /// Hints that the list scrolls, and brings the current maneuver into sight.
    void didAppear();
    void setSeparatorColor(KTUI::Color color) { m_table->setSeparatorColor(color); }
    /// Dark rows with light text, which do not dazzle at night.
    void setNight(bool night);

    /// The larger type of a car's display, where the list shows only whole rows when it comes to rest on the current
    /// maneuver.
    void setExternal(bool external);
    /// A list that shares its column with other panes reads as one panel of its own: the room beneath its rows keeps
    /// their colour at night, as it does by day. A list that is a page of its own stands on the dark ground at night.
    void setPanel(bool panel);
    KTUI::TableView& table() const { return *m_table; }

    void layoutSubviews() override;

private:
    int rowCount() const;
    /// From a row to the index of its maneuver, and the other way round.
    int inListOrder(int position) const;
    std::shared_ptr<KTUI::TableCell> cellForRow(int row);
    bool shouldSelectRow();
    void didSelectRow(int row) const;
    void selectCurrentManeuver(bool animated);
    void showBackground();
    void fitWholeRows();
    /// The offset that brings the row near the middle with no row cut at either edge.
    KTUI::Point wholeRowsAround(int row) const;
    void scheduleSelection();

    KTUI::Outlet<KTUI::TableView> m_table{this, "table"};
    KTCore::ObjectRef<KTNav::Route> m_route;
    KTCore::ObjectRef<KTNav::Maneuver> m_currentManeuver;
    KTUI::Timer m_selectionTimer{this};
    KTUI::Color m_dayBackground;
    bool m_external = false;
    bool m_panel = false;
    bool m_night = false;
};
