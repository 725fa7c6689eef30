#pragma once

#include "app/flow/MapScreen.h"
#include "app/tablet/MapViewWrapperController_ipad.h"

#include <functional>

class CompactNavView;
class ManeuverListPane;
class ManeuverPane;
class MuteButton;
class ProgressMeterView;
class RemainingTripView;
class SpeedSigns;
class StopOffers;
class StreetLanePanel;

/// The tablet's main screen: the map and, while guidance runs, the next maneuver and the list of all beside it, with
/// the signs and offers of a drive on top. It is also the traffic map, the screen that picks a point, and the copy on
/// an external display, which follows what the user does on the main one.
class NavigationViewController_ipad : public MapViewWrapperController_ipad, public MapScreen {
public:
    NavigationViewController_ipad();
    ~NavigationViewController_ipad() override;

    static std::shared_ptr<NavigationViewController_ipad> createTrafficMap();
    /// Without a start, the map opens at the user's position.
    static std::shared_ptr<NavigationViewController_ipad>
    createPicker(const std::optional<KTNav::GeoPoint>& start = {});

    bool isTrafficView() const override { return m_isTrafficView; }
    bool takesKeysOnArrival() const override { return false; }
    void setZibZibEnabled(bool enabled) override { MapViewWrapperController_ipad::setZibZibEnabled(enabled); }
    /// Takes the controls away for good.
    void setExternalDisplay(bool external) override;
    /// A flat map needs sideways drags for itself.
    bool canSupportSwipe() const { return is3D(); }
    /// Stores the zoom, the centre and auto-centring, except on the external display.
    void savePrefs() const;

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void updateLayout() override;
    void onEvent(int event, long param1, long param2) override;

    void setupMapModes() override;
    void setupMapMode(const MapMode* mode) override;
    void setupOptionsDropdown() override;
    void mapOptionsViewCallback(int modeEnum) override;
    void updateConfig() override;
    void updateAutoCenter() override;
    void updateMapOrientation() override;

    void zoomInAction() override;
    void zoomOutAction() override;
    /// Steps through following the user north-up, course-up and by the compass. A perspective map stays as it is.
    void centerAction() override;
    /// Gives up the compass for the course.
    void interferenceCancelAction();
    void collapseAction();

    void updateLocation(const KTNav::Location* location) override;
    void updateSignalStrength() override;
    void showCalibrationWarning() override { m_needCalibrationImage->setHidden(false); }
    void hideCalibrationWarning() override { m_needCalibrationImage->setHidden(true); }

    void mapViewProcessTap(KTNav::UIMapView& mapView, const KTUI::Touch& touch) override;
    void mapViewUserChangedZoom(KTNav::UIMapView& mapView, float zoom) override;
    void mapViewUserChangedCenter(KTNav::UIMapView& mapView, const KTNav::GeoPoint& center) override;
    void mapViewUserChangedCenterDone(KTNav::UIMapView& mapView, const KTNav::GeoPoint& center) override;

protected:
    void viewDidLoad() override;
    void zoomLevelChanged() override { updateManeuverDisplay(); }

private:
    // NavigationViewController_ipad.cpp: the screen's life, and what it shows of guidance.
    const char* titleKey() const;
    void catchUpWithGuidance();
    KTNav::GeoPoint initialCenter() const;
    void centerInitially();
    void beginGuidance();
    void endGuidance();
    void clearNavigation();
    void guidanceDidArrive();
    void routeDidChange(KTNav::Route* route);
    void unitsDidChange();
    void updateManeuver(KTNav::Maneuver* maneuver);
    void updateManeuverIcon();
    void updateManeuverDisplay();
    void doCenterManeuver();
    void updateRemaining();
    void updateSpeed();
    void updateLaneAssist(const KTNav::Maneuver* maneuver);
    void updateStreetName();
    void updateExcludedAreas();

    // NavigationViewController_ipadLayout.cpp
    void installCompactNav(const std::shared_ptr<CompactNavView>& bar, KTUI::Point origin);
    void layOutFullMap();
    void layOutSplitScreen();
    void layOutTopOfMap();
    KTUI::Point upperLeftCorner() const;
    void layOutFootOfMap();
    void updateCollapseButton();
    void updatePaneVisibility();
    void updateCursorOffset();
    void becomeExternalCopy();

    // NavigationViewController_ipadMap.cpp
    bool is3D() const { return m_mapMode && m_mapMode->is3D(); }
    /// Whether this is a screen that the external copy follows.
    bool leadsExternalCopy() const { return !externalDisplay() && !m_isTrafficView; }
    /// Has the external copy do the same, when there is one that follows this screen.
    void propagate(const std::function<void(NavigationViewController_ipad&)>& action) const;
    void saveMapStyle() const;
    void restoreOrientation();
    void saveOrientationPrefs() const;
    void nextValidOrientationMode();
    void orientationDidChange();

    KTUI::Outlet<ManeuverPane> m_maneuverPane;
    KTUI::Outlet<ManeuverListPane> m_maneuverListPane;
    KTUI::Outlet<RemainingTripView> m_remainingView;
    KTUI::Outlet<SpeedSigns> m_speedSigns;
    KTUI::Outlet<StreetLanePanel> m_streetLanePanel;
    KTUI::Outlet<StopOffers> m_offers;
    KTUI::Outlet<MuteButton> m_muteButton;
    KTUI::Outlet<ProgressMeterView> m_progressMeter;
    KTUI::Outlet<KTUI::Button> m_nextManeuverButton{this, "nextManeuverButton"};
    KTUI::Outlet<KTUI::Button> m_prevManeuverButton{this, "prevManeuverButton"};
    KTUI::Outlet<KTUI::Button> m_recalcButton{this, "recalcButton"};
    KTUI::Outlet<KTUI::Button> m_collapseButton{this, "collapseButton"};
    KTUI::Outlet<KTUI::Button> m_surrogateSwipeButton{this, "surrogateSwipeButton"};
    KTUI::Outlet<KTUI::Button> m_needCalibrationImage{this, "needCalibrationImage"};
    /// Null until the view is loaded.
    std::shared_ptr<CompactNavView> m_compactNav;
    /// Marks the maneuver on a flat map that is zoomed too far out for its arrow.
    std::shared_ptr<ImageOverlay> m_currentManeuverOverlay;

    KTCore::ObjectRef<KTNav::Route> m_currentRoute;
    /// Null between two routes.
    KTCore::ObjectRef<KTNav::Maneuver> m_currentManeuver;
    bool m_isCollapsed = false;
    /// The panes are sliding, and stay visible until they rest.
    bool m_isAnimating = false;
};
