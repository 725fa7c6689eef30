// The screen's life, its events and what it shows of guidance. Its layout, and its map's modes and controls, are in the
// two files beside this one.

#include "app/tablet/navigation/NavigationViewController_ipad.h"

#include "KTCore/event/EventManager.h"
#include "KTNav/NavEvents.h"
#include "KTNav/location/LocationManager.h"
#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/core/LocationLayer.h"
#include "app/core/Strings.h"
#include "app/screens/map/CompactNavView.h"
#include "app/screens/map/ImageOverlay.h"
#include "app/screens/map/ManeuverListPane.h"
#include "app/screens/map/ProgressMeterView.h"
#include "app/stores/AppEvents.h"
#include "app/stores/PrefsManager.h"
#include "app/tablet/navigation/ManeuverPane.h"
#include "app/tablet/navigation/MuteButton.h"
#include "app/tablet/navigation/RemainingTripView.h"
#include "app/tablet/navigation/SpeedSigns.h"
#include "app/tablet/navigation/StopOffers.h"
#include "app/tablet/navigation/StreetLanePanel.h"

using KTCore::fromParam;
using KTNav::Maneuver;

namespace {

constexpr float kCompactNavMargin = 10;
constexpr int kLowestZoomWithManeuverArrow = 14;

GuidanceLayer& guidance() {
    return *app().guidanceLayer();
}

std::function<void()> clicking(std::function<void()> action) {
    return [action = std::move(action)] {
        playButtonSound();
        action();
    };
}

} // namespace

NavigationViewController_ipad::NavigationViewController_ipad()
    : MapViewWrapperController_ipad("NavigationView"), m_maneuverPane(this, "maneuverPane"),
      m_maneuverListPane(this, "maneuverListPane"), m_remainingView(this, "remainingView"),
      m_speedSigns(this, "speedSigns"), m_streetLanePanel(this, "streetSignLaneAssistContainer"),
      m_offers(this, "offers"), m_muteButton(this, "muteButton"), m_progressMeter(this, "progressMeter"),
      m_currentManeuverOverlay(std::make_shared<ImageOverlay>(KTUI::Image::named("overlay_maneuver.png"))) {
    m_showNavInTitle = true;
    m_allowPrecache = true;
    m_allowTraffic = true;
    setZibZibSupported(true);

    bindAction("collapseAction", &NavigationViewController_ipad::collapseAction);
    bindAction("interferenceCancelAction", &NavigationViewController_ipad::interferenceCancelAction);
    bindAction("muteAction", [this] { m_muteButton->muteAction(); });
    bindAction("surrogateSwipeAction", clicking([] { flow().selectList(); }));
    bindAction("nextManeuverAction", clicking([] { guidance().showNextManeuver(); }));
    bindAction("prevManeuverAction", clicking([] { guidance().showPrevManeuver(); }));
    bindAction("recalcAction", clicking([] { guidance().reroute(); }));
    bindAction("centerManeuverAction", clicking([this] { doCenterManeuver(); }));
}

NavigationViewController_ipad::~NavigationViewController_ipad() {
    retire();
}

std::shared_ptr<NavigationViewController_ipad> NavigationViewController_ipad::createTrafficMap() {
    const auto screen = std::make_shared<NavigationViewController_ipad>();
    PrefsManager::set(PrefBooleanName::ShowTraffic, false);
    screen->m_isTrafficView = true;
    screen->m_showFullTitle = true;
    return screen;
}

std::shared_ptr<NavigationViewController_ipad>
NavigationViewController_ipad::createPicker(const std::optional<KTNav::GeoPoint>& start) {
    const auto screen = std::make_shared<NavigationViewController_ipad>();
    if (start) {
        screen->initAsPickerAtPoint(*start);
    } else {
        screen->initAsPicker();
    }
    // With no pane beside it, only the full title has the Next button that takes the point.
    screen->m_showFullTitle = true;
    return screen;
}

// Life.

