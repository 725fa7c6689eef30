#pragma once

#include "KTCore/event/EventListener.h"
#include "KTMap/UIMapView.h"
#include "KTUI/Spinner.h"
#include "app/core/LocationAdapter.h"
#include "app/screens/base/ManagedViewController.h"
#include "app/screens/map/ManeuverSigns.h"
#include "app/screens/map/MapModeManager.h"
#include "app/screens/map/MapNoticeView.h"
#include "app/screens/map/MapOptionsView.h"
#include "app/screens/map/PointLookup.h"
#include "app/screens/map/RouteFlags.h"

#include <memory>
#include <optional>

class IncidentBubble;
class IncidentSigns;
class PositionMarker;
class RouteIncidentPanel;
namespace KTPlatform {
class Accessory;
}
namespace KTUI {
class ScrollView;
}

/// What is at the top of the map. Preferences hold the numbers.
enum MapOrientation : int {
    MapOrientationNorthUp = 0,
    MapOrientationCourseUp = 1,
    MapOrientationMagnetic = 2,
    /// Ends the cycle of a button that steps through the others; never allowed.
    MapOrientationEnd = 3,
};

/// The base of every screen that shows the map. It chooses the map's mode and look, keeps the position, the route's
/// flags and the traffic incidents on it, runs its controls and the tool that picks a destination on it.
///
/// The layout must have the outlet "mapView" inside "mapViewContainer"; MapViewWrapper.xml shows the optional others.
/// The incident bubble and panel bring their own layouts. The base does not centre the map: a screen does that in
/// updateLocation(). Until the view is loaded, only flags may be set.
class MapViewWrapperController : public ManagedViewController,
                                 public KTNav::UIMapViewDelegate,
                                 public LocationAdapterDelegate {
public:
    explicit MapViewWrapperController(const std::string& layoutName = "MapViewWrapper");
    ~MapViewWrapperController() override;

    /// Null until the view is loaded.
    const std::shared_ptr<KTNav::UIMapView>& mapView() const { return m_mapView; }
    /// Made on first use; it delivers to this screen ten times a second while the screen is active.
    LocationAdapter& locationAdapter();
    bool isTrafficView() const { return m_isTrafficView; }

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    /// Also serves EVENT_ROUTE_CHANGED, EVENT_ROUTE_STOPS_EDITED, EVENT_NAVIGATION_STARTED, EVENT_NAVIGATION_STOPPED
    /// and EVENT_NIGHT_MODE_CHANGED, for the screens that subscribe to them.
    void onEvent(int event, long param1, long param2) override;

    // Mode, look and orientation.

    /// Null until a mode is set up.
    const MapMode* mapMode() const { return m_mapMode; }
    /// Chooses the mode from the preferences and the state of guidance.
    virtual void setupMapModes();
    /// Takes a MapModeDefinition::Identifier. Every traffic mode becomes deCarta's.
    virtual void setupMap(int modeEnum);
    /// A mode that is null or not valid here gives way to one that is.
    virtual void setupMapMode(const MapMode* mode);
    virtual void setupOptionsDropdown();
    virtual void mapOptionsViewCallback(int modeEnum);
    void toggleMapOptionsMenu();

    bool shouldUseNightAssets() const;
    /// Gives the map its look for the mode, the display and the time of day.
    virtual void updateConfig();

    /// Applies m_mapOrientation.
    virtual void updateMapOrientation();
    /// Whether that MapOrientation may be used now.
    bool verifyMapOrintation(int orientation, bool autoCenter);

    // Controls. Layouts know the actions by these names.

    virtual void zoomInAction();
    virtual void zoomOutAction();
    virtual void centerAction();
    virtual void updateZoomButtons();
    virtual void updateAutoCenter();
    void networkWarningCancelAction();

    // Guidance and position.

    virtual void wrapperStartGuidance();
    virtual void wrapperEndGuidance();
    /// Draws the route that the trip arrived by: none for a trip that arrived where it started, whose arrival drops
    /// the route that the trip before it left on the map.
    void showRouteOfArrival();
    void updateLocation(const KTNav::Location* location) override;
    void updateHeading(float radians) override;
    virtual void updateSignalStrength();
    /// Shows the notice that is due, or else whether tiles are loading.
    void updateActivityIndicator();

    /// Sets the flags up for the map's route.
    void refreshWaypointOverlays();
    /// The route's stops but the last, and at the same index their flags. Both are replaced by each refresh.
    const DestinationList& stops() const { return m_routeFlags->stops(); }
    const std::vector<std::shared_ptr<ImageOverlay>>& waypointOverlays() const { return m_routeFlags->stopFlags(); }

    void refreshManeuverOverlays();
    bool hideManeuverOverlays() const { return m_hideManeuverOverlays; }
    void setHideManeuverOverlays(bool hide);

    // The external display.

    bool externalDisplay() const { return m_externalDisplay; }
    virtual void setExternalDisplay(bool external);
    bool externalDisplayWithTouch() const { return m_externalDisplayWithTouch; }
    virtual void setExternalDisplayWithTouch(bool withTouch);
    /// The head unit that sends the touches, or null.
    virtual void adjustForExternalAccessory(const KTPlatform::Accessory* /*accessory*/) {}

    // Picking a destination by moving the map under its centre.

    /// Makes this a screen that only picks. Call before the view is loaded.
    void initAsPicker() { m_isZibZibPicker = true; }
    void initAsPickerAtPoint(const KTNav::GeoPoint& start);
    bool isZibZibPicker() const { return m_isZibZibPicker; }
    /// Whether a double tap starts the tool.
    bool zibZibSupported() const { return m_zibZibSupported; }
    void setZibZibSupported(bool supported) { m_zibZibSupported = supported; }
    bool zibZibEnabled() const { return m_zibZibEnabled; }
    virtual void setZibZibEnabled(bool enabled);
    /// What to show for the picked point.
    const std::string& zibZibAddressString() const { return m_zibZibAddressString; }
    virtual void setZibZibAddressString(const std::string& text) { m_zibZibAddressString = text; }
    /// An override calls this and then hands on m_zibZibAddress, or without one the map's centre.
    virtual void zibZibSelectAction();
    virtual void zibZibCancelAction();

    // Traffic incidents.

    void refreshTrafficIncidentOverlays();
    void closeIncidentBubble();
    std::shared_ptr<KTUI::ScrollView> incidentDetailsScrollView() const;
    /// Opens or closes the panel of the incidents along the route.
    void incidentAction();
    /// Fills and lays out that panel, if it is open.
    void updateRouteIncident();
    virtual void updateIncidentButton();
    /// For twenty seconds, updateIncidentButton() is called every second with another m_isIncidentBlinkOn.
    void startIncidentBlinking();
    void stopIncidentBlinking();

    // What the user does with the map.

    void mapViewUserChangedCenter(KTNav::UIMapView& mapView, const KTNav::GeoPoint& center) override;
    void mapViewUserChangedCenterDone(KTNav::UIMapView& mapView, const KTNav::GeoPoint& center) override;
    void mapViewUserChangedZoom(KTNav::UIMapView& mapView, float zoom) override;
    void mapViewUserChangedScale(KTNav::UIMapView& mapView, float zoom) override;
    void mapViewActivityChanged(KTNav::UIMapView& mapView, bool loading) override;
    void mapViewProcessTap(KTNav::UIMapView& mapView, const KTUI::Touch& touch) override;
    KTUI::Image mapViewNeedsManeuverIcon(KTNav::UIMapView& mapView, KTNav::Maneuver::Type type) override;

protected:
    void viewDidLoad() override;

    /// A screen that draws maneuver signs says so, and adds them to the map and to m_maneuverOverlays.
    virtual bool useManeuverSigns() const { return false; }
    virtual void createManeuverOverlaysForRoute(KTNav::Route* /*route*/) {}
    /// For a screen that looks for the incidents along its route itself.
    virtual void refreshTrafficView() {}
    /// Such a screen calls this; updateIncidentButton() follows whenever the count may have changed.
    void watchRouteIncidents();
    /// The incidents that the route-incident panel lists, at most its five.
    size_t routeIncidentCount() const;
    virtual void zoomLevelChanged() {}
    /// What follows a change of zoom, by the user's hand or the screen's.
    void zoomDidChange();
    /// The button click, which an external display goes without.
    void playControlSound() const;

    KTUI::Outlet<KTUI::View> m_mapViewContainer{this, "mapViewContainer"};
    KTUI::Outlet<KTNav::UIMapView> m_mapView{this, "mapView"};
    KTUI::Outlet<MapOptionsView> m_mapOptionsView{this, "mapOptionsView"};
    KTUI::Outlet<KTUI::Button> m_centerButton{this, "centerButton"};
    KTUI::Outlet<KTUI::Button> m_zoomInButton{this, "zoomInButton"};
    KTUI::Outlet<KTUI::Button> m_zoomOutButton{this, "zoomOutButton"};
    KTUI::Outlet<KTUI::Spinner> m_activityView{this, "activityView"};
    KTUI::Outlet<MapNoticeView> m_networkWarning{this, "networkWarning"};
    KTUI::Outlet<KTUI::View> m_bingLogo{this, "bingLogo"};
    KTUI::Outlet<KTUI::View> m_incidentButtonContainer{this, "incidentButtonContainer"};

    MapModeManager m_mapModeManager;
    const MapMode* m_mapMode = nullptr;
    int m_mapOrientation = MapOrientationNorthUp;
    ManeuverSigns m_maneuverOverlays;

    // A screen sets these before its view is loaded.
    bool m_onlyAllowNorthUp = false;
    bool m_isTrafficView = false;
    bool m_allowTraffic = false;
    bool m_allowPrecache = false;

    bool m_autoCenter = false; ///< The map follows the position.
    bool m_navigating = false;
    bool m_poorSignal = true;
    bool m_knowsSignal = false;
    bool m_useNightAssets = false;
    bool m_tapConsumed = false; ///< The last tap opened or closed the incident bubble.
    bool m_isIncidentBlinking = false;
    bool m_isIncidentBlinkOn = false;

    /// Where a picking screen opens, when not at the position.
    std::optional<KTNav::GeoPoint> m_zibZibStartPoint;
    /// Of the picked point; null while it is being looked up, and when it has none.
    KTCore::ObjectRef<KTNav::Address> m_zibZibAddress;

private:
    void setUpMapView();
    void setUpIncidents();
    void applyExternalDisplay();
    void allowOnlyProvider(MapMode::Provider provider);
    void onNetworkTimer();
    void onNightModeTimer();
    void onPrefChanged(long type, long index);
    void refreshRouteOverlays();
    void updateManeuverOverlayVis();
    void stepZoom(int levels);
    void turnNorthUp();
    bool showsTraffic() const { return m_mapMode && m_mapMode->isTraffic(); }

    bool selectManeuverAt(KTUI::Point point);
    bool tapIncidents(KTUI::Point point);
    bool isAmongZoomButtons(KTUI::Point point) const;
    void lookUpPickedPoint(const KTNav::GeoPoint& point);
    void endPicking();
    void refreshRouteIncidents();

    std::unique_ptr<LocationAdapter> m_locationAdapter;
    // These exist once the view is loaded.
    std::unique_ptr<RouteFlags> m_routeFlags;
    std::unique_ptr<PositionMarker> m_positionMarker;
    std::unique_ptr<IncidentSigns> m_incidentSigns;
    std::shared_ptr<IncidentBubble> m_incidentBubble;
    std::shared_ptr<RouteIncidentPanel> m_routeIncidentPanel;
    PointLookup m_pickedPointLookup;

    KTUI::Timer m_networkWarningTimer{this};
    KTUI::Timer m_nightModeTimer{this};
    /// While the night timer runs, a new position may put the map where the sun is on the other side of the horizon.
    KTCore::EventListener m_locationEvents;
    KTUI::Timer m_blinkTimer{this};
    KTUI::Timer m_blinkTimeoutTimer{this};

    bool m_raisesZoomForGuidance = false;
    bool m_offline = false;
    bool m_loadingTiles = false;
    bool m_networkWarningDismissed = false;
    bool m_hideManeuverOverlays = false;
    bool m_externalDisplay = false;
    bool m_externalDisplayWithTouch = false;
    bool m_zibZibEnabled = false;
    bool m_zibZibSupported = false;
    bool m_isZibZibPicker = false;
    std::string m_zibZibAddressString;
};
