#include "app/screens/destination/DestinationListViewController.h"

#include "KTCore/event/EventManager.h"
#include "KTNav/NavEvents.h"
#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/screens/base/NightLook.h"
#include "app/screens/destination/UserPosition.h"
#include "app/screens/search/ArrowHeading.h"
#include "app/screens/search/NameDistanceCell.h"
#include "app/stores/AppEvents.h"
#include "app/stores/DestinationManager.h"

using List = DestinationListViewController;

namespace {

struct Order {
    const char* titleKey;
    int (*compare)(const Destination::Ref& first, const Destination::Ref& second, long userPoint);
};

/// By Sort.
constexpr Order kOrders[] = {
    {"Destination_SortMostUsed", Destination::SortProc_MostUsed},
    {"Destination_SortName", Destination::SortProc_Name},
    {"Destination_SortProximity", Destination::SortProc_Distance},
    {"Destination_SortLastUsed", Destination::SortProc_MostRecent},
};

} // namespace

List::DestinationListViewController(std::string name, Sort firstSort)
    : ManagedViewController("DestinationListView"), m_name(std::move(name)), m_currentSort(firstSort) {
    setTitle(getString(m_name + "_Title"));
    bindAction("sortAction", &List::sortAction);
    m_locationAdapter.setDelegate(this);
}

void List::viewDidLoad() {
    ManagedViewController::viewDidLoad();
    m_emptyLabel->setText(getString(m_name + "_Empty"));
    m_emptyMessage->setText(getString(m_name + "_EmptyMessage"));
    NightLook::followWithEmptyList(*this, *m_tableView, {m_emptyLabel.get(), m_emptyMessage.get()});
    m_tableView->rowCount = [this] { return m_destinations.getCount(); };
    m_tableView->cellForRow = [this](int row) { return cellForRow(row); };
    m_tableView->onSelectRow = [this](int row) { openRow(row); };
    m_tableView->onDeleteRow = [this](int row) { deleteRow(row); };
    loadDestinations();
    subscribe({KTNav::EVENT_UNIT_SYSTEM_CHANGED, EVENT_DESTINATION_ADDED, EVENT_DESTINATION_REMOVED,
               EVENT_DESTINATION_CHANGED, KTNav::EVENT_GUIDANCE_BEGIN, KTNav::EVENT_GUIDANCE_END});
    chooseArrowHeadingMode(m_locationAdapter);
    m_locationAdapter.setEnableHeadingUpdates(true);
}

void List::viewDidAppear(bool animated) {
    m_tableView->flashScrollIndicators();
    ManagedViewController::viewDidAppear(animated);
}

void List::onEvent(int event, long param1, long param2) {
    ManagedViewController::onEvent(event, param1, param2);
    switch (event) {
    case EVENT_DESTINATION_ADDED:
    case EVENT_DESTINATION_CHANGED:
        loadDestinations();
        break;
    case EVENT_DESTINATION_REMOVED:
        m_destinations.remove(KTCore::fromParam<Destination>(param1));
        reloadRows();
        break;
    case KTNav::EVENT_GUIDANCE_BEGIN:
    case KTNav::EVENT_GUIDANCE_END:
        chooseArrowHeadingMode(m_locationAdapter);
        break;
    case KTNav::EVENT_UNIT_SYSTEM_CHANGED:
        reloadRows();
        break;
    default:
        break;
    }
}

void List::updateHeading(float radians) {
    for (const auto& cell : m_tableView->visibleCells<NameDistanceCell>()) {
        cell->setHeading(radians);
    }
}

void List::loadDestinations() {
    m_destinations = queryDestinations();
    setSort(m_currentSort);
}

void List::setSort(Sort sort) {
    m_currentSort = sort;
    const Order& order = kOrders[static_cast<size_t>(sort)];
    const KTNav::GeoPoint here = userPosition();
    m_sortButton->setTitle(getString(order.titleKey));
    m_destinations.sort(order.compare, KTCore::toParam(&here));
    reloadRows();
}

void List::sortAction() {
    playButtonSound();
    setSort(static_cast<Sort>((static_cast<size_t>(m_currentSort) + 1) % std::size(kOrders)));
}

void List::reloadRows() {
    m_emptyLabel->setHidden(!m_destinations.isEmpty());
    m_emptyMessage->setHidden(!m_destinations.isEmpty());
    m_tableView->reloadData();
}

std::shared_ptr<KTUI::TableCell> List::cellForRow(int row) {
    const auto cell = m_tableView->dequeue<NameDistanceCell>("DestinationCell");
    cell->setDestination(m_destinations[row]);
    cell->snapHeading(m_locationAdapter.getHeading());
    cell->setShowSecondLine(m_showSecondLine);
    return cell;
}

void List::openRow(int row) {
    playButtonSound();
    flow().openDestination(m_destinations[row]);
}

void List::deleteRow(int row) {
    const Destination::Ref destination = m_destinations[row];
    DestinationManager::get()->removeDestination(destination);
    DestinationManager::get()->saveState();
}
