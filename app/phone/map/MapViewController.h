#pragma once

#include "app/flow/MapScreen.h"
#include "app/phone/map/MapViewWrapperController_iphone.h"
#include "app/screens/map/CompactNavView.h"

#include <optional>

class ManeuverListPane;

/// The phone's map: it follows the user and guidance, under the compact guidance panel. It is also the traffic map, the
/// screen that picks a point, and the copy on an external display. That copy shows what the main map shows, until a
/// head unit lets the driver touch it; then it has controls, a list of maneuvers and preferences of its own.
class MapViewController : public MapViewWrapperController_iphone, public MapScreen {
public:
    enum class Role { Main, Traffic, Picker, External };

    /// How long a guided map waits for a touch before it takes the whole screen, when the user wants that.
    static constexpr double kExpandSeconds = 10;

    explicit MapViewController(Role role = Role::Main);
    ~MapViewController() override;

    bool isTrafficView() const override { return m_isTrafficView; }
    void setZibZibEnabled(bool enabled) override;

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void updateLayout() override;
    void onEvent(int event, long param1, long param2) override;
    void updateLocation(const KTNav::Location* location) override;
    /// Shows the button while there are incidents along the guided route.
    void updateIncidentButton() override;

    // MapViewControllerControls.cpp
    void setupMapModes() override;
    void setupMapMode(const MapMode* mode) override;
    void updateConfig() override;
    void updateAutoCenter() override;
    void updateMapOrientation() override;
    void updateZoomButtons() override;
    /// Steps through following the user north-up, course-up and by the compass. A perspective map stays as it is.
    void centerAction() override;
    void mapViewProcessTap(KTNav::UIMapView& mapView, const KTUI::Touch& touch) override;
    /// Brings back the title bar's buttons that the full-screen map hides, as a tap on the map does.
    void willMoveFocus() override;
    void mapViewUserChangedCenter(KTNav::UIMapView& mapView, const KTNav::GeoPoint& center) override;

    // MapViewControllerExternal.cpp
    void setExternalDisplay(bool external) override;
    void setExternalDisplayWithTouch(bool withTouch) override;
    /// A JVC unit gets the controls along the left edge, the others along the right.
    void adjustForExternalAccessory(const KTPlatform::Accessory* accessory) override;
    /// Scrolls the view of a head unit's pan recogniser; any other recogniser is ignored.
    static void handleETPanGesture(const KTUI::GestureRecognizer& recognizer);

protected:
    void viewDidLoad() override;
    void refreshTrafficView() override { watchRouteIncidents(); }

private:
    void centerInitially();
    void savePrefs() const;
    void guidanceDidChange();
    void showManeuver();
    bool showsGuidance() const;
    CompactNavView::Kind compactNavKind() const;
    void installCompactNav();
    void layOutOnPhone();
    void placeControls(const KTUI::Rect& area);
    void updateCursorOffset();

    // MapViewControllerControls.cpp
    bool is3D() const { return m_mapMode && m_mapMode->is3D(); }
    /// Whether guidance is manual.
    bool isStepping() const;
    /// Picking and stepping leave the preferences alone, and a copy without touch takes everything from the main map.
    bool hasOwnPreferences() const;
    void saveOrientation() const;
    bool expandsByItself() const;
    void restartExpandTimer();
    /// Keeps the perspective map's street names from under the bar and the buttons shown over it.
    void updateExcludedAreas();
    void userWasActive();

    // MapViewControllerExternal.cpp
    void leadExternalCopy() const;
    void follow(const MapViewController& main);
    void createManeuverListPane();
    void layOutOnExternalDisplay();
    void placeCreditOnExternalDisplay();
    void listAction();

    KTUI::Outlet<KTUI::View> m_guidanceBar{this, "guidanceBar"};
    /// Holds what floats over the map, and keeps it clear of the bars and of the edges that a display may cut off.
    KTUI::Outlet<KTUI::View> m_controls{this, "controls"};
    KTUI::Outlet<KTUI::View> m_buttonColumn{this, "buttonColumn"};
    KTUI::Outlet<KTUI::View> m_stepButtons{this, "stepButtons"};
    KTUI::Outlet<KTUI::Button> m_incidentButton{this, "incidentButton"};
    KTUI::Outlet<KTUI::Button> m_listButton{this, "listButton"};
    KTUI::Outlet<KTUI::Label> m_pickerTitle{this, "pickerTitle"};
    std::shared_ptr<CompactNavView> m_compactNav;
    std::optional<CompactNavView::Kind> m_compactNavKind;
    /// Only on a display with touch.
    std::shared_ptr<ManeuverListPane> m_maneuverListPane;
    KTUI::Timer m_expandTimer{this};

    Role m_role;
    /// The view is loaded, and all of it is set up.
    bool m_isReady = false;
    bool m_showsManeuverList = true;
    bool m_hasControlsOnLeft = false;
    size_t m_routeIncidentCount = 0;
};
