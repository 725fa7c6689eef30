// The screen's life, its events, and what it shows of guidance. Its controls, and what it does on an external display,
// are in the two files beside this one.

#include "app/phone/map/MapViewController.h"

#include "KTNav/NavEvents.h"
#include "KTNav/location/LocationManager.h"
#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/core/Strings.h"
#include "app/phone/TitleViewController.h"
#include "app/screens/map/ManeuverListPane.h"
#include "app/stores/AppEvents.h"
#include "app/stores/PrefsManager.h"

using KTUI::Rect;
using KTUI::send;
using Role = MapViewController::Role;

namespace {

constexpr float kControlMargin = 8;
/// On a course-up map the car stands this far down, to leave room for the road ahead.
constexpr float kCarShareOfHeight = 0.75F;
/// The closest flat map: a turn stepped to by hand stands out from its neighbours, which lie a few doors apart in a
/// town centre, and the streets it joins are named.
constexpr int kSteppedTurnZoom = 17;

GuidanceLayer& guidance() {
    return *app().guidanceLayer();
}

const char* titleKeyOf(Role role) {
    if (role == Role::Picker) {
        return "ZibZibPicker_Title";
    }
    return role == Role::Traffic ? "TrafficMap_Title" : "Map_Title";
}

} // namespace

MapViewController::MapViewController(Role role)
    : MapViewWrapperController_iphone(role == Role::External ? "MapView_external" : "MapView"), m_role(role) {
    m_showNavInTitle = role == Role::Main;
    m_hideTopBarInPortraitMode = true;
    m_isTrafficView = role == Role::Traffic;
    m_allowPrecache = true;
    m_allowTraffic = true;
    setZibZibSupported(role == Role::Main);
    if (role == Role::Picker) {
        initAsPicker();
    } else if (role == Role::External) {
        // Until the main map has been opened there is nothing to copy.
        m_autoCenter = true;
        MapViewWrapperController_iphone::setExternalDisplay(true);
    }

    const auto bindStep = [this](const char* action, void (GuidanceLayer::*step)()) {
        bindAction(action, [this, step] {
            playControlSound();
            std::invoke(step, guidance());
        });
    };
    bindStep("nextManeuverAction", &GuidanceLayer::showNextManeuver);
    bindStep("prevManeuverAction", &GuidanceLayer::showPrevManeuver);
    bindStep("recalcAction", &GuidanceLayer::reroute);
    bindAction("listAction", &MapViewController::listAction);
}

MapViewController::~MapViewController() {
    retire();
}

// Life.

void MapViewController::viewDidLoad() {
    MapViewWrapperController_iphone::viewDidLoad();
    setTitle(getString(titleKeyOf(m_role)));
    m_pickerTitle->setHidden(!isZibZibPicker());
    subscribe({KTNav::EVENT_ROUTE_CHANGED, KTNav::EVENT_MANEUVER_CHANGED, KTNav::EVENT_UNIT_SYSTEM_CHANGED,
               EVENT_NAVIGATION_STARTED, EVENT_NAVIGATION_ARRIVED, EVENT_NAVIGATION_PAUSED_AT_WAYPOINT,
               EVENT_NAVIGATION_STOPPED, EVENT_PREFS_WILL_SAVE, EVENT_NIGHT_MODE_CHANGED, EVENT_USER_ACTIVITY});
    m_isReady = true;
    centerInitially();
    guidanceDidChange();
    if (zibZibEnabled()) {
        mapViewUserChangedCenterDone(*m_mapView, m_mapView->centerPoint());
    }
}

void MapViewController::centerInitially() {
    const KTNav::GeoPoint stored = PrefsManager::get(PrefGeopointName::MapCenter);
    const bool resumes = m_role == Role::Main && !m_autoCenter && stored.isValid();
    m_mapView->setCenterPoint(resumes ? stored : m_zibZibStartPoint.value_or(KTNav::LocationManager::getActivePoint()));
}

void MapViewController::viewWillAppear(bool animated) {
    MapViewWrapperController_iphone::viewWillAppear(animated);
    updateAutoCenter();
    m_mapView->refreshNow();
}

void MapViewController::viewDidAppear(bool animated) {
    MapViewWrapperController_iphone::viewDidAppear(animated);
    restartExpandTimer();
}

void MapViewController::viewWillDisappear(bool animated) {
    MapViewWrapperController_iphone::viewWillDisappear(animated);
    m_expandTimer.stop();
}

