#include "app/screens/search/SearchResultsListViewController.h"

#include "KTCore/Errors.h"
#include "KTCore/event/EventManager.h"
#include "KTNav/NavEvents.h"
#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/screens/base/Edition.h"
#include "app/screens/base/NightLook.h"
#include "app/screens/destination/DestinationCell.h"
#include "app/screens/destination/DestinationFullViewController.h"
#include "app/screens/destination/UserPosition.h"
#include "app/screens/search/ArrowHeading.h"
#include "app/screens/search/MoreCell.h"
#include "app/screens/search/NameDistanceCell.h"
#include "app/screens/search/SearchFailureText.h"
#include "app/screens/search/SimpleSearchResultsViewController.h"
#include "app/stores/AppEvents.h"

#include "KTUI/Label.h"
#include "KTUI/Theme.h"
#include "KTUI/Window.h"

using namespace KTUI;
using KTNav::GeoPoint;
using List = SearchResultsListViewController;
using Map = DestinationListDelegate;
using Delegate = SearchResultsListViewControllerDelegate;

namespace {

constexpr float kRowHeight = 48;
constexpr float kWikiRowHeight = 66;
constexpr float kDefaultSameAddressMetres = 350;

List::Ptr makeList(SearchQuery query, const GeoPoint& center) {
    query.nearThisPoint = center;
    return std::make_shared<List>(std::move(query));
}

/// Takes the tablet's right pane back to a screen that shows the selected destination.
void uncoverSelectionPane() {
    const ScreenPtr active = flow().activeController();
    if (dynamic_cast<SimpleSearchResultsViewController*>(active.get()) || dynamic_cast<Map*>(active.get())) {
        return;
    }
    ScreenPtr left;
    while (flow().activeController() != left && flow().canGoBack()) {
        left = flow().activeController();
        if (dynamic_cast<DestinationFullViewController*>(left.get())) {
            return;
        }
        flow().back();
    }
}

} // namespace

List::SearchResultsListViewController(SearchQuery query)
    : ViewController(editionName("SearchResultsListView")), m_query(std::move(query)),
      m_noResultsMessage(getString("Search_ErrorNoResults")),
      m_requests(guard([this](int result, const KTNav::AddressResults& answer) { onAddressResults(result, answer); })) {
    m_locationAdapter.setDelegate(this);
}

List::~SearchResultsListViewController() {
    retire();
}

List::Ptr List::withSearch(const std::string& text, const GeoPoint& center) {
    return makeList({.text = text}, center);
}

List::Ptr List::withSearch(const std::string& text, KTNav::AddressCategory* category, const GeoPoint& center) {
    return makeList({.type = SearchType::Category, .text = text, .category = category}, center);
}

List::Ptr List::withCategorySearch(KTNav::AddressCategory* category, const GeoPoint& center) {
    return withSearch({}, category, center);
}

List::Ptr List::withCategorySearch(KTNav::AddressCategory* category) {
    return withCategorySearch(category, userPosition());
}

List::Ptr List::withAddressSearch(const KTNav::Address& address) {
    return makeList({.type = SearchType::Address, .address = address}, userPosition());
}

List::Ptr List::withCityNameSearch(const std::string& city) {
    return makeList({.type = SearchType::CityName, .text = city}, userPosition());
}

List::Ptr List::withZipCodeSearch(const std::string& postalCode) {
    return makeList({.type = SearchType::ZipCode, .text = postalCode}, userPosition());
}

List::Ptr List::withWikiSearchAt(const GeoPoint& center) {
    return makeList({.type = SearchType::Wiki}, center);
}

// The view.

