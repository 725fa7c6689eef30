// The map screen's life, its events and what it shows of guidance. Its modes, and what the user does on the map, are
// in the two files beside this one.

#include "app/screens/map/MapViewWrapperController.h"

#include "KTCore/event/EventManager.h"
#include "KTMap/style/StyleDictionaries.h"
#include "KTNav/NavEvents.h"
#include "KTNav/geo/GeoMath.h"
#include "KTNav/guidance/GuidanceInfo.h"
#include "KTNav/location/LocationManager.h"
#include "KTNetwork/NetworkManager.h"
#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/core/ManeuverIcons.h"
#include "app/screens/map/IncidentBubble.h"
#include "app/screens/map/IncidentSigns.h"
#include "app/screens/map/PositionMarker.h"
#include "app/screens/map/RouteIncidentPanel.h"
#include "app/stores/AppEvents.h"
#include "app/stores/PrefsManager.h"

#include <algorithm>
#include <optional>

namespace {

using KTNav::GuidanceManager;
using Notice = MapNoticeView::Notice;

constexpr float kLocationIntervalSeconds = 0.1F;
constexpr double kNetworkCheckSeconds = 5;
constexpr double kBlinkSeconds = 1;
constexpr double kBlinkingLastsSeconds = 20;
constexpr int kLowestZoomWithManeuverSigns = 15;

GuidanceLayer& guidance() {
    return *app().guidanceLayer();
}

Notice noticeWhile(bool isOffline) {
    const KTNav::GuidanceInfo* info = GuidanceManager::getGuidanceInfo();
    if (isOffline && guidance().isGuidanceActive() && info && info->isOffRoute()) {
        return Notice::OffRoute;
    }
    if (GuidanceManager::isRerouting()) {
        return Notice::Rerouting;
    }
    return isOffline ? Notice::Offline : Notice::None;
}

/// The way the route runs where it passes nearest the point, in radians; none for a route with no segment.
std::optional<float> routeHeadingNear(const KTNav::Route& route, const KTNav::GeoPoint& point) {
    KTNav::Route::Position nearest;
    if (route.snapTo(point, nullptr, KTNav::kNoHeading, KTNav::Route::kWholeRoute, &nearest) >=
        KTNav::Route::kNoSnapDistance) {
        return std::nullopt;
    }
    return static_cast<float>(KTNav::GeoMath::degreesToRadians(route.getHeading(nearest)));
}

} // namespace

MapViewWrapperController::MapViewWrapperController(const std::string& layoutName) : ManagedViewController(layoutName) {
    bindAction("zoomInAction", &MapViewWrapperController::zoomInAction);
    bindAction("zoomOutAction", &MapViewWrapperController::zoomOutAction);
    bindAction("centerAction", &MapViewWrapperController::centerAction);
    bindAction("incidentAction", &MapViewWrapperController::incidentAction);
    bindAction("zibZibSelectAction", &MapViewWrapperController::zibZibSelectAction);
    bindAction("zibZibCancelAction", &MapViewWrapperController::zibZibCancelAction);
    m_pickedPointLookup.onResult = guard([this](KTNav::Address* address, const std::string& text) {
        m_zibZibAddress = address;
        setZibZibAddressString(text);
    });
    // Until the first fix of a run, the sun is reckoned over the place where the last run ended, or over the default
    // one: the fix may show that it is night where the map is.
    m_locationEvents.on(KTNav::EVENT_LOCATION_CHANGED, [this] {
        if (m_nightModeTimer.isRunning() && m_useNightAssets != shouldUseNightAssets()) {
            updateConfig();
            refreshManeuverOverlays();
        }
    });
}

MapViewWrapperController::~MapViewWrapperController() {
    if (m_mapView) {
        m_mapView->setDelegate(nullptr);
        m_mapView->stopAnimation();
    }
}

LocationAdapter& MapViewWrapperController::locationAdapter() {
    if (!m_locationAdapter) {
        m_locationAdapter = std::make_unique<LocationAdapter>();
        m_locationAdapter->setDelegate(this);
        m_locationAdapter->setUpdateInterval(kLocationIntervalSeconds);
    }
    return *m_locationAdapter;
}