void NavigationViewController_ipad::viewDidLoad() {
    MapViewWrapperController_ipad::viewDidLoad();
    // The map asks for its tiles as soon as it knows where it stands; they are read while the rest of the screen is
    // built. Guidance may choose another centre below.
    if (!guidance().isGuidanceActive()) {
        m_mapView->setCenterPoint(initialCenter());
    }
    m_isCollapsed = isZibZibPicker() || m_isTrafficView || PrefsManager::get(PrefBooleanName::ManeuverPaneIsCollapsed);
    setTitle(getString(titleKey()));
    installCompactNav(std::make_shared<CompactNavView>(CompactNavView::Kind::IpadMapView),
                      {kCompactNavMargin, kCompactNavMargin});
    // The list shares its column with the maneuver pane, whose ground is as dark as the list's own at night.
    m_maneuverListPane->setPanel(true);
    m_currentManeuverOverlay->addToMapView(m_mapView);
    m_offers->onParkingOfferDismissed = guard([this] { updateLayout(); });
    catchUpWithGuidance();

    subscribe({KTNav::EVENT_ROUTE_CHANGED, KTNav::EVENT_MANEUVER_CHANGED, KTNav::EVENT_UNIT_SYSTEM_CHANGED,
               EVENT_CURRENT_STREET_CHANGED, EVENT_NAVIGATION_STARTED, EVENT_MANEUVER_PROGRESS_CHANGED,
               EVENT_NAVIGATION_ARRIVED, EVENT_NAVIGATION_PAUSED_AT_WAYPOINT, EVENT_NAVIGATION_STOPPED,
               EVENT_PREFS_WILL_SAVE, EVENT_NIGHT_MODE_CHANGED, EVENT_SIMULATION_SPEED_CHANGED});
    centerInitially();
    if (zibZibEnabled()) {
        mapViewUserChangedCenterDone(*m_mapView, m_mapView->centerPoint());
    }
}

const char* NavigationViewController_ipad::titleKey() const {
    if (isZibZibPicker()) {
        return "ZibZibPicker_Title";
    }
    return m_isTrafficView ? "TrafficMap_Title" : "Map_Title";
}

void NavigationViewController_ipad::catchUpWithGuidance() {
    if (!guidance().isGuidanceActive()) {
        clearNavigation();
        return;
    }
    beginGuidance();
    routeDidChange(guidance().currentRoute());
    updateManeuver(guidance().currentManeuver());
    if (guidance().haveArrived()) {
        guidanceDidArrive();
    }
}

KTNav::GeoPoint NavigationViewController_ipad::initialCenter() const {
    const KTNav::GeoPoint stored = PrefsManager::get(PrefGeopointName::MapCenter);
    if (!m_autoCenter && !isZibZibPicker() && stored.isValid()) {
        return stored;
    }
    return m_zibZibStartPoint.value_or(KTNav::LocationManager::getActivePoint());
}

void NavigationViewController_ipad::centerInitially() {
    m_mapView->setCenterPoint(initialCenter());
    updateAutoCenter();
}

void NavigationViewController_ipad::viewWillAppear(bool animated) {
    MapViewWrapperController_ipad::viewWillAppear(animated);
    updateLayout();
    subscribe({KTNav::EVENT_GUIDANCE_INFO_UPDATED});
    updateAutoCenter();
    if (guidance().isGuidanceActive()) {
        updateRemaining();
    }
    m_mapView->frameDidChange();
    m_mapView->refreshNow();
}

void NavigationViewController_ipad::viewDidAppear(bool animated) {
    MapViewWrapperController_ipad::viewDidAppear(animated);
    m_maneuverListPane->didAppear();
    if (!externalDisplay()) {
        m_muteButton->startVolumeNotifications();
    }
}

void NavigationViewController_ipad::viewWillDisappear(bool animated) {
    MapViewWrapperController_ipad::viewWillDisappear(animated);
    m_muteButton->stopVolumeNotifications();
}

void NavigationViewController_ipad::viewDidDisappear(bool animated) {
    // Not before now: beside the open menu the screen is inactive, and its distances are still read.
    unsubscribe(KTNav::EVENT_GUIDANCE_INFO_UPDATED);
    m_offers->hideCheckinOffer();
    savePrefs();
    MapViewWrapperController_ipad::viewDidDisappear(animated);
}

