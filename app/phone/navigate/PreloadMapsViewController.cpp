#include "app/phone/navigate/PreloadMapsViewController.h"

#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/screens/options/RouteChoices.h"
#include "app/stores/AppEvents.h"
#include "app/stores/PrefsManager.h"

PreloadMapsViewController::PreloadMapsViewController(Destination* destination)
    : ManagedViewController("PreloadMapsView"), m_preload(*this, destination) {
    setTitle(getString("PreloadMaps_Title"));
    bindAction("simulateAction", &PreloadMapsViewController::simulateAction);
}

void PreloadMapsViewController::viewDidLoad() {
    ManagedViewController::viewDidLoad();
    subscribe({EVENT_ORIGIN_CHANGED});
    m_destinationName->setText(m_preload.destination()->getDisplayName().str());
    m_preload.followManager();
    OriginRow::forgetOriginUnlessGuiding();
    m_origin.load();
}

void PreloadMapsViewController::viewWillAppear(bool animated) {
    ManagedViewController::viewWillAppear(animated);
    // A screen on another stack may have taken the manager's reports meanwhile.
    m_preload.followManager();
}

void PreloadMapsViewController::updateLayout() {
    ManagedViewController::updateLayout();
    m_origin.setOriginLabel();
    m_preload.layOutProgress();
}

void PreloadMapsViewController::onEvent(int event, long param1, long param2) {
    ManagedViewController::onEvent(event, param1, param2);
    if (event == EVENT_ORIGIN_CHANGED) {
        m_origin.setOriginLabel();
    }
}

void PreloadMapsViewController::simulateAction() {
    playButtonSound();
    RouteChoices::simulate(m_preload.destination(), PrefsManager::get(PrefBooleanName::RoutePedestrian));
}