void MapViewWrapperController::viewDidLoad() {
    ManagedViewController::viewDidLoad();
    subscribe({EVENT_APP_BACKGROUND, EVENT_MAP_OPTIONS_MENU, EVENT_PREF_CHANGED, EVENT_APP_TERMINATE,
               KTNav::EVENT_GUIDANCE_STATE_CHANGED});
    m_zibZibEnabled = m_zibZibEnabled || m_isZibZibPicker;
    m_autoCenter = m_autoCenter && !m_zibZibEnabled;
    m_mapOrientation = m_onlyAllowNorthUp || m_zibZibEnabled ? MapOrientationNorthUp : MapOrientationCourseUp;
    m_activityView->stopAnimating();
    if (m_networkWarning) {
        m_networkWarning->onDismiss = guard([this] { networkWarningCancelAction(); });
    }

    m_routeFlags = std::make_unique<RouteFlags>(m_mapView);
    m_positionMarker = std::make_unique<PositionMarker>(m_mapView);
    setUpIncidents();
    setUpMapView();
    refreshRouteOverlays();

    if (guidance().isGuidanceActive()) {
        wrapperStartGuidance();
    } else {
        wrapperEndGuidance();
    }
    updateMapOrientation();
    m_mapView->animationTic();
}

void MapViewWrapperController::setUpMapView() {
    namespace Styles = KTNav::StyleDictionaries;
    applyExternalDisplay();
    m_mapView->setInBackground(app().inBackground());
    m_mapView->setConfig(Styles::newDefaultConfigWithExternal(m_externalDisplay));
    m_mapView->setDefaultImage(KTUI::Image::named(Styles::kDayPlaceholderImage));
    m_mapView->setRouteLineColor(Styles::kDayRouteLineColor);
    m_mapView->setRoute(guidance().currentRoute());
    m_mapView->setDelegate(this);
    if (m_isTrafficView) {
        m_mapView->setZoom(PrefsManager::get(PrefIntegerName::MapZoomTraffic));
    } else {
        m_mapView->setZoom(PrefsManager::get(PrefIntegerName::MapZoom));
        m_mapView->setZoom3D(PrefsManager::get(PrefIntegerName::MapZoom3D));
    }
}

void MapViewWrapperController::setUpIncidents() {
    m_incidentSigns = std::make_unique<IncidentSigns>(m_mapView);
    m_incidentSigns->onChange = guard([this] {
        updateIncidentButton();
        refreshTrafficIncidentOverlays();
        // An open panel would go on naming, as still ahead, an incident that the car has passed.
        m_routeIncidentPanel->keepUp();
    });
    m_incidentBubble = std::make_shared<IncidentBubble>();

    m_routeIncidentPanel = (flow().isTablet() ? m_mapViewContainer : view())->add<RouteIncidentPanel>();
    m_routeIncidentPanel->setHidden(true);
    m_routeIncidentPanel->incidents = guard([this] { return m_incidentSigns->onRoute(GuidanceManager::getRoute()); });
    m_routeIncidentPanel->onClose = guard([this] { incidentAction(); });
}

void MapViewWrapperController::viewWillAppear(bool animated) {
    ManagedViewController::viewWillAppear(animated);
    view();
    subscribe({KTNav::EVENT_SIGNAL_STRENGTH_CHANGED});
    updateSignalStrength();
    updateActivityIndicator();
    updateZoomButtons();
    m_mapView->animationTic();
}

void MapViewWrapperController::viewDidAppear(bool animated) {
    ManagedViewController::viewDidAppear(animated);
    view();
    // The flow makes a screen active again without showing it again, after the application was in the background.
    subscribe({KTNav::EVENT_SIGNAL_STRENGTH_CHANGED});
    updateSignalStrength();
    locationAdapter().setEnableLocationUpdates(true);
    locationAdapter().setEnableHeadingUpdates(true);
    if (!m_networkWarningTimer.isRunning()) {
        m_networkWarningTimer.repeat(kNetworkCheckSeconds, [this] { onNetworkTimer(); });
        onNetworkTimer();
        onNightModeTimer();
    }
    updateConfig();
    updateAutoCenter();
    m_mapView->startAnimation();
    closeIncidentBubble();
    refreshTrafficIncidentOverlays();
    refreshRouteIncidents();
    refreshManeuverOverlays();
}

void MapViewWrapperController::viewWillDisappear(bool animated) {
    ManagedViewController::viewWillDisappear(animated);
    unsubscribe(KTNav::EVENT_SIGNAL_STRENGTH_CHANGED);
    locationAdapter().setEnableLocationUpdates(false);
    locationAdapter().setEnableHeadingUpdates(false);
    m_networkWarningTimer.stop();
    m_nightModeTimer.stop();
    m_mapView->stopAnimation();
    m_mapOptionsView->cancelMenu();
}

