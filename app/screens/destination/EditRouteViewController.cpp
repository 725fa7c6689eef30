#include "app/screens/destination/EditRouteViewController.h"

#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/screens/destination/StopCell.h"
#include "app/stores/AppEvents.h"

EditRouteViewController::EditRouteViewController() : ManagedViewController("EditRouteView") {
    m_wantsSplitScreenLayout = true;
    m_usesBlueNextButton = true;
    m_hideTopBarInPortraitMode = flow().isTablet();
    setTitle("Delete Stops");
    setNextButtonText("Delete Selected");
    bindAction("deleteAction", &EditRouteViewController::deleteAction);
}

void EditRouteViewController::viewDidLoad() {
    ManagedViewController::viewDidLoad();
    subscribe({EVENT_ROUTE_STOPS_EDITED});
    m_stops = app().guidanceLayer()->copyRemainingDestinationsList();
    m_tableView->rowCount = [this] { return m_stops.getCount(); };
    m_tableView->cellForRow = [this](int row) {
        const auto cell = m_tableView->dequeue<StopCell>("StopCell");
        cell->setDestination(m_stops[row]);
        return cell;
    };
}

void EditRouteViewController::viewDidAppear(bool animated) {
    m_tableView->flashScrollIndicators();
    ManagedViewController::viewDidAppear(animated);
}

void EditRouteViewController::updateLayout() {
    ManagedViewController::updateLayout();
    m_deleteButton->setEnabled(std::ranges::any_of(m_stops, [](const auto& stop) { return stop->deleteMark; }));
}

void EditRouteViewController::onEvent(int event, long param1, long param2) {
    ManagedViewController::onEvent(event, param1, param2);
    if (event == EVENT_ROUTE_STOPS_EDITED) {
        updateLayout();
        m_tableView->reloadData();
    }
}

void EditRouteViewController::deleteAction() {
    playButtonSound();
    DestinationList kept;
    for (const Destination::Ref& stop : m_stops) {
        if (!stop->deleteMark) {
            kept.add(stop);
        }
    }
    clearMarks();
    m_stops = kept;
    flow().back();
    app().guidanceLayer()->rerouteWithReducedDestList(kept);
}

void EditRouteViewController::backAction() {
    clearMarks();
    ManagedViewController::backAction();
}

void EditRouteViewController::clearMarks() {
    for (const Destination::Ref& stop : m_stops) {
        stop->deleteMark = false;
    }
}
