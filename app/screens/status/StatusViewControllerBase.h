#pragma once

#include "KTUI/Spinner.h"
#include "app/core/Utilities.h"
#include "app/screens/destination/AddressLookup.h"
#include "app/screens/status/PositionViewController.h"

/// What the two editions' status screens share: the real position with its address, which the user can save, keep as a
/// parking spot and share. The address is looked up whenever the screen becomes the active one.
///
/// It serves "refreshAction", "saveAction", "parkingSpotAction" and "shareAction". Any outlet may be absent.
class StatusViewControllerBase : public PositionViewController {
public:
    void viewDidAppear(bool animated) override;
    void updateLocation(const KTNav::Location* location) override;
    void updateHeading(float radians) override;

protected:
    /// The second argument is the title of the button that confirms a parking spot.
    StatusViewControllerBase(const std::string& layoutName, std::string saveSpotTitle);

    void viewDidLoad() override;
    /// Clicks, and asks how to share.
    virtual void shareAction() = 0;
    virtual void saveParkingSpot(const KTNav::Address& address) = 0;

    bool isWaitingForAddress() const { return m_lookup.isWaiting(); }
    /// The chooser to be shown, which shares as the user then says. Null when there is no choice: sharing has begun.
    std::shared_ptr<KTUI::ActionSheet> beginSharing();

    KTUI::Outlet<KTUI::Button> m_shareButton{this, "shareButton"};

private:
    void requestAddress();
    void requestAddressShare(ShareType type);
    void setAddress(const KTNav::Address* address);
    void onAddressResults(const KTNav::Address* address);
    void refreshAction();
    void saveAction() const;
    void parkingSpotAction();

    KTUI::Outlet<KTUI::Label> m_locationStreet{this, "locationStreet"};
    KTUI::Outlet<KTUI::Label> m_locationCity{this, "locationCity"};
    KTUI::Outlet<KTUI::Label> m_locationCombined{this, "locationCombined"};
    KTUI::Outlet<KTUI::Label> m_locationFreshness{this, "locationFreshness"};
    KTUI::Outlet<KTUI::Label> m_heading{this, "heading"};
    KTUI::Outlet<KTUI::Spinner> m_activityView{this, "activityView"};
    KTUI::Outlet<KTUI::Spinner> m_activityViewShare{this, "activityViewShare"};
    KTUI::Outlet<KTUI::Button> m_saveButton{this, "saveButton"};
    KTUI::Outlet<KTUI::Button> m_parkButton{this, "parkButton"};

    std::string m_saveSpotTitle;
    KTUI::Image m_shareIcon;
    KTCore::ObjectRef<KTNav::Address> m_address;
    /// How to share the address that is being looked up, if at all.
    ShareType m_pendingShare = ShareType::Unknown;
    AddressLookup m_lookup;
};
