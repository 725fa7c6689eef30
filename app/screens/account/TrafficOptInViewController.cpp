#include "app/screens/account/TrafficOptInViewController.h"

#include "app/core/AppDelegate.h"
#include "app/screens/base/Edition.h"
#include "app/stores/PrefsManager.h"

TrafficOptInViewController::TrafficOptInViewController(KTUI::Callback<void()> onClosed)
    : ViewController(editionName("TrafficOptInView")), m_onClosed(std::move(onClosed)) {
    bindAction("agreeProbeDataAction", &TrafficOptInViewController::flipChoice);
    bindAction("optOutProbeDataAction", &TrafficOptInViewController::flipChoice);
    bindAction("okAction", &TrafficOptInViewController::okAction);
}

void TrafficOptInViewController::viewDidLoad() {
    showChoice(true);
}

void TrafficOptInViewController::flipChoice() {
    playButtonSound();
    showChoice(!m_agreeProbeDataButton->isSelected());
}

void TrafficOptInViewController::showChoice(bool agrees) {
    m_agreeProbeDataButton->setSelected(agrees);
    m_optOutProbeDataButton->setSelected(!agrees);
}

void TrafficOptInViewController::okAction() {
    playButtonSound();
    PrefsManager::set(PrefBooleanName::EnableTrafficProbe, m_agreeProbeDataButton->isSelected());
    PrefsManager::set(PrefBooleanName::HasSeenProbeOptIn, true);
    PrefsManager::saveState();
    flow().titleViewController().removeModalView(view());
    m_onClosed();
}
