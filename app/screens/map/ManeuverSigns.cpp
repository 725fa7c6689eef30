#include "app/screens/map/ManeuverSigns.h"

#include "app/core/AppDelegate.h"

#include <algorithm>
#include <utility>

void ManeuverSigns::clear() {
    for (const auto& sign : std::exchange(m_signs, {})) {
        sign->removeFromMapView();
    }
    m_expanded = nullptr;
}

void ManeuverSigns::setHidden(bool hidden) {
    for (const auto& sign : m_signs) {
        sign->setHidden(hidden);
    }
}

bool ManeuverSigns::tap(KTUI::Point point) {
    const auto contracted = std::exchange(m_expanded, nullptr);
    KTUI::send(contracted, &ManeuverOverlay::contract);

    const auto hit = std::find_if(m_signs.begin(), m_signs.end(), [point](const auto& sign) {
        return !sign->view()->isHidden() && sign->checkTouchInBounds(point - sign->view()->frame().origin());
    });
    if (hit != m_signs.end() && *hit != contracted) {
        playButtonSound();
        m_expanded = *hit;
        m_expanded->expand();
    }
    return hit != m_signs.end();
}