void MapViewController::viewDidDisappear(bool animated) {
    savePrefs();
    setExpanded(false);
    MapViewWrapperController_iphone::viewDidDisappear(animated);
}

void MapViewController::savePrefs() const {
    if (m_role == Role::Main) {
        PrefsManager::set(PrefIntegerName::MapZoom, m_mapView->zoom());
        PrefsManager::set(PrefIntegerName::MapZoom3D, m_mapView->zoom3D());
        PrefsManager::set(PrefGeopointName::MapCenter, m_mapView->centerPoint());
        PrefsManager::set(PrefBooleanName::MapAutoCenter, m_autoCenter);
    } else if (m_role == Role::Traffic) {
        PrefsManager::set(PrefIntegerName::MapZoomTraffic, m_mapView->zoom());
    } else if (externalDisplayWithTouch()) {
        PrefsManager::set(PrefIntegerName::MapZoomExternal, m_mapView->zoom());
        PrefsManager::set(PrefIntegerName::MapZoom3DExternal, m_mapView->zoom3D());
    }
}

void MapViewController::onEvent(int event, long param1, long param2) {
    MapViewWrapperController_iphone::onEvent(event, param1, param2);
    switch (event) {
    case EVENT_NAVIGATION_STARTED:
        // The point that the user is picking stays under the flag.
        m_autoCenter = m_autoCenter || !zibZibEnabled();
        updateAutoCenter();
        guidanceDidChange();
        break;
    case KTNav::EVENT_ROUTE_CHANGED:
        refreshTrafficView();
        guidanceDidChange();
        break;
    case EVENT_NAVIGATION_ARRIVED:
    case EVENT_NAVIGATION_PAUSED_AT_WAYPOINT:
    case EVENT_NAVIGATION_STOPPED:
        guidanceDidChange();
        userWasActive();
        break;
    case KTNav::EVENT_MANEUVER_CHANGED:
        showManeuver();
        break;
    case KTNav::EVENT_UNIT_SYSTEM_CHANGED:
        send(m_maneuverListPane, &ManeuverListPane::reload);
        break;
    case EVENT_PREF_CHANGED:
        if (isPref(param1, param2, PrefBooleanName::ManeuverListFirstOnTop)) {
            send(m_maneuverListPane, &ManeuverListPane::reload);
        }
        break;
    case EVENT_USER_ACTIVITY:
        restartExpandTimer();
        break;
    case EVENT_PREFS_WILL_SAVE:
    case EVENT_APP_TERMINATE:
        savePrefs();
        break;
    default:
        break;
    }
}

void MapViewController::setZibZibEnabled(bool enabled) {
    MapViewWrapperController_iphone::setZibZibEnabled(enabled);
    userWasActive();
}

// Guidance.

void MapViewController::guidanceDidChange() {
    send(m_maneuverListPane, &ManeuverListPane::setRoute, m_mapView->getRoute());
    showManeuver();
    updateLayout();
    restartExpandTimer();
}

bool MapViewController::showsGuidance() const {
    // A trip that starts where it ends arrives with no route to draw, and its arrival is shown all the same.
    return m_navigating && (m_mapView->hasRoute() || guidance().haveArrived()) && m_role != Role::Picker;
}

void MapViewController::showManeuver() {
    KTNav::Maneuver* maneuver = m_navigating ? KTNav::GuidanceManager::getManeuver() : nullptr;
    m_mapView->setManeuver(maneuver);
    send(m_maneuverListPane, &ManeuverListPane::setCurrentManeuver, maneuver);
    if (maneuver && isStepping() && !zibZibEnabled() && !m_isTrafficView) {
        m_autoCenter = false;
        m_mapOrientation = MapOrientationNorthUp;
        m_mapView->setCenterPoint(maneuver->getPoint());
        if (!m_mapView->is3D() && m_mapView->zoom() < kSteppedTurnZoom) {
            m_mapView->setZoom(kSteppedTurnZoom);
            zoomDidChange();
        }
        updateAutoCenter();
        updateMapOrientation();
    }
}

void MapViewController::updateLocation(const KTNav::Location* location) {
    MapViewWrapperController_iphone::updateLocation(location);
    if (m_autoCenter && location->getPoint().isValid()) {
        updateAutoCenter();
    }
}

