#include "app/phone/search/SearchResultsViewController.h"

#include "app/core/AppDelegate.h"
#include "app/phone/search/ResultsMapViewController.h"

#include "KTUI/TextInput.h"

#include <cmath>

using KTUI::Rect;

namespace {

constexpr float kMapShareInPortrait = 0.52F;
constexpr float kListShareInLandscape = 0.55F;
constexpr float kSingleRowHeight = 48;
constexpr float kSingleArticleHeight = 66;

} // namespace

SearchResultsViewController::SearchResultsViewController(const std::string& title,
                                                         SearchResultsListViewController::Ptr list,
                                                         std::optional<std::string> text)
    : ManagedViewController("SearchResultsView"), m_list(std::move(list)),
      m_map(std::make_shared<ResultsMapViewController>()), m_text(std::move(text)) {
    ViewController::setTitle(title);
    m_hideTopBarInPortraitMode = !m_text;
    m_list->setDelegate(this);
    m_list->setDestinationListDelegate(m_map);
    m_list->setCenterOnCurrentLocation(true);
    bindAction("searchAction", &SearchResultsViewController::searchAction);
    bindAction("searchClearAction", &SearchResultsViewController::searchClearAction);
}

SearchResultsViewController::~SearchResultsViewController() {
    m_list->setDelegate(nullptr);
}

void SearchResultsViewController::viewDidLoad() {
    ManagedViewController::viewDidLoad();
    m_adjustableContentBelowTopBar->addSubview(m_map->view());
    m_adjustableContentBelowTopBar->addSubview(m_list->view());
    m_searchBox->setHidden(!m_text);
    m_searchText->setText(m_text.value_or(""));
    m_searchText->onChange = [this] { m_searchText.evaluateClearButton(); };
    if (!waitsForText()) {
        m_list->startSearch();
    }
}

void SearchResultsViewController::viewWillAppear(bool animated) {
    m_map->setVisible(true);
    m_list->viewWillAppear(animated);
}

void SearchResultsViewController::viewDidAppear(bool animated) {
    m_map->setActive(true);
    // Coming back, the map stays where the user left it.
    if (!std::exchange(m_hasAppeared, true)) {
        m_list->viewDidAppear(animated);
    }
    if (waitsForText()) {
        m_searchText->becomeFirstResponder();
    }
}

void SearchResultsViewController::viewWillDisappear(bool /*animated*/) {
    m_map->setActive(false);
}

void SearchResultsViewController::viewDidDisappear(bool animated) {
    m_map->setVisible(false);
    m_list->viewDidDisappear(animated);
}

void SearchResultsViewController::setExpanded(bool expanded) {
    dismissKeyboard();
    ManagedViewController::setExpanded(expanded);
    m_list->setSingleCellMode(expanded);
    m_list->selectCurrentlySelectedDestination();
}

void SearchResultsViewController::updateLayout() {
    ManagedViewController::updateLayout();
    const Rect area = m_adjustableContentBelowTopBar->bounds();
    if (flow().isLandscape() && !expanded()) {
        const float listWidth = std::floor(area.width * kListShareInLandscape);
        m_list->view()->setFrame({0, 0, listWidth, area.height});
        m_map->view()->setFrame(area.inset({0, listWidth, 0, 0}));
    } else {
        const float rowHeight = m_list->useWikiCells() ? kSingleArticleHeight : kSingleRowHeight;
        const float mapHeight = expanded() ? area.height - rowHeight : std::floor(area.height * kMapShareInPortrait);
        m_map->view()->setFrame({0, 0, area.width, mapHeight});
        m_list->view()->setFrame(area.inset({mapHeight, 0, 0, 0}));
    }
    m_map->updateLayout();
    m_adjustableTopBar->layoutIfNeeded();
    m_searchText.evaluateClearButton();
}

void SearchResultsViewController::searchAction() {
    if (m_searchText.isEmpty()) {
        return;
    }
    // A keyboard on the screen goes so that the results show; the machine's own keys stay in the field, where the
    // user types the next search at once, and Down takes them on to the results.
    if (KTUI::TextInput::isScreenKeyboardShown()) {
        dismissKeyboard();
    }
    m_text = m_searchText->text();
    m_map->clearDestinations();
    m_list->setSearch(*m_text);
    m_list->setAutoSelectFirst(true);
    m_list->startSearch();
}

void SearchResultsViewController::searchClearAction() {
    playButtonSound();
    m_searchText->setText({});
    m_searchText.evaluateClearButton();
    m_searchText->becomeFirstResponder();
}