void List::viewDidLoad() {
    m_tableView->rowCount = [this] { return rowCount(); };
    m_tableView->cellForRow = [this](int row) { return cellForRow(row); };
    m_tableView->onSelectRow = [this](int row) { didSelectRow(row); };
    m_tableView->onWillBeginDragging = [this] { send(m_delegate, &Delegate::listWillBeginDragging); };
    m_tableView->onDidEndDecelerating = [this] { scrollingDidEnd(); };
    m_tableView->onDidEndDragging = [this](bool willDecelerate) {
        if (!willDecelerate) {
            scrollingDidEnd();
        }
    };
    m_tableView->setPagingEnabled(m_singleCellMode);
    updateCellHeight();
    NightLook::followWithEmptyList(*this, *m_tableView, {m_emptyLabel.get()});
    dressActivityForTheNight();
    chooseArrowHeadingMode(m_locationAdapter);
    selectCurrentlySelectedDestination();
    subscribe({KTNav::EVENT_UNIT_SYSTEM_CHANGED, EVENT_SELECTED_DESTINATION_CHANGED, EVENT_MORE_RESULTS_REQUESTED,
               KTNav::EVENT_GUIDANCE_END, KTNav::EVENT_GUIDANCE_BEGIN, EVENT_RESULTS_MAP_LOADED});
}

void List::dressActivityForTheNight() {
    const KTUI::Color dayGround = m_activityView->backgroundColor();
    // The spinner turns in the colour of the text beside it.
    const KTUI::Color dayText = m_activityLabel->textColor();
    NightLook::follow(*this, [this, dayGround, dayText](bool night) {
        m_activityView->setBackgroundColor(night ? KTUI::Theme::kOverlay : dayGround);
        m_activityLabel->setTextColor(night ? KTUI::Theme::kText : dayText);
        m_activitySpinner->setColor(night ? KTUI::Theme::kText : dayText);
    });
}

void List::viewWillAppear(bool) {
    m_locationAdapter.setEnableHeadingUpdates(true);
}

void List::viewDidAppear(bool) {
    m_tableView->flashScrollIndicators();
    if (hasResults()) {
        populateDelegate();
    } else {
        // The map may be shared with a list that was shown before, and must not go on showing its places.
        clearDelegate();
    }
}

void List::viewDidDisappear(bool) {
    m_locationAdapter.setEnableHeadingUpdates(false);
}

void List::onEvent(int event, long, long) {
    switch (event) {
    case KTNav::EVENT_UNIT_SYSTEM_CHANGED:
        reloadRows();
        break;
    case EVENT_SELECTED_DESTINATION_CHANGED:
        selectCurrentlySelectedDestination();
        send(m_map, &Map::setSelectedDestination, flow().getSelectedDestination());
        break;
    case EVENT_MORE_RESULTS_REQUESTED:
        if (!view()->isHidden()) {
            continueSearch();
        }
        break;
    case EVENT_RESULTS_MAP_LOADED:
        if (hasResults()) {
            populateDelegate();
        }
        break;
    case KTNav::EVENT_GUIDANCE_BEGIN:
    case KTNav::EVENT_GUIDANCE_END:
        chooseArrowHeadingMode(m_locationAdapter);
        break;
    }
}

void List::updateHeading(float radians) {
    for (const auto& cell : m_tableView->visibleCells<NameDistanceCell>()) {
        cell->setHeading(radians);
    }
}

void List::setSingleCellMode(bool single) {
    m_singleCellMode = single;
    m_tableView->setPagingEnabled(single);
    updateCellHeight();
    reloadRows();
}

void List::updateCellHeight() {
    m_tableView->setRowHeight(useWikiCells() ? kWikiRowHeight : kRowHeight);
}

// Asking.

void List::setSearch(const std::string& text) {
    m_query.text = text;
    reset();
}

void List::setLocation(const std::string& placeName) {
    if (placeName.empty()) {
        return;
    }
    m_query.nearThisString = placeName;
    m_query.nearType = SearchNearType::PlaceName;
    reset();
}

void List::setRoute(KTNav::Route* route) {
    m_query.nearThisRoute = route;
    m_query.nearType = SearchNearType::Route;
    reset();
}

void List::reset() {
    // A late answer to the old question must not be listed under the new one.
    m_requests.cancel();
    m_results.clear();
    m_allowMore = true;
    m_tableView->reloadData();
    m_activityView->setHidden(true);
    m_emptyLabel->setHidden(true);
}

void List::startSearch() {
    if (hasResults()) {
        flow().selectDestination(m_results.first());
    } else if (m_query.type != SearchType::Text || !m_query.text.empty()) {
        continueSearch();
    }
}

