#include "app/screens/options/RouteChoices.h"

#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/screens/destination/DestinationActions.h"
#include "app/stores/PrefsManager.h"

RouteChoices::RouteChoices(ManagedViewController& screen)
    : m_drivingButton(&screen, "drivingButton"), m_walkingButton(&screen, "walkingButton"),
      m_realtimeNavButton(&screen, "realtimeNavButton"), m_basicNavButton(&screen, "basicNavButton") {
    screen.bindAction("drivingAction", [this] { chooseWalking(false); });
    screen.bindAction("walkingAction", [this] { chooseWalking(true); });
    screen.bindAction("realtimeNavAction", [this] { chooseManual(false); });
    screen.bindAction("basicNavAction", [this] { chooseManual(true); });
}

void RouteChoices::load() {
    m_manual = false;
    PrefsManager::set(PrefBooleanName::RouteManual, m_manual);
    m_walking = PrefsManager::get(PrefBooleanName::RoutePedestrian);
    syncButtons();
}

void RouteChoices::chooseWalking(bool walking) {
    playButtonSound();
    m_walking = walking;
    PrefsManager::set(PrefBooleanName::RoutePedestrian, walking);
    syncButtons();
}

void RouteChoices::chooseManual(bool manual) {
    playButtonSound();
    m_manual = manual;
    PrefsManager::set(PrefBooleanName::RouteManual, manual);
    syncButtons();
}

void RouteChoices::syncButtons() {
    m_drivingButton->setSelected(!m_walking);
    m_walkingButton->setSelected(m_walking);
    m_realtimeNavButton->setSelected(!m_manual);
    m_basicNavButton->setSelected(m_manual);
}

void RouteChoices::navigateTo(Destination* destination) const {
    // A screen on another stack may have stored another choice than this one shows.
    PrefsManager::set(PrefBooleanName::RoutePedestrian, m_walking);
    DestinationActions::navigateTo(destination, m_manual);
}

void RouteChoices::simulate(Destination* destination, bool walking) {
    GuidanceAttempt attempt;
    attempt.destinations.add(destination);
    attempt.preflight = true;
    attempt.pedestrian = walking;
    app().guidanceLayer()->startGuidance(attempt);
}
