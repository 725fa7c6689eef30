#include "app/screens/destination/CheckinListViewController.h"

#include "KTNav/NavEvents.h"
#include "KTNetwork/NetworkManager.h"
#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/core/Utilities.h"
#include "app/screens/base/NightLook.h"
#include "app/screens/destination/CheckinCell.h"
#include "app/screens/search/ArrowHeading.h"
#include "app/services/social/FacebookLayer.h"
#include "app/stores/AppEvents.h"
#include "app/stores/DestinationManager.h"

using KTNetwork::NetworkManager;
using List = CheckinListViewController;

namespace {

struct Order {
    const char* titleKey;
    int (Checkin::*compare)(const Checkin& other) const;
};

/// By Sort.
constexpr Order kOrders[] = {
    {"Checkin_SortName", &Checkin::nameCompare},
    {"Checkin_SortProximity", &Checkin::proximityCompare},
    {"Checkin_SortDate", &Checkin::dateCompare},
};

} // namespace

List::CheckinListViewController()
    : ManagedViewController("CheckinListView"),
      m_logInOffer(this, [this] { setTitle(getString("Search_FacebookLoading")); }) {
    m_showNextButton = true;
    m_usesBlueNextButton = true;
    m_wantsSplitScreenLayout = true;
    setNextButtonText("Check In");
    setTitle(getString("Search_FacebookTitle"));
    setSpecialStateFlag(SPECIAL_STATE_CHECKIN);
    bindAction("sortAction", &List::sortAction);
    m_locationAdapter.setDelegate(this);
}

void List::viewDidLoad() {
    ManagedViewController::viewDidLoad();
    setUpTable();
    NightLook::followWithEmptyList(*this, *m_tableView, {m_emptyLabel.get(), m_emptyMessage.get()});
    showEmptyMessage("");
    chooseArrowHeadingMode(m_locationAdapter);
    m_locationAdapter.setEnableHeadingUpdates(true);
    subscribe({EVENT_FACEBOOK_LOGIN, EVENT_FACEBOOK_LOGOUT, EVENT_FACEBOOK_LOGIN_FAILED, EVENT_FACEBOOK_RESPONSE,
               EVENT_FACEBOOK_REQUEST_FAILED, KTNav::EVENT_GUIDANCE_END, KTNav::EVENT_GUIDANCE_BEGIN});
    m_checkins = app().facebookLayer()->checkinCache().value_or(CheckinList());
    reloadRows();
    m_tableView->flashScrollIndicators();
    setLabels();
    refresh();
}

void List::setUpTable() {
    m_tableView->setHeaderView(m_headerView);
    m_tableView->setAlwaysBouncesVertically(true);
    m_tableView->rowCount = [this] { return static_cast<int>(m_checkins.size()); };
    m_tableView->cellForRow = [this](int row) { return cellForRow(row); };
    m_tableView->onSelectRow = [this](int row) {
        if (hasRow(row)) {
            selectCheckin(row);
        }
    };
    m_tableView->onScroll = [this] { setLabels(); };
    m_tableView->onDidEndDragging = [this](bool willDecelerate) { draggingDidEnd(willDecelerate); };
}

void List::viewWillAppear(bool animated) {
    ManagedViewController::viewWillAppear(animated);
    if (!m_updating) {
        hideHeader(false);
    }
    setLabels();
    if (m_logInOffer.shouldStartOver()) {
        refresh();
    }
}

void List::updateLayout() {
    ManagedViewController::updateLayout();
    leaveRoomToHideHeader();
}

void List::nextAction() {
    playButtonSound();
    if (NetworkManager::isConnected()) {
        flow().openSearchResultsPlaces();
    } else {
        Utilities::showSimpleAlertWithMessageID("NoConnection");
    }
}

void List::backAction() {
    m_lookup.cancel();
    ManagedViewController::backAction();
}

void List::onEvent(int event, long param1, long param2) {
    ManagedViewController::onEvent(event, param1, param2);
    switch (event) {
    case KTNav::EVENT_GUIDANCE_BEGIN:
    case KTNav::EVENT_GUIDANCE_END:
        chooseArrowHeadingMode(m_locationAdapter);
        break;
    case EVENT_WILL_ANIMATE_ROTATION:
    case EVENT_DID_ROTATE:
        if (!m_updating) {
            hideHeader(false);
        }
        break;
    case EVENT_FACEBOOK_RESPONSE:
        if (param1 == FACEBOOK_REQUEST_PUBLISH_CHECKIN) {
            refresh();
        }
        break;
    case EVENT_FACEBOOK_REQUEST_FAILED:
        if (param1 == FACEBOOK_REQUEST_CHECKINS) {
            onSearchFailed();
        }
        break;
    case EVENT_FACEBOOK_LOGIN:
        m_logInOffer.logInDidSucceed();
        updateList();
        break;
    case EVENT_FACEBOOK_LOGIN_FAILED:
        m_logInOffer.logInDidFail(param1 != 0);
        break;
    case EVENT_FACEBOOK_LOGOUT:
        onLogOut();
        break;
    default:
        break;
    }
}

void List::onLogOut() {
    m_checkins.clear();
    reloadRows();
    m_logInOffer.leaveScreen();
}

// The rows.