void List::continueSearch() {
    // Loading the view fills the outlets.
    view();
    if (hasResults()) {
        send(m_tableView->cellAt<MoreCell>(m_results.getCount()), &MoreCell::showActivity, true);
    } else {
        m_activityView->setHidden(false);
    }
    m_emptyLabel->setHidden(true);
    m_requests.requestPage(m_query, m_results.getCount());
}

void List::searchNear(Destination::Ref place) {
    m_query.nearThisPoint = place->getPoint();
    // The delegate may answer with setLocation(), so the kind of search is settled after it.
    send(m_delegate, &Delegate::updateLocationString, NameDistanceCell::nameOf(*place->getAddress()));
    m_query.nearType = SearchNearType::Point;
    reset();
    continueSearch();
}

// Taking an answer.

void List::onAddressResults(int result, const KTNav::AddressResults& answer) {
    if (result == KTCore::ERROR_CANCELLED) {
        send(m_map, &Map::searchComplete);
        return;
    }
    if (!answer.isEmpty()) {
        addResults(answer);
        showResults();
    }
    if (view()->isHidden()) {
        send(m_map, &Map::searchComplete);
    } else {
        populateDelegate();
    }
    if (hasResults()) {
        reportResults();
    } else {
        reportNoResults(result);
    }
    if (m_allowMore && !answer.moreResults) {
        endPaging();
    }
    m_activityView->setHidden(true);
    followUp();
}

void List::addResults(const KTNav::AddressResults& answer) {
    for (const KTNav::Address* address : answer) {
        if (isWanted(*address)) {
            m_results.add(KTCore::makeRef<Destination>(*address));
            m_results.last()->setWiki(m_query.type == SearchType::Wiki);
        }
    }
    if (m_query.type == SearchType::Address || isResolvingPlace()) {
        const GeoPoint here = userPosition();
        m_results.sort(Destination::SortProc_Distance, KTCore::toParam(&here));
    }
}

bool List::isWanted(const KTNav::Address& address) const {
    if (m_requests.inSecondRound()) {
        const float sameAddressMetres =
            app().getConfig()->getFloat("dds", "geocodedaddressthreshold", kDefaultSameAddressMetres);
        return std::ranges::none_of(m_results, [&](const Destination::Ref& listed) {
            return listed->calculateDistance(address.getPoint()) < sameAddressMetres;
        });
    }
    return m_query.type != SearchType::CityName || address.hasCity();
}

void List::showResults() {
    reloadRows();
    m_tableView->flashScrollIndicators();
    // A street found in place of the house asked for waits for the user, whose row says that the number is missing.
    const bool isOneSureMatch = m_results.getCount() == 1 && !m_results.first()->getAddress()->isStreetMatchOnly();
    const bool selectsFirst = (hasResults() && m_autoSelectFirst) || isOneSureMatch;
    if (selectsFirst && !isResolvingPlace()) {
        m_autoSelectFirst = false;
        flow().selectDestination(m_results.first());
    }
}

void List::reportResults() {
    m_emptyLabel->setHidden(true);
    updateError();
    send(m_delegate, &Delegate::searchCompletedNotification, true);
}

void List::reportNoResults(int result) {
    m_errorMode = true;
    send(m_delegate, &Delegate::searchCompletedNotification, false);
    m_emptyLabel->setText(searchFailureText(result, m_noResultsMessage));
    m_emptyLabel->setHidden(false);
}

void List::endPaging() {
    const bool hadMoreRow = rowCount() > m_results.getCount();
    m_allowMore = false;
    send(m_map, &Map::setAllowMoreSearchResults, false);
    if (hadMoreRow) {
        m_tableView->deleteRow(m_results.getCount());
    }
}

void List::followUp() {
    if (isResolvingPlace() && m_results.getCount() == 1) {
        searchNear(m_results.first());
    } else if (m_requests.inSecondRound()) {
        m_requests.endSecondRound();
    } else if (m_query.type == SearchType::Address) {
        m_emptyLabel->setHidden(true);
        m_activityView->setHidden(false);
        m_requests.startSecondRound(m_query.address);
    }
}

// The map.

