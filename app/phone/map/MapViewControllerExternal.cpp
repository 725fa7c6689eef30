// The map on an external display: as a plain copy of the main map, and on a head unit that sends touches.

#include "KTPlatform/accessory/Accessory.h"
#include "KTUI/ScrollView.h"
#include "app/core/AppDelegate.h"
#include "app/headunit/ExternalTouchPanGestureRecognizer.h"
#include "app/phone/map/MapViewController.h"
#include "app/screens/map/ManeuverListPane.h"
#include "app/stores/PrefsManager.h"

#include <cmath>

using KTUI::Point;
using KTUI::Rect;
using KTUI::ScrollView;

namespace {

/// The share of each edge that is kept free. A television may cut much off; a head unit shows nearly all.
constexpr float kMarginWithoutTouch = 0.08F;
constexpr float kMarginWithTouch = 0.03F;
constexpr float kManeuverListWidth = 340;
constexpr float kGapUnderBar = 12;

void addPanRecognizer(ScrollView& scrollView) {
    const auto isPan = [](const auto& each) { return dynamic_cast<ExternalTouchPanGestureRecognizer*>(each.get()); };
    if (std::ranges::any_of(scrollView.gestureRecognizers(), isPan)) {
        return;
    }
    const auto pan = std::make_shared<ExternalTouchPanGestureRecognizer>();
    pan->onAction = [recognizer = pan.get()] { MapViewController::handleETPanGesture(*recognizer); };
    scrollView.addGestureRecognizer(pan);
}

Point nearestPage(const ScrollView& scrollView) {
    const Point offset = scrollView.contentOffset();
    const KTUI::Size page = scrollView.size();
    return {std::round(offset.x / page.width) * page.width, std::round(offset.y / page.height) * page.height};
}

} // namespace

void MapViewController::setExternalDisplay(bool external) {
    view();
    MapViewWrapperController_iphone::setExternalDisplay(external);
    updateLayout();
    KTUI::send(std::dynamic_pointer_cast<MapViewController>(flow().navigationViewController()),
               &MapViewController::leadExternalCopy);
}

// Without touch.

void MapViewController::leadExternalCopy() const {
    if (m_role != Role::Main || !m_isReady) {
        return;
    }
    const auto copy = std::dynamic_pointer_cast<MapViewController>(flow().externalNavigationViewController());
    if (copy && copy->m_isReady && !copy->externalDisplayWithTouch()) {
        copy->follow(*this);
    }
}

void MapViewController::follow(const MapViewController& main) {
    if (main.m_mapMode->modeEnum() != m_mapMode->modeEnum()) {
        setupMap(main.m_mapMode->modeEnum());
    }
    m_mapView->setZoom(main.m_mapView->zoom());
    m_mapView->setZoom3D(main.m_mapView->zoom3D());
    m_autoCenter = main.m_autoCenter;
    m_mapOrientation = main.m_mapOrientation;
    if (!m_autoCenter) {
        m_mapView->setCenterPoint(main.m_mapView->centerPoint());
    }
    updateMapOrientation();
    updateAutoCenter();
}

// With touch.

void MapViewController::setExternalDisplayWithTouch(bool withTouch) {
    view();
    savePrefs();
    KTUI::send(std::exchange(m_maneuverListPane, nullptr), &KTUI::View::removeFromSuperview);
    if (withTouch) {
        createManeuverListPane();
        addPanRecognizer(*incidentDetailsScrollView());
        m_mapView->setZoom(PrefsManager::get(PrefIntegerName::MapZoomExternal));
        m_mapView->setZoom3D(PrefsManager::get(PrefIntegerName::MapZoom3DExternal));
    }
    m_mapOptionsView->cancelMenu();
    MapViewWrapperController_iphone::setExternalDisplayWithTouch(withTouch);
    setExternalDisplay(externalDisplay());
}

void MapViewController::adjustForExternalAccessory(const KTPlatform::Accessory* accessory) {
    m_hasControlsOnLeft = accessory && accessory->manufacturer().starts_with("JVC");
    updateLayout();
}

void MapViewController::createManeuverListPane() {
    m_maneuverListPane = view()->add<ManeuverListPane>();
    m_maneuverListPane->setName("maneuverListPane");
    m_maneuverListPane->setExternal(true);
    m_maneuverListPane->setRoute(m_mapView->getRoute());
    addPanRecognizer(m_maneuverListPane->table());
    showManeuver();
}

void MapViewController::listAction() {
    m_showsManeuverList = !m_showsManeuverList;
    closeIncidentBubble();
    updateLayout();
}

void MapViewController::handleETPanGesture(const KTUI::GestureRecognizer& recognizer) {
    using State = KTUI::GestureRecognizer::State;
    const auto* pan = dynamic_cast<const ExternalTouchPanGestureRecognizer*>(&recognizer);
    auto* scrollView = dynamic_cast<ScrollView*>(recognizer.view());
    if (!pan || !scrollView) {
        return;
    }
    if (pan->state() == State::Changed) {
        scrollView->setContentOffset(scrollView->clampedOffset(scrollView->contentOffset() + pan->offsetDelta()));
    } else if (pan->state() == State::Ended && scrollView->isPagingEnabled()) {
        scrollView->setContentOffset(scrollView->clampedOffset(nearestPage(*scrollView)), true);
    }
}

// Layout.

void MapViewController::layOutOnExternalDisplay() {
    const Rect screen = view()->bounds();
    const float share = externalDisplayWithTouch() ? kMarginWithTouch : kMarginWithoutTouch;
    const Point margin(std::floor(screen.width * share), std::floor(screen.height * share));
    const float barHeight = margin.y + m_compactNav->height();
    m_guidanceBar->setFrame({0, 0, screen.width, barHeight});
    m_compactNav->setFrame(m_guidanceBar->bounds().inset({margin.y, margin.x, 0, margin.x}));

    const bool offersList = m_maneuverListPane && showsGuidance();
    const float listWidth = offersList && m_showsManeuverList ? kManeuverListWidth : 0;
    m_listButton->setHidden(!offersList);
    m_listButton->setSelected(m_showsManeuverList);
    m_mapViewContainer->setFrame(screen.inset({0, 0, 0, listWidth}));
    if (m_maneuverListPane) {
        m_maneuverListPane->setFrame(screen.inset({barHeight, screen.width - kManeuverListWidth, 0, 0}));
        m_maneuverListPane->setHidden(listWidth == 0);
    }
    const float top = showsGuidance() ? barHeight + kGapUnderBar : margin.y;
    placeControls(m_mapViewContainer->bounds().inset({top, margin.x, margin.y, margin.x}));
    placeCreditOnExternalDisplay();
}

void MapViewController::placeCreditOnExternalDisplay() {
    // Far from the car and the road ahead, in the bottom corner that the buttons leave free, the notice covers least of
    // what the driver reads; a name there is cut by the screen's edge anyway, and the perspective map's names keep
    // clear of it.
    const KTUI::Size area = m_controls->size();
    const KTUI::Size credit = m_bingLogo->size();
    m_bingLogo->setOrigin({m_hasControlsOnLeft ? area.width - credit.width : 0, area.height - credit.height});
}
