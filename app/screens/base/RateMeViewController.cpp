#include "app/screens/base/RateMeViewController.h"

#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/screens/base/Edition.h"

RateMeViewController::RateMeViewController(bool nonUpgrade)
    : ViewController(editionName("RateMeView")), m_nonUpgrade(nonUpgrade) {
    bindAction("rateAction", &RateMeViewController::rateAction);
    bindAction("skipAction", &RateMeViewController::skipAction);
}

void RateMeViewController::viewDidLoad() {
    const bool thanksForUpgrade = !m_nonUpgrade && !flow().isTablet();
    m_headline->setText(getString(thanksForUpgrade ? "RateMe_UpgradeTitle" : "RateMe_Title"));
}

void RateMeViewController::answer(bool rate) {
    if (std::exchange(m_answered, true)) {
        return;
    }
    playButtonSound();
    flow().popAccountModal();
    flow().doneWithRateMe(rate);
}