void MapViewWrapperController::onEvent(int event, long param1, long param2) {
    ManagedViewController::onEvent(event, param1, param2);
    if (!m_routeFlags) {
        return;
    }
    switch (event) {
    case KTNav::EVENT_SIGNAL_STRENGTH_CHANGED:
        updateSignalStrength();
        break;
    case KTNav::EVENT_GUIDANCE_STATE_CHANGED:
        updateActivityIndicator();
        break;
    case KTNav::EVENT_ROUTE_CHANGED:
        m_mapView->setRoute(KTCore::fromParam<KTNav::Route>(param1));
        refreshRouteOverlays();
        updateActivityIndicator();
        break;
    case EVENT_ROUTE_STOPS_EDITED:
        refreshRouteOverlays();
        break;
    case EVENT_NAVIGATION_STARTED:
        wrapperStartGuidance();
        break;
    case EVENT_NAVIGATION_ARRIVED:
        showRouteOfArrival();
        break;
    case EVENT_NAVIGATION_STOPPED:
        wrapperEndGuidance();
        break;
    case EVENT_PREF_CHANGED:
        onPrefChanged(param1, param2);
        break;
    case EVENT_NIGHT_MODE_CHANGED:
        updateConfig();
        break;
    case EVENT_MAP_OPTIONS_MENU:
        closeIncidentBubble();
        break;
    case EVENT_DID_ROTATE:
        closeIncidentBubble();
        updateRouteIncident();
        break;
    case EVENT_APP_BACKGROUND:
        m_mapView->setInBackground(param1 != 0);
        break;
    case EVENT_APP_TERMINATE:
        unsubscribeAll();
        break;
    default:
        break;
    }
}

// Guidance and position.

void MapViewWrapperController::wrapperStartGuidance() {
    m_navigating = true;
    m_raisesZoomForGuidance = !m_isTrafficView;
    allowOnlyProvider(guidance().isGuidanceBing() ? MapMode::Provider::Bing : MapMode::Provider::Decarta);
    setupMapModes();
    refreshTrafficView();
    updateIncidentButton();
}

void MapViewWrapperController::wrapperEndGuidance() {
    m_mapView->setRoute(nullptr);
    m_mapView->setManeuver(nullptr);
    refreshRouteOverlays();
    m_navigating = false;
    m_raisesZoomForGuidance = false;
    allowOnlyProvider(MapMode::Provider::Bing);
    setupMapModes();
    updateIncidentButton();
    m_routeIncidentPanel->setHidden(true);
    if (!showsTraffic()) {
        m_incidentSigns->stopWatching();
    }
}

void MapViewWrapperController::showRouteOfArrival() {
    KTNav::Route* route = guidance().currentRoute();
    if (m_mapView->getRoute() != route) {
        m_mapView->setRoute(route);
        refreshRouteOverlays();
    }
}

void MapViewWrapperController::updateLocation(const KTNav::Location* location) {
    KTUI::send(m_positionMarker, &PositionMarker::setLocation, *location, m_poorSignal);
}

void MapViewWrapperController::updateHeading(float radians) {
    // A car that stands without a course faces the way its route leaves, not the made-up north that would put the
    // route behind it in the three-dimensional map.
    const KTNav::Route* route = m_mapView->getRoute();
    if (route && !locationAdapter().hasHeading()) {
        radians = routeHeadingNear(*route, locationAdapter().getLocation()->getPoint()).value_or(radians);
    }
    KTUI::send(m_positionMarker, &PositionMarker::setHeading, radians);
}

void MapViewWrapperController::updateSignalStrength() {
    // A simulated drive leaves the signal as the map last knew it; a map opened during one has not known it yet.
    if (!m_knowsSignal || !guidance().isGuidancePreflight()) {
        m_poorSignal = !KTNav::LocationManager::hasUsableSignal();
        m_knowsSignal = true;
    }
}

void MapViewWrapperController::refreshRouteOverlays() {
    refreshManeuverOverlays();
    refreshWaypointOverlays();
}

void MapViewWrapperController::refreshWaypointOverlays() {
    m_routeFlags->show(m_mapView->getRoute());
}

void MapViewWrapperController::refreshManeuverOverlays() {
    m_maneuverOverlays.clear();
    if (useManeuverSigns() && m_mapView && m_mapView->hasRoute()) {
        createManeuverOverlaysForRoute(m_mapView->getRoute());
        updateManeuverOverlayVis();
    }
}

void MapViewWrapperController::setHideManeuverOverlays(bool hide) {
    m_hideManeuverOverlays = hide;
    updateManeuverOverlayVis();
}

void MapViewWrapperController::updateManeuverOverlayVis() {
    m_maneuverOverlays.setHidden(m_hideManeuverOverlays || m_mapView->zoom() < kLowestZoomWithManeuverSigns);
}

KTUI::Image MapViewWrapperController::mapViewNeedsManeuverIcon(KTNav::UIMapView&, KTNav::Maneuver::Type type) {
    return maneuverIcon(type, ManeuverIconSize::Small);
}

// The notice.

