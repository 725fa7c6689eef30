#pragma once

#include "KTExtras/advertisement/UIAdvertisementView.h"
#include "KTUI/Label.h"
#include "KTUI/ScrollView.h"
#include "app/screens/destination/AddressLookup.h"
#include "app/screens/destination/DestinationButtonBar.h"
#include "app/screens/map/LocationMapViewController.h"

class DestinationCheckinSubview;
class PlaceFlag;

/// The right pane beside the friends' check-ins. It looks up the address of the check-in that the flow controller has
/// selected and shows it as a destination, which is not stored until the user saves it or navigates to it.
class DestinationCheckinViewController_ipad : public LocationMapViewController {
public:
    /// Without a destination the screen waits for a check-in to be selected.
    explicit DestinationCheckinViewController_ipad(Destination* destination = nullptr);
    ~DestinationCheckinViewController_ipad() override;

    /// For a screen whose view is loaded.
    void switchToDestination(Destination* destination);

    void viewDidAppear(bool animated) override;
    void updateLayout() override;
    void onEvent(int event, long param1, long param2) override;
    void nextAction() override;

protected:
    void viewDidLoad() override;

private:
    void onCheckinSelected();
    void onAddressResults(int result, const KTNav::Address* address);
    void onHomeChanged(const Destination* home);
    void showCover(const std::string& activity, const std::string& error, bool spins);
    void updateDisplay();
    DestinationButtonBar::ButtonPtr chooseButton() const;
    /// The title of a place that is not the home: a start point while one is being chosen.
    std::string plainTitle() const;
    void addDestination();
    void editAction();
    void confirmAction(void (*confirm)(Destination*));

    KTUI::Outlet<KTUI::Label> m_portraitTitle{this, "portraitTitle"};
    KTUI::Outlet<KTUI::ScrollView> m_scrollView{this, "scrollView"};
    KTUI::Outlet<DestinationButtonBar> m_buttonBarContainer{this, "buttonBarContainer"};
    KTUI::Outlet<UIAdvertisementView> m_advertisementView{this, "advertisementView"};
    KTUI::Outlet<KTUI::View> m_destActivityView{this, "destActivityView"};
    KTUI::Outlet<KTUI::Label> m_activityLabel{this, "activityLabel"};
    KTUI::Outlet<KTUI::Label> m_errorLabel{this, "errorLabel"};
    KTUI::Outlet<KTUI::Spinner> m_activitySpinner{this, "activitySpinner"};
    KTUI::Outlet<KTUI::Button> m_editButton{this, "editButton"};
    KTUI::Outlet<KTUI::Button> m_saveButton{this, "saveButton"};
    KTUI::Outlet<KTUI::Button> m_confirmNewHomeButton{this, "confirmNewHomeButton"};
    KTUI::Outlet<KTUI::Button> m_confirmNewOriginButton{this, "confirmNewOriginButton"};
    std::shared_ptr<DestinationCheckinSubview> m_destinationSubview;
    std::shared_ptr<PlaceFlag> m_waypointOverlay;

    Destination::Ref m_destination;
    AddressLookup m_lookup;
    bool m_settingHome = false;
    bool m_settingOrigin = false;
};
