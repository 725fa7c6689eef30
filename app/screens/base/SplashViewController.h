#pragma once

#include "KTExtras/advertisement/UIAdvertisementView.h"
#include "KTUI/ImageView.h"
#include "KTUI/Label.h"
#include "KTUI/Outlet.h"
#include "KTUI/ViewController.h"

/// The launch screen. On the phone it tells the flow controller splashDone() a moment after its view has loaded.
class SplashViewController : public KTUI::ViewController {
public:
    SplashViewController();

    /// Takes the view off the screen.
    void close();

protected:
    void viewDidLoad() override;

private:
    void startBannerAndStripe();

    KTUI::Outlet<KTUI::ImageView> m_backgroundImage{this, "backgroundImage"};
    KTUI::Outlet<KTUI::Label> m_versionNumber{this, "versionNumber"};
    KTUI::Outlet<KTUI::ImageView> m_animView{this, "animView"};
    KTUI::Outlet<UIAdvertisementView> m_advertisementView{this, "advertisementView"};
};
