#include "app/phone/search/ResultsMapViewController.h"

#include "KTCore/event/EventManager.h"
#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/stores/AppEvents.h"

#include <algorithm>

using KTUI::Image;

namespace {

constexpr KTCore::Vector2f kFlagOffset{6, -20};
/// The position arrow is 36 points across.
const KTUI::Insets kMarginsWithPosition{50, 18, 18, 25};
const KTUI::Insets kMarginsOfFlags{40, 6, 1, 19};
constexpr float kMoreButtonCap = 25;
/// How far a flag rises above its point.
constexpr float kFlagClothHeight = 24;
constexpr float kExpandButtonYInLandscape = 25;
constexpr float kExpandButtonYInPortrait = 70;
constexpr float kExpandButtonBottomMargin = 32;

} // namespace

ResultsMapViewController::ResultsMapViewController() : ResultsMapViewControllerBase("ResultsMapView", kFlagOffset) {
    m_hideTopBarInPortraitMode = true;
    bindAction("moreAction", &ResultsMapViewController::moreAction);
    bindAction("expandAction", &ResultsMapViewController::expandAction);
}

std::shared_ptr<ResultsMapViewController> ResultsMapViewController::withDestination(Destination* destination) {
    const auto screen = std::make_shared<ResultsMapViewController>();
    screen->view();
    screen->setTitle(destination->getShortDisplayName().str());
    screen->addDestination(destination);
    screen->centerOnPoint(destination->getPoint());
    screen->setSelectedDestination(destination);
    screen->m_moreButton->setHidden(true);
    return screen;
}

void ResultsMapViewController::viewDidLoad() {
    ResultsMapViewControllerBase::viewDidLoad();
    m_moreButton->stretchBackgroundImages(kMoreButtonCap);
    searchComplete();
}

void ResultsMapViewController::viewWillAppear(bool animated) {
    updateLayout();
    ResultsMapViewControllerBase::viewWillAppear(animated);
}

void ResultsMapViewController::viewDidAppear(bool animated) {
    updateLayout();
    ResultsMapViewControllerBase::viewDidAppear(animated);
}

void ResultsMapViewController::updateLayout() {
    ResultsMapViewControllerBase::updateLayout();
    m_mapViewContainer->layoutIfNeeded();
    m_mapView->frameDidChange();

    const bool isExpanded = KTUI::send(flow().activeController(), &ManagedViewController::expanded);
    m_expandButton->setImage(Image::named(isExpanded ? "map_collapse2.png" : "map_expand2.png"));
    const float lowest = view()->height() - m_expandButton->height() - kExpandButtonBottomMargin;
    m_expandButton->setY(std::min(flow().isLandscape() ? kExpandButtonYInLandscape : kExpandButtonYInPortrait, lowest));

    // A pinch within a level of the tiles keeps the centre and the level, and changes the scale alone.
    const bool isUntouched = m_fit && m_mapView->centerPoint() == m_fit->center && m_mapView->zoom() == m_fit->zoom &&
                             m_mapView->scale() == m_fit->scale;
    if (isUntouched && m_fit->isLandscape != flow().isLandscape()) {
        zoomToEncompassResults(m_fit->includesCurrentLocation);
    }
}

void ResultsMapViewController::zoomToEncompassResults(bool includeCurrentLocation) {
    ResultsMapViewControllerBase::zoomToEncompassResults(includeCurrentLocation);
    m_fit = Fit{includeCurrentLocation, flow().isLandscape(), m_mapView->centerPoint(), m_mapView->zoom(),
                m_mapView->scale()};
}

void ResultsMapViewController::setupMapModes() {
    if (app().guidanceLayer()->isGuidanceActive()) {
        MapViewWrapperController::setupMapModes();
    } else {
        ResultsMapViewControllerBase::setupMapModes();
    }
}

void ResultsMapViewController::updateAutoCenter() {
    ResultsMapViewControllerBase::updateAutoCenter();
    flow().titleViewController().setMapAutoCenter(m_autoCenter);
}

KTUI::Insets ResultsMapViewController::fitMargins(bool includesCurrentLocation) const {
    KTUI::Insets margins = includesCurrentLocation ? kMarginsWithPosition : kMarginsOfFlags;
    // The map's buttons stand in a column along each side and in the bottom corners: a flag or the position under one
    // of them could be neither seen nor tapped.
    const KTUI::Rect map = m_mapView->bounds();
    const KTUI::Rect expand = m_expandButton->convertTo(m_expandButton->bounds(), m_mapView.get());
    // Turned, the expand button stands in the top corner, and below it is room for flags.
    if (flow().isLandscape()) {
        margins.top = std::max(margins.top, expand.bottom() + kFlagClothHeight);
    } else {
        margins.left += expand.right();
    }
    margins.right += map.width - m_zoomInButton->convertTo(m_zoomInButton->bounds(), m_mapView.get()).x;
    margins.bottom += map.height - m_moreButton->convertTo(m_moreButton->bounds(), m_mapView.get()).y;
    return margins;
}

// The buttons.

void ResultsMapViewController::searchComplete() {
    m_moreActivity->setHidden(true);
    m_moreButton->setTitle("more");
}

void ResultsMapViewController::moreAction() {
    playButtonSound();
    m_moreActivity->setHidden(false);
    m_moreButton->setTitle({});
    KTCore::EventManager::broadcastEvent(EVENT_MORE_RESULTS_REQUESTED);
}

void ResultsMapViewController::expandAction() {
    playButtonSound();
    const ScreenPtr screen = flow().activeController();
    screen->setExpanded(!screen->expanded());
    updateLayout();
}
