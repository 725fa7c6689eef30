#pragma once

#include "KTUI/KTUI.h"
#include "app/screens/destination/AddressLookup.h"
#include "app/screens/destination/DestinationButtonBar.h"
#include "app/screens/map/LocationMapViewController.h"

class DestinationSubview;
class DestinationWikiSubview;
class PlaceFlag;

/// Shows one place above its map, and lets the user navigate to it, keep it or share it. Above the screen where the
/// choice of a home or of an origin began, it offers to confirm that choice instead.
///
/// A screen that has to look its place up shows a spinner until the answer is there, or the reason why there is none.
class DestinationFullViewController : public LocationMapViewController {
public:
    using Ptr = std::shared_ptr<DestinationFullViewController>;

    explicit DestinationFullViewController(Destination* destination = nullptr);

    /// Says so when there is no home.
    static Ptr withHomeLocation();
    // Each of these starts a lookup. A place that is stored already is shown as it is, whatever name is given.
    static Ptr withCurrentLocation();
    static Ptr withAddressSearch(const KTNav::Address& address);
    /// For a contact, whose name and telephone number the place takes.
    static Ptr withAddressSearch(const KTNav::Address& address, const std::string& name);
    static Ptr withCityNameSearch(const std::string& city);
    static Ptr withZipCodeSearch(const std::string& postalCode);
    /// The place is named by its coordinates.
    static Ptr withGeoPointSearch(const KTNav::GeoPoint& point);
    static Ptr withGeoPointSearch(const KTNav::GeoPoint& point, const std::string& name);

    /// Null until it is known.
    Destination* destination() const { return m_destination; }
    /// Shows that one instead, which is not null, and gives up the lookup.
    void switchToDestination(Destination* destination);
    /// Whether the screen was made by withHomeLocation().
    bool initAsHome() const { return m_initAsHome; }
    /// Whether the place is stored as soon as the lookup has found it.
    bool saveAfterSearch() const { return m_saveAfterSearch; }
    void setSaveAfterSearch(bool save) { m_saveAfterSearch = save; }

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void updateLayout() override;
    void onEvent(int event, long param1, long param2) override;
    /// A screen of its own does the picking.
    void setZibZibEnabled(bool enabled) override;
    void nextAction() override;

protected:
    void viewDidLoad() override;
    KTNav::GeoPoint homePoint() const override;

private:
    enum class Role { Ordinary, SettingHome, SettingOrigin };

    static Ptr geocoding(const KTNav::Address& address, const char* errorKey);
    static Ptr reverseGeocoding(const KTNav::GeoPoint& point, const char* errorKey);
    AddressLookup::Completion awaitAddress(const char* errorKey);
    void onAddressResults(int result, const KTNav::Address* found);

    void showDestination(bool autoCenter);
    void initializeSubviews();
    void updateActivityPanel();
    void updateDisplay();
    std::vector<DestinationButtonBar::ButtonPtr> offeredButtons() const;
    void refresh();
    void layOutPanel();
    float panelAreaHeight() const;
    void onHomeChanged(const Destination* home);
    /// The title of a place that is not the home: a start point while one is being chosen.
    std::string plainTitle() const;

    // DestinationFullViewControllerActions.cpp
    void bindActions();
    /// Binds an action that clicks, and does no more while there is no destination.
    void bindDestinationAction(const std::string& name, std::function<void()> action);
    void addDestination();
    void editAction();
    void navigationChoicesAction();
    void viewMapAction();
    void showShareActionSheet();
    void hideShareActionSheetForRotation();

    KTUI::Outlet<KTUI::View> m_scrollContainer{this, "scrollContainer"};
    KTUI::Outlet<KTUI::ScrollView> m_scrollView{this, "scrollView"};
    KTUI::Outlet<DestinationButtonBar> m_buttonBarContainer{this, "buttonBarContainer"};
    KTUI::Outlet<KTUI::Button> m_expandButton{this, "expandButton"};
    KTUI::Outlet<KTUI::View> m_destActivityView{this, "destActivityView"};
    KTUI::Outlet<KTUI::Label> m_activityLabel{this, "activityLabel"};
    KTUI::Outlet<KTUI::Label> m_errorLabel{this, "errorLabel"};
    KTUI::Outlet<KTUI::Spinner> m_activitySpinner{this, "activitySpinner"};
    KTUI::Outlet<KTUI::Button> m_editButton{this, "editButton"};
    KTUI::Outlet<KTUI::Button> m_saveButton{this, "saveButton"};
    KTUI::Outlet<KTUI::Button> m_confirmNewHomeButton{this, "confirmNewHomeButton"};
    KTUI::Outlet<KTUI::Button> m_confirmNewOriginButton{this, "confirmNewOriginButton"};
    KTUI::Outlet<KTUI::Button> m_navigationChoicesButton{this, "navigationChoicesButton"};
    KTUI::Outlet<KTUI::Button> m_viewMapButton{this, "viewMapButton"};
    KTUI::Outlet<KTUI::Button> m_shareButton{this, "shareButton"};
    /// At most one of the two panels exists.
    std::shared_ptr<DestinationSubview> m_destinationSubview;
    std::shared_ptr<DestinationWikiSubview> m_destinationWikiSubview;
    std::shared_ptr<PlaceFlag> m_waypointOverlay;
    /// The tablet's, which points at the share button.
    std::weak_ptr<KTUI::ActionSheet> m_shareActionSheet;

    Destination::Ref m_destination;
    Role m_role = Role::Ordinary;
    bool m_initAsHome = false;
    bool m_saveAfterSearch = false;
    bool m_loadShareActionSheet = false;
    /// The orientation of the last turn: only a turn gives up the expanded layout.
    bool m_laidOutInLandscape = false;
    std::string m_contactName;
    std::string m_contactPhone;
    std::string m_errorMessage;
    std::string m_errorDetails;
    AddressLookup m_lookup;
};
