#pragma once

#include "KTExtras/advertisement/UIAdvertisementView.h"
#include "app/screens/base/ManagedViewController.h"
#include "app/stores/Destination.h"

/// The base of the swipe pages that follow guidance. While none runs, a cover offers Find, Go To and the last
/// destination again. The layout includes "NoGuidanceView_ipad" as the last part of its view.
class GuidancePageViewController : public ManagedViewController {
public:
    void viewWillAppear(bool /*animated*/) override { updateResumeButton(); }
    void viewDidAppear(bool /*animated*/) override { updateResumeButton(); }
    void updateLayout() override;
    void onEvent(int event, long param1, long param2) override;

protected:
    /// The two banners take the category with "_a" and with "_b".
    GuidancePageViewController(const std::string& layoutName, std::string bannerCategory);

    /// Ends with guidanceDidBegin() or guidanceDidEnd().
    void viewDidLoad() override;
    /// When the view loads during guidance, there may be no route yet; then this comes again with the first.
    virtual void guidanceDidBegin() = 0;
    virtual void guidanceDidEnd() = 0;
    virtual void resumeAction();

private:
    void setUpBanner(UIAdvertisementView& banner, const char* suffix) const;
    void followGuidance(bool isActive);
    void updateResumeButton();

    KTUI::Outlet<KTUI::View> m_emptyMessage{this, "emptyMessage"};
    KTUI::Outlet<KTUI::Button> m_resumeButton{this, "resumeButton"};
    KTUI::Outlet<KTUI::Label> m_resumeAddressLabel{this, "resumeAddressLabel"};
    KTUI::Outlet<UIAdvertisementView> m_advertisementView{this, "advertisementView"};
    KTUI::Outlet<UIAdvertisementView> m_advertisementView2{this, "advertisementView2"};
    std::string m_bannerCategory;
    Destination::Ref m_resumeDestination;
};