void MapViewWrapperController::onNetworkTimer() {
    m_offline = !KTNetwork::NetworkManager::isConnected();
    if (!m_offline) {
        m_networkWarningDismissed = false;
    }
    updateActivityIndicator();
}

void MapViewWrapperController::networkWarningCancelAction() {
    m_networkWarningDismissed = true;
    updateActivityIndicator();
}

void MapViewWrapperController::mapViewActivityChanged(KTNav::UIMapView&, bool loading) {
    m_loadingTiles = loading;
    updateActivityIndicator();
}

void MapViewWrapperController::updateActivityIndicator() {
    using Display = MapNoticeView::Display;
    const Notice notice = m_networkWarningDismissed ? Notice::None : noticeWhile(m_offline);
    const Display external = m_externalDisplayWithTouch ? Display::ExternalWithTouch : Display::External;
    KTUI::send(m_networkWarning.get(), &MapNoticeView::show, notice, m_externalDisplay ? external : Display::Device);
    if (notice != Notice::Rerouting) {
        m_activityView->setAnimating(notice == Notice::None && m_loadingTiles && !m_networkWarningDismissed);
    }
}

// The external display.

void MapViewWrapperController::setExternalDisplay(bool external) {
    m_externalDisplay = external;
    if (m_routeFlags) {
        applyExternalDisplay();
        updateConfig();
        refreshManeuverOverlays();
    }
}

void MapViewWrapperController::applyExternalDisplay() {
    m_mapView->setExternalDisplay(m_externalDisplay);
    if (m_externalDisplay) {
        m_mapView->setExternalDisplayRect(view()->frame());
    }
    m_mapView->setPrecache(m_allowPrecache && !m_externalDisplay);
    m_incidentBubble->setExternal(m_externalDisplay);
}

void MapViewWrapperController::setExternalDisplayWithTouch(bool withTouch) {
    m_externalDisplayWithTouch = withTouch;
    m_allowTraffic = true;
    setZibZibSupported(false);
    view();
    updateLayout();
    setupMapModes();
}

// Traffic incidents.

void MapViewWrapperController::refreshTrafficIncidentOverlays() {
    m_incidentSigns->remove();
    const bool canBeTapped = !m_externalDisplay || m_externalDisplayWithTouch;
    if (showsTraffic() && canBeTapped && PrefsManager::get(PrefBooleanName::ShowTrafficIncidents)) {
        m_incidentSigns->create(m_externalDisplay);
    }
}

void MapViewWrapperController::closeIncidentBubble() {
    KTUI::send(m_incidentBubble, &KTUI::View::removeFromSuperview);
}

std::shared_ptr<KTUI::ScrollView> MapViewWrapperController::incidentDetailsScrollView() const {
    return KTUI::send(m_incidentBubble, &IncidentBubble::scrollView);
}

void MapViewWrapperController::incidentAction() {
    const bool opens = m_routeIncidentPanel->isHidden();
    m_routeIncidentPanel->setHidden(!opens);
    stopIncidentBlinking();
    if (opens) {
        refreshRouteIncidents();
        m_routeIncidentPanel->superview()->bringSubviewToFront(m_routeIncidentPanel);
        m_routeIncidentPanel->showFirst();
    }
}

void MapViewWrapperController::updateRouteIncident() {
    if (m_routeIncidentPanel && !m_routeIncidentPanel->isHidden()) {
        m_routeIncidentPanel->update();
    }
}

void MapViewWrapperController::refreshRouteIncidents() {
    if (!showsTraffic() && guidance().isGuidanceActive()) {
        refreshTrafficView();
    }
}

void MapViewWrapperController::watchRouteIncidents() {
    if (const KTNav::Route* route = GuidanceManager::getRoute(); route && !showsTraffic()) {
        m_incidentSigns->watch(route->getBounds());
    }
}

size_t MapViewWrapperController::routeIncidentCount() const {
    return std::min<size_t>(m_incidentSigns->onRoute(GuidanceManager::getRoute()).size(),
                            RouteIncidentPanel::kMostIncidents);
}

void MapViewWrapperController::updateIncidentButton() {
    m_incidentButtonContainer->setHidden(true);
}

void MapViewWrapperController::startIncidentBlinking() {
    m_isIncidentBlinking = true;
    m_isIncidentBlinkOn = true;
    m_blinkTimer.repeat(kBlinkSeconds, [this] {
        m_isIncidentBlinkOn = !m_isIncidentBlinkOn;
        updateIncidentButton();
    });
    m_blinkTimeoutTimer.once(kBlinkingLastsSeconds, [this] { stopIncidentBlinking(); });
}

void MapViewWrapperController::stopIncidentBlinking() {
    m_isIncidentBlinking = false;
    m_blinkTimer.stop();
    m_blinkTimeoutTimer.stop();
    updateIncidentButton();
}
