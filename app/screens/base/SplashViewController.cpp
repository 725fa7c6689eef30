#include "app/screens/base/SplashViewController.h"

#include "KTCore/system/Platform.h"
#include "app/core/AppDelegate.h"

using KTUI::Image;

namespace {

constexpr double kSplashSeconds = 0.1;
constexpr double kStripeCycleSeconds = 0.75;

} // namespace

SplashViewController::SplashViewController() : ViewController("SplashView") {}

void SplashViewController::viewDidLoad() {
    m_versionNumber->setText(KTCore::getBundleVersionNumberString().str());
    m_backgroundImage->setImage(Image::named(flow().isLandscape() ? "Default-Landscape.png" : "Default-Portrait.png"));
    if (!flow().isTablet()) {
        startBannerAndStripe();
        after(kSplashSeconds, [] { flow().splashDone(); });
    }
}

void SplashViewController::startBannerAndStripe() {
    m_advertisementView->setCategory("splash_a");
    m_advertisementView->setDelegate(dynamic_cast<UIAdvertisementViewDelegate*>(&flow()));
    m_animView->setAnimationImages({Image::named("stripe1.png"), Image::named("stripe2.png"),
                                    Image::named("stripe3.png"), Image::named("stripe4.png")});
    m_animView->setAnimationDuration(kStripeCycleSeconds);
    m_animView->startAnimating();
}

void SplashViewController::close() {
    if (isViewLoaded()) {
        view()->removeFromSuperview();
    }
}
