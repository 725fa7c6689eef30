#include "app/screens/base/DisclaimerViewController.h"

#include "KTPlatform/Clock.h"
#include "KTPlatform/Device.h"
#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/screens/base/ModalWebPageViewController.h"
#include "app/stores/AppEvents.h"
#include "app/stores/PrefsManager.h"

DisclaimerViewController::DisclaimerViewController(const std::string& layoutName) : ViewController(layoutName) {
    bindAction("eulaAction", &DisclaimerViewController::eulaAction);
    bindAction("dontShowAgainAction", &DisclaimerViewController::dontShowAgainAction);
    bindAction("agreeAction", &DisclaimerViewController::agreeAction);
}

void DisclaimerViewController::viewDidLoad() {
    m_agreeButton->setTitleShadowColor(KTUI::Color::black());
    m_agreeButton->titleLabel()->setShadowOffset({0, -1});
    m_selfWhileShown = shared<DisclaimerViewController>();
    subscribe({EVENT_APP_TERMINATE});
}

void DisclaimerViewController::onEvent(int /*event*/, long /*param1*/, long /*param2*/) {
    m_selfWhileShown.reset();
}

void DisclaimerViewController::eulaAction() {
    playButtonSound();
    const auto page = ModalWebPageViewController::withBundleURL("eula.html", getString("EULA_Title"));
    page->setReallyIsModal(true);
    page->open();
}

void DisclaimerViewController::dontShowAgainAction() {
    playButtonSound();
    m_dontShowAgainButton->setSelected(!m_dontShowAgainButton->isSelected());
}

void DisclaimerViewController::agreeAction() {
    playButtonSound();
    PrefsManager::set(PrefIntegerName::AgreementDate, static_cast<int>(KTPlatform::Clock::calendarSeconds()));
    PrefsManager::set(PrefStringName::AgreementVersion, KTCore::String(KTPlatform::Device::bundleVersion().c_str()));
    view()->removeFromSuperview();
    flow().disclaimerDoneNeverAgain(m_dontShowAgainButton->isSelected());
    m_selfWhileShown.reset();
}