std::shared_ptr<KTUI::TableCell> List::cellForRow(int row) {
    if (!hasRow(row)) {
        return m_tableView->dequeue<KTUI::TableCell>("BlankCell");
    }
    const auto cell = m_tableView->dequeue<CheckinCell>("CheckinCell");
    cell->setCheckin(*m_checkins[row]);
    cell->snapHeading(m_locationAdapter.getHeading());
    return cell;
}

void List::updateHeading(float radians) {
    for (const auto& cell : m_tableView->visibleCells<CheckinCell>()) {
        cell->setHeading(radians);
    }
}

void List::sortAction() {
    playButtonSound();
    setSort(static_cast<Sort>((static_cast<size_t>(m_sortType) + 1) % std::size(kOrders)));
}

void List::setSort(Sort sort) {
    m_sortType = sort;
    reloadRows();
    if (flow().isTablet() && !m_checkins.empty()) {
        selectCheckin(0);
        m_tableView->selectRow(0, true);
        hideHeader(true);
    }
}

void List::reloadRows() {
    const Order& order = kOrders[static_cast<size_t>(m_sortType)];
    std::stable_sort(m_checkins.begin(), m_checkins.end(), [&order](const auto& first, const auto& second) {
        return std::invoke(order.compare, *first, *second) < 0;
    });
    m_sortButton->setTitle(getString(order.titleKey));
    m_tableView->reloadData();
    leaveRoomToHideHeader();
}

// Searching.

void List::refresh() {
    if (!NetworkManager::isConnected()) {
        endUpdating();
        m_tableView->setHidden(true);
        showEmptyMessage(getString("Checkins_ErrorNoConnection"));
    } else if (app().facebookLayer()->validSession()) {
        updateList();
    } else {
        endUpdating();
        m_logInOffer.present();
    }
}

void List::updateList() {
    m_lookup.cancel();
    m_retryTimer.stop();
    m_updating = true;
    m_activityView->startAnimating();
    setTitle(getString("Search_FacebookLoading"));
    app().facebookLayer()->requestCheckinSearch(this);
    setLabels();
    showHeader(true);
}

void List::receiveCheckins(const CheckinList& checkins) {
    m_checkins = checkins;
    m_tableView->setHidden(false);
    showEmptyMessage(checkins.empty() ? getString("Checkins_Empty") : "");
    setSort(m_sortType);
    endUpdating();
}

void List::onSearchFailed() {
    if (m_failedSearches++ < kRetries) {
        m_retryTimer.once(kRetryDelaySeconds, [this] { refresh(); });
        return;
    }
    endUpdating();
    const std::string message = getString("Checkins_ErrorFailed");
    if (m_checkins.empty()) {
        showEmptyMessage(message);
    } else {
        Utilities::showSimpleAlertWithMessage(message);
    }
}

void List::endUpdating() {
    m_updating = false;
    m_failedSearches = 0;
    m_retryTimer.stop();
    m_activityView->stopAnimating();
    setTitle(getString("Search_FacebookTitle"));
    hideHeader(true);
    setLabels();
}

void List::showEmptyMessage(const std::string& message) {
    m_emptyMessage->setText(message);
    m_emptyMessage->setHidden(message.empty());
    m_emptyLabel->setHidden(message.empty());
}

// Choosing a check-in.

void List::selectCheckin(int row) {
    const std::shared_ptr<Checkin> checkin = m_checkins[row];
    playButtonSound();
    if (flow().isTablet()) {
        flow().setSelectedCheckin(checkin);
        return;
    }
    m_activityView->startAnimating();
    setTitle(getString("Search_FacebookGeocoding"));
    m_lookup.reverseGeocode(checkin->coordinates,
                            guard([this, checkin](int, const KTNav::Address* found) { openCheckin(*checkin, found); }));
    setLabels();
}

void List::openCheckin(const Checkin& checkin, const KTNav::Address* address) {
    m_activityView->setAnimating(m_updating);
    setTitle(getString("Search_FacebookTitle"));
    setLabels();
    if (!address) {
        Utilities::showSimpleAlertWithMessage("Unable to locate this destination");
        return;
    }
    const Destination::Ref destination = KTCore::makeRef<Destination>(*address);
    destination->setName(checkin.place_name.c_str());
    flow().openDestination(DestinationManager::get()->findOrAddDestination(destination));
}

// Pulling down to refresh. The header lies above the first row, and is hidden by scrolling past it.

void List::setLabels() {
    if (m_lookup.isWaiting()) {
        m_headerLabel->setText("Finding address...");
    } else if (m_updating) {
        m_headerLabel->setText("Updating...");
    } else {
        m_headerLabel->setText(m_tableView->contentOffset().y < 0 ? "Release to update..." : "Pull down to update...");
    }
}

void List::showHeader(bool animated) {
    m_tableView->setContentOffset({}, animated);
}

void List::hideHeader(bool animated) {
    m_tableView->setContentOffset({0, m_headerView->height()}, animated);
}

void List::draggingDidEnd(bool willDecelerate) {
    const float offset = m_tableView->contentOffset().y;
    if (offset < 0) {
        updateList();
    } else if (offset < m_headerView->height() && !willDecelerate) {
        hideHeader(true);
    }
}

void List::leaveRoomToHideHeader() {
    const float rowsHeight = m_tableView->rowHeight() * static_cast<float>(m_checkins.size());
    m_tableView->setContentInsets({0, 0, std::max(0.0F, m_tableView->height() - rowsHeight), 0});
}