void MapViewController::updateIncidentButton() {
    const size_t count = m_navigating && m_role == Role::Main ? routeIncidentCount() : 0;
    if (std::exchange(m_routeIncidentCount, count) < count) {
        startIncidentBlinking();
    }
    const bool wasHidden = m_incidentButtonContainer->isHidden();
    m_incidentButtonContainer->setHidden(count == 0);
    m_incidentButton->setSelected(m_isIncidentBlinking && m_isIncidentBlinkOn);
    if (m_incidentButtonContainer->isHidden() != wasHidden) {
        updateExcludedAreas();
    }
}

// Layout.

void MapViewController::updateLayout() {
    if (!m_isReady) {
        return;
    }
    installCompactNav();
    m_guidanceBar->setHidden(!showsGuidance());
    if (externalDisplay()) {
        layOutOnExternalDisplay();
    } else {
        MapViewWrapperController_iphone::updateLayout();
        layOutOnPhone();
    }
    m_mapViewContainer->layoutIfNeeded();
    updateCursorOffset();
    updateExcludedAreas();
    m_mapView->frameDidChange();
}

CompactNavView::Kind MapViewController::compactNavKind() const {
    using enum CompactNavView::Kind;
    const bool isManual = isStepping();
    if (externalDisplayWithTouch()) {
        return isManual ? ManualExternalTouchDisplay : ExternalTouchDisplay;
    }
    if (externalDisplay()) {
        return isManual ? ManualExternalDisplay : ExternalDisplay;
    }
    if (flow().isLandscape()) {
        return isManual ? ManualLandscapeView : LandscapeView;
    }
    return PortraitView;
}

void MapViewController::installCompactNav() {
    const CompactNavView::Kind kind = compactNavKind();
    if (std::exchange(m_compactNavKind, kind) != kind) {
        send(m_compactNav, &KTUI::View::removeFromSuperview);
        m_compactNav = m_guidanceBar->add<CompactNavView>(kind);
        m_compactNav->setName("compactNav");
    }
}

void MapViewController::layOutOnPhone() {
    const Rect map = m_mapViewContainer->bounds();
    const bool hasCorners = flow().isLandscape() && !flow().getParentOf(*this);
    const bool liesUnderCorners = hasCorners && !expanded();
    m_guidanceBar->setFrame({0, 0, map.width, m_compactNav->height()});
    m_compactNav->setFrame(
        m_guidanceBar->bounds().inset(liesUnderCorners ? TitleViewController::kCorners : KTUI::Insets()));
    m_compactNav->setIsMapExpandedView(expanded());

    // The controls stay where they were when the map takes the whole screen, a few seconds after the last touch: a
    // tap meant for one of them would otherwise land on the map. So they keep below the corners' room, and below the
    // strip that the map now covers.
    const bool coversStrip = expanded() && expandsTitleView() && !flow().isLandscape();
    const float stripHeight = coversStrip ? TitleViewController::kStripHeight : 0;
    const float cornerHeight = hasCorners ? TitleViewController::kStripHeight : 0;
    const float top = stripHeight + (showsGuidance() ? m_guidanceBar->height() : cornerHeight);
    placeControls(map.inset({top, 0, 0, 0}).inset(kControlMargin, kControlMargin));
}

void MapViewController::placeControls(const Rect& area) {
    m_controls->setFrame(area);
    const float columnX = m_hasControlsOnLeft ? 0 : area.width - m_buttonColumn->width();
    m_buttonColumn->setX(columnX);
    m_mapOptionsView->setOrigin(area.origin() + KTUI::Point(columnX, 0));
    const bool takesTouches = !externalDisplay() || externalDisplayWithTouch();
    m_buttonColumn->setHidden(!takesTouches);
    m_mapOptionsView->setHidden(!takesTouches);
    m_stepButtons->setHidden(!takesTouches || !showsGuidance() || !isStepping() || zibZibEnabled());
}

void MapViewController::updateCursorOffset() {
    const float height = m_mapView->height();
    const float top = showsGuidance() ? m_guidanceBar->frame().bottom() : 0;
    const bool looksAhead = m_navigating && m_mapOrientation == MapOrientationCourseUp;
    const float centerY = looksAhead ? height * kCarShareOfHeight : (top + height) / 2;
    m_mapView->setCenterOffsetY(static_cast<int>(centerY - height / 2));
    placeZibZibFlag();
}
