#include "app/screens/account/BusyOverlay.h"

#include "app/core/AppDelegate.h"

BusyOverlay::BusyOverlay(KTUI::Owner* screen)
    : m_activityView(screen, "activityView"), m_activityTitle(screen, "activityTitle") {
    screen->bindAction("activityCloseAction", [this] { activityCloseAction(); });
}

void BusyOverlay::showActivityView() {
    m_isWaiting = true;
    m_activityView->setHidden(false);
}

void BusyOverlay::showActivityView(const std::string& title) {
    m_activityTitle->setText(title);
    showActivityView();
}

void BusyOverlay::hideActivityView() {
    m_isWaiting = false;
    m_activityView->setHidden(true);
}

void BusyOverlay::activityCloseAction() {
    playButtonSound();
    m_activityView->setHidden(true);
}
