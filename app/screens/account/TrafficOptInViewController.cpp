#include "app/screens/account/TrafficOptInViewController.h"

#include "app/core/AppDelegate.h"
#include "app/screens/base/Edition.h"
#include "app/stores/PrefsManager.h"

bool TrafficOptInPanel::keyCommand(const KTUI::KeyEvent& event) {
    if (event.key != KTUI::Key::Escape) {
        return false;
    }
    notify(onEscape);
    return true;
}

TrafficOptInViewController::TrafficOptInViewController(KTUI::Callback<void()> onClosed)
    : ViewController(editionName("TrafficOptInView")), m_onClosed(std::move(onClosed)) {
    bindAction("agreeProbeDataAction", [this] { choose(true); });
    bindAction("optOutProbeDataAction", [this] { choose(false); });
    bindAction("okAction", &TrafficOptInViewController::okAction);
}

void TrafficOptInViewController::viewDidLoad() {
    showChoice(PrefsManager::get(PrefBooleanName::EnableTrafficProbe));
    m_panel->onEscape = [this] { declineAction(); };
}

void TrafficOptInViewController::choose(bool agrees) {
    playButtonSound();
    showChoice(agrees);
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

void TrafficOptInViewController::declineAction() {
    showChoice(false);
    okAction();
}
