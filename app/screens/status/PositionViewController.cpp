#include "app/screens/status/PositionViewController.h"

#include "KTNav/NavEvents.h"

void PositionViewController::viewDidLoad() {
    ManagedViewController::viewDidLoad();
    m_locationAdapter.setDelegate(this);
    subscribe({KTNav::EVENT_UNIT_SYSTEM_CHANGED});
}

void PositionViewController::setUpdating(bool updating) {
    m_locationAdapter.setEnableLocationUpdates(updating);
    m_locationAdapter.setEnableHeadingUpdates(updating);
}

void PositionViewController::onEvent(int event, long param1, long param2) {
    ManagedViewController::onEvent(event, param1, param2);
    if (event == KTNav::EVENT_UNIT_SYSTEM_CHANGED) {
        updateLocation(m_locationAdapter.getLocation());
    }
}
