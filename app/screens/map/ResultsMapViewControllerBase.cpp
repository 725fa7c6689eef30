#include "app/screens/map/ResultsMapViewControllerBase.h"

#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"

#include <algorithm>
#include <utility>

using Screen = ResultsMapViewControllerBase;

Screen::ResultsMapViewControllerBase(const std::string& layoutName, KTCore::Vector2f flagOffset)
    : LocationMapViewController(layoutName), m_flagOffset(flagOffset) {}

void Screen::viewDidLoad() {
    LocationMapViewController::viewDidLoad();
    setTitle(getString("Destination_MapTitle"));
    setNextButtonText("Next");
}

void Screen::viewWillAppear(bool animated) {
    m_mapView->frameDidChange();
    LocationMapViewController::viewWillAppear(animated);
}

void Screen::viewDidAppear(bool animated) {
    m_mapView->frameDidChange();
    LocationMapViewController::viewDidAppear(animated);
}

std::shared_ptr<ImageOverlay> Screen::flagOf(const Destination* destination) const {
    const auto isIt = [destination](const Result& result) { return result.destination.get() == destination; };
    const auto found = std::ranges::find_if(m_results, isIt);
    return found == m_results.end() ? nullptr : found->flag;
}

void Screen::addDestination(Destination* destination) {
    if (!isViewLoaded()) {
        return;
    }
    const Result added{destination, std::make_shared<ImageOverlay>(flagImage(false), m_flagOffset)};
    if (const auto earlier = flagOf(destination)) {
        earlier->removeFromMapView();
        std::erase_if(m_results, [&](const Result& result) { return result.flag == earlier; });
    }
    added.flag->setOrigin(destination->getPoint());
    added.flag->addToMapView(m_mapView);
    m_results.push_back(added);
    if (destination == m_selected.get()) {
        selectOverlay(*added.flag);
    }
}

void Screen::clearDestinations() {
    for (const Result& result : std::exchange(m_results, {})) {
        result.flag->removeFromMapView();
    }
    m_selected = nullptr;
}

void Screen::setSelectedDestination(Destination* destination) {
    const auto flag = flagOf(destination);
    if (!flag) {
        return;
    }
    if (const auto previous = flagOf(m_selected)) {
        deselectOverlay(*previous);
    }
    selectOverlay(*flag);
    m_selected = destination;
}

KTUI::Image Screen::flagImage(bool selected) const {
    if (selected) {
        return KTUI::Image::named(m_useNightAssets ? "blue_flag_small_night.png" : "blue_flag_small.png");
    }
    return KTUI::Image::named(m_useNightAssets ? "yellow_flag_night.png" : "yellow_flag.png");
}

void Screen::selectOverlay(ImageOverlay& flag) {
    flag.setImage(flagImage(true));
    flag.setFloats(true);
    // A flag that has just been added has no place yet.
    m_mapView->refreshNow();
    if (!flag.view()->convertTo(flag.view()->bounds(), m_mapView.get()).intersects(m_mapView->bounds())) {
        m_autoCenter = false;
        m_mapView->setCenterPoint(flag.origin());
    }
    updateAutoCenter();
}

void Screen::deselectOverlay(ImageOverlay& flag) const {
    flag.setImage(flagImage(false));
    flag.setFloats(false);
}

void Screen::zoomToEncompassResults(bool includeCurrentLocation) {
    std::vector<KTNav::GeoPoint> points;
    for (const Result& result : m_results) {
        points.push_back(result.flag->origin());
    }
    if (includeCurrentLocation && homePoint().isValid()) {
        points.push_back(homePoint());
    }
    if (isViewLoaded() && !points.empty()) {
        m_mapView->encompassPoints(points, fitMargins(includeCurrentLocation));
    }
}

void Screen::centerOnPoint(const KTNav::GeoPoint& point) {
    KTUI::send(mapView(), &KTNav::UIMapView::setCenterPoint, point);
}

void Screen::mapViewProcessTap(KTNav::UIMapView& /*mapView*/, const KTUI::Touch& touch) {
    // Of overlapping flags, the one drawn on top: the map stacks the selected flag above the others, and the others
    // by how low they stand.
    const std::vector<KTUI::ViewPtr>& backToFront = m_mapView->subviews();
    for (auto drawn = backToFront.rbegin(); drawn != backToFront.rend(); ++drawn) {
        for (const Result& result : m_results) {
            if (result.flag->view() == *drawn && result.flag->contains(touch)) {
                const Destination::Ref destination = result.destination;
                playButtonSound();
                flow().selectDestination(destination);
                return;
            }
        }
    }
}