void NavigationViewController_ipad::onEvent(int event, long param1, long param2) {
    MapViewWrapperController_ipad::onEvent(event, param1, param2);
    switch (event) {
    case KTNav::EVENT_MANEUVER_CHANGED:
        updateManeuver(fromParam<Maneuver>(param1));
        updateLaneAssist(m_currentManeuver);
        updateRemaining();
        break;
    case KTNav::EVENT_GUIDANCE_INFO_UPDATED:
        updateRemaining();
        m_speedSigns->updateSpeedLimit();
        break;
    case KTNav::EVENT_ROUTE_CHANGED:
        routeDidChange(fromParam<KTNav::Route>(param1));
        break;
    case KTNav::EVENT_UNIT_SYSTEM_CHANGED:
        unitsDidChange();
        break;
    case EVENT_PREFS_WILL_SAVE:
    case EVENT_APP_TERMINATE:
        savePrefs();
        break;
    case EVENT_PREF_CHANGED:
        if (isPref(param1, param2, PrefBooleanName::ManeuverListFirstOnTop)) {
            m_maneuverListPane->reload();
        }
        break;
    case EVENT_CURRENT_STREET_CHANGED:
        updateStreetName();
        break;
    case EVENT_NAVIGATION_STARTED:
        beginGuidance();
        break;
    case EVENT_NAVIGATION_STOPPED:
        endGuidance();
        clearNavigation();
        break;
    case EVENT_MANEUVER_PROGRESS_CHANGED:
        updateManeuverIcon();
        updateLaneAssist(guidance().currentManeuver());
        break;
    case EVENT_NAVIGATION_ARRIVED:
        m_offers->guidanceDidArrive();
        guidanceDidArrive();
        break;
    case EVENT_NAVIGATION_PAUSED_AT_WAYPOINT:
        updateManeuverIcon();
        updateLayout();
        break;
    case EVENT_SIMULATION_SPEED_CHANGED:
        updateSpeed();
        break;
    case EVENT_DID_ROTATE:
        m_mapView->frameDidChange();
        break;
    default:
        break;
    }
}

// Guidance begins and ends.

void NavigationViewController_ipad::beginGuidance() {
    const bool isManual = guidance().isGuidanceManual();
    m_prevManeuverButton->setHidden(!isManual);
    m_nextManeuverButton->setHidden(!isManual);
    m_recalcButton->setHidden(!isManual || flow().isTablet());
    m_offers->hideCheckinOffer();
    m_remainingView->startCycle();
    updateManeuverIcon();

    // The point that the user is picking stays under the flag.
    m_autoCenter = m_autoCenter || !zibZibEnabled();
    updateAutoCenter();
    updateLayout();
    m_mapView->frameDidChange();
    m_maneuverListPane->reload();
}

void NavigationViewController_ipad::endGuidance() {
    m_maneuverPane->clear();
    m_maneuverListPane->setRoute(nullptr);
    m_remainingView->stopCycle();
    m_offers->hideCheckinOffer();
}

void NavigationViewController_ipad::clearNavigation() {
    for (const auto& button : {m_nextManeuverButton, m_prevManeuverButton, m_recalcButton}) {
        button->setHidden(true);
    }
    m_currentRoute.null();
    updateManeuver(nullptr);
    updateLayout();
    updateManeuverDisplay();
    m_mapView->setCenterOffsetY(0);
    m_mapView->frameDidChange();
    updateZibZibPanel();
}

void NavigationViewController_ipad::guidanceDidArrive() {
    // A trip that arrives where it starts has no route, and lists no turns of the trip before it.
    if (m_currentRoute != guidance().currentRoute()) {
        routeDidChange(guidance().currentRoute());
    }
    m_maneuverPane->showArrival();
    m_remainingView->stopCycle();
    updateLayout();
}

void NavigationViewController_ipad::routeDidChange(KTNav::Route* route) {
    m_currentRoute = route;
    updateManeuver(nullptr);
    m_maneuverListPane->setRoute(route);
}

void NavigationViewController_ipad::unitsDidChange() {
    m_maneuverListPane->reload();
    // The signs carry no unit, and the next fix may be a while coming.
    updateSpeed();
    m_speedSigns->updateSpeedLimit();
    if (m_currentManeuver && !guidance().haveArrived()) {
        m_maneuverPane->show(*m_currentManeuver, m_currentRoute);
        updateRemaining();
    }
}

