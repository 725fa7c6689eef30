#include "app/tablet/maps/EditRouteMapViewController_ipad.h"

#include "KTCore/event/EventManager.h"
#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/stores/AppEvents.h"
#include "app/stores/DestinationManager.h"
#include "app/tablet/maps/MapMargins.h"

#include <algorithm>
#include <utility>

using Screen = EditRouteMapViewController_ipad;

namespace {

DestinationList remainingStops() {
    return app().guidanceLayer()->copyRemainingDestinationsList();
}

/// Goes through the whole store, for a marked stop may have left the route since.
void clearMarks() {
    bool changed = false;
    for (const Destination::Ref& destination : DestinationManager::get()->queryRecentDestinations()) {
        changed |= std::exchange(destination->deleteMark, false);
    }
    if (changed) {
        KTCore::EventManager::broadcastEvent(EVENT_ROUTE_STOPS_EDITED);
    }
}

} // namespace

Screen::EditRouteMapViewController_ipad() : LocationMapViewController("EditRouteMapView") {
    m_usesRedNextButton = true;
}

Screen::~EditRouteMapViewController_ipad() {
    if (DestinationManager::get()) {
        clearMarks();
    }
}

void Screen::viewDidLoad() {
    LocationMapViewController::viewDidLoad();
    setTitle("Touch Stops to Delete");
    setNextButtonText("Delete Stops");
    subscribe({EVENT_ROUTE_STOPS_EDITED});
    m_autoCenter = true;
    updateAutoCenter();
}

void Screen::viewWillAppear(bool animated) {
    view()->layoutIfNeeded();
    m_mapView->frameDidChange();
    LocationMapViewController::viewWillAppear(animated);
    // Only now does the map have the size of its pane.
    if (!std::exchange(m_wasFitted, true)) {
        zoomToEncompassResults();
    }
}

void Screen::viewDidAppear(bool animated) {
    m_mapView->frameDidChange();
    LocationMapViewController::viewDidAppear(animated);
}

void Screen::zoomToEncompassResults() {
    std::vector<KTNav::GeoPoint> points;
    for (const auto& flag : waypointOverlays()) {
        points.push_back(flag->origin());
    }
    if (homePoint().isValid()) {
        points.push_back(homePoint());
    }
    m_mapView->encompassPoints(points, kFlagMargins);
}

void Screen::updateLayout() {
    LocationMapViewController::updateLayout();
    const DestinationList stops = remainingStops();
    m_showNextButton = std::any_of(stops.begin(), stops.end(), [](const auto& stop) { return stop->deleteMark; });
    flow().titleViewController().updateNextButton();
}

void Screen::onEvent(int event, long param1, long param2) {
    LocationMapViewController::onEvent(event, param1, param2);
    if (event == EVENT_ROUTE_STOPS_EDITED || event == EVENT_NAVIGATION_STOPPED) {
        updateLayout();
    }
}

void Screen::mapViewProcessTap(KTNav::UIMapView& /*mapView*/, const KTUI::Touch& touch) {
    // The stops that have been passed keep their flags, but there is nothing to delete of them.
    const DestinationList remaining = remainingStops();
    for (int index = 0; index < stops().getCount(); ++index) {
        const Destination::Ref stop = stops()[index];
        if (waypointOverlays()[index]->contains(touch) && remaining.contains(stop)) {
            stop->deleteMark = !stop->deleteMark;
            KTCore::EventManager::broadcastEvent(EVENT_ROUTE_STOPS_EDITED);
            return;
        }
    }
}

void Screen::nextAction() {
    playButtonSound();
    DestinationList kept;
    for (const Destination::Ref& stop : remainingStops()) {
        if (!stop->deleteMark) {
            kept.add(stop);
        }
    }
    clearMarks();
    flow().back();
    app().guidanceLayer()->rerouteWithReducedDestList(kept);
}

void Screen::backAction() {
    clearMarks();
    LocationMapViewController::backAction();
}