void List::populateDelegate() {
    send(m_map, &Map::clearDestinations);
    if (m_map && !isResolvingPlace()) {
        showResultsOnMap();
    }
    updateError();
    send(m_map, &Map::searchComplete);
}

void List::clearDelegate() {
    send(m_map, &Map::clearDestinations);
    send(m_map, &Map::clearError);
    send(m_map, &Map::searchComplete);
}

void List::showResultsOnMap() {
    for (Destination* result : m_results) {
        m_map->addDestination(result);
    }
    if (Destination* selected = flow().getSelectedDestination()) {
        m_map->setSelectedDestination(selected);
    } else if (hasResults()) {
        m_map->setSelectedDestination(m_results.first());
    }
    m_map->setAllowMoreSearchResults(m_allowMore);
    if (hasResults()) {
        m_map->zoomToEncompassResults(m_centerOnCurrentLocation);
    }
}

void List::updateError() {
    m_errorMode = isResolvingPlace() && m_results.getCount() > 1;
    if (m_errorMode) {
        send(m_map, &Map::setError, "Please select a location on the left.");
    } else {
        send(m_map, &Map::clearError);
    }
}

// The rows.

int List::rowCount() const {
    const bool hasMoreRow = hasResults() && m_allowMore && !m_singleCellMode;
    return m_results.getCount() + (hasMoreRow ? 1 : 0);
}

std::shared_ptr<TableCell> List::cellForRow(int row) {
    if (row >= m_results.getCount()) {
        const auto cell = m_tableView->dequeue<MoreCell>("MoreCell");
        cell->showActivity(false);
        return cell;
    }
    if (useWikiCells()) {
        const auto cell = m_tableView->dequeue<DestinationCell>("SearchResultWikiCell");
        cell->setDestination(m_results[row]);
        return cell;
    }
    const auto cell = m_tableView->dequeue<NameDistanceCell>("SearchResultCell");
    cell->setDestination(m_results[row]);
    cell->setShowSecondLine(cell->hasSecondLine());
    cell->snapHeading(m_locationAdapter.getHeading());
    return cell;
}

void List::reloadRows() {
    m_tableView->reloadData();
    m_tableView->selectRow(rowOfSelectedDestination());
}

void List::didSelectRow(int row) {
    if (row < m_results.getCount()) {
        chooseResult(m_results[row]);
    } else {
        continueSearch();
    }
    send(m_delegate, &Delegate::listItemWasSelected);
}

void List::chooseResult(Destination::Ref result) {
    playButtonSound();
    if (isResolvingPlace()) {
        send(m_map, &Map::centerOnPoint, result->getPoint());
        searchNear(result);
    } else if (flow().isTablet()) {
        uncoverSelectionPane();
        const ScreenPtr shown = flow().activeController();
        flow().selectDestination(result);
        // A touch shows the place on the map beside the list; Return on a row goes on to it, as its chevron says.
        const KTUI::Window* window = m_tableView->window();
        if (window && window->keysInUse() && flow().activeController() == shown) {
            flow().openDestination(result);
        }
    } else {
        flow().openDestination(result);
    }
}

int List::rowOfSelectedDestination() const {
    const int row = m_results.findIndexOf(flow().getSelectedDestination());
    return row == DestinationList::kNotFound ? TableView::kNoRow : row;
}

void List::selectCurrentlySelectedDestination() {
    const int row = rowOfSelectedDestination();
    if (row == TableView::kNoRow) {
        return;
    }
    if (!m_singleCellMode && m_tableView->cellAt(row)) {
        m_tableView->selectRow(row);
    } else {
        m_tableView->selectRow(row, !m_singleCellMode, ScrollPosition::Top);
    }
}

void List::scrollingDidEnd() {
    if (m_singleCellMode) {
        selectCurrentlyVisibleDestination();
    }
}

void List::selectCurrentlyVisibleDestination() {
    const std::vector<int> rows = m_tableView->visibleRows();
    if (rows.empty() || rows.front() >= m_results.getCount()) {
        return;
    }
    Destination* result = m_results[rows.front()];
    if (result != flow().getSelectedDestination()) {
        playButtonSound();
    }
    flow().selectDestination(result);
}