// The maneuver.

void NavigationViewController_ipad::updateManeuver(Maneuver* maneuver) {
    m_currentManeuver = maneuver;
    m_maneuverListPane->setCurrentManeuver(maneuver);
    if (!maneuver) {
        return;
    }
    m_maneuverPane->show(*maneuver, m_currentRoute);
    updateManeuverDisplay();
    if (guidance().isGuidanceManual()) {
        doCenterManeuver();
    }
    m_speedSigns->updateSpeedLimit();
}

void NavigationViewController_ipad::updateManeuverIcon() {
    if (m_currentManeuver) {
        m_maneuverPane->showIcon(*m_currentManeuver);
    }
}

void NavigationViewController_ipad::updateManeuverDisplay() {
    if (!m_currentManeuver) {
        m_currentManeuverOverlay->setHidden(true);
        m_mapView->setManeuver(nullptr);
        return;
    }
    const bool arrowIsLegible = is3D() || m_mapView->zoom() >= kLowestZoomWithManeuverArrow;
    const bool isOnBingRoute = guidance().isGuidanceActive() && guidance().isGuidanceBing();
    m_currentManeuverOverlay->setOrigin(m_currentManeuver->getPoint());
    m_currentManeuverOverlay->setHidden(arrowIsLegible);
    m_mapView->setManeuver(arrowIsLegible || isOnBingRoute ? m_currentManeuver.get() : nullptr);
}

void NavigationViewController_ipad::doCenterManeuver() {
    if (!m_autoCenter && m_currentManeuver) {
        m_mapView->setCenterPoint(m_currentManeuver->getPoint());
    }
}

void NavigationViewController_ipad::updateRemaining() {
    const KTNav::GuidanceInfo* info = KTNav::GuidanceManager::getGuidanceInfo();
    if (info && !guidance().isGuidanceManual() && !guidance().haveArrived()) {
        m_maneuverPane->showDistance(info->getDistanceToManeuver());
    }
    m_remainingView->update();
}

// The signs on the map.

void NavigationViewController_ipad::updateLocation(const KTNav::Location* location) {
    MapViewWrapperController_ipad::updateLocation(location);
    if (m_autoCenter && location->getPoint().isValid()) {
        m_mapView->setCenterPoint(location->getPoint());
    }
    m_speedSigns->updateSpeed(location->getSpeed());
}

void NavigationViewController_ipad::updateSignalStrength() {
    updateSpeed();
    m_speedSigns->updateSpeedLimit();
    MapViewWrapperController_ipad::updateSignalStrength();
}

void NavigationViewController_ipad::updateSpeed() {
    m_speedSigns->updateSpeed(locationAdapter().getLocation()->getSpeed());
}

void NavigationViewController_ipad::updateLaneAssist(const Maneuver* maneuver) {
    const bool showedLanes = m_streetLanePanel->showsLanes();
    m_streetLanePanel->showLanes(guidance().progressToManeuver() > 0 ? maneuver : nullptr);
    if (m_streetLanePanel->showsLanes() != showedLanes) {
        updateStreetName();
    }
}

void NavigationViewController_ipad::updateStreetName() {
    const bool simulationIsOver = guidance().haveArrived() && guidance().isGuidancePreflight();
    const bool hasSign =
        m_navigating && !guidance().isGuidanceBing() && m_mapMode && m_mapMode->is3DPlus() && !simulationIsOver;
    m_streetLanePanel->showStreet(hasSign ? app().locationLayer()->getCurrentStreet() : nullptr);
    updateExcludedAreas();
}

void NavigationViewController_ipad::updateExcludedAreas() {
    std::vector<KTUI::Rect>& areas = m_mapView->excludedAreas();
    areas.clear();
    if (!m_streetLanePanel->showsStreet() && !m_streetLanePanel->showsLanes()) {
        return;
    }
    areas.push_back(m_streetLanePanel->frame());
    if (m_muteButton->superview()) {
        areas.push_back(m_muteButton->frame());
    }
    if (const std::optional<KTUI::Rect> sign = m_speedSigns->signFrame()) {
        areas.push_back(*sign);
    }
}
