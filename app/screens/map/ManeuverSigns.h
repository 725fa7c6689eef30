#pragma once

#include "app/screens/map/ManeuverOverlay.h"

#include <vector>

/// The maneuver overlays of one map screen, of which at most one is expanded.
class ManeuverSigns {
public:
    /// The sign must be on the map already.
    void add(std::shared_ptr<ManeuverOverlay> sign) { m_signs.push_back(std::move(sign)); }
    /// Takes them all off the map.
    void clear();
    void setHidden(bool hidden);

    /// Contracts the expanded sign, and with a click expands any other one under the point of the map.
    /// True when there was a sign there.
    bool tap(KTUI::Point point);

private:
    std::vector<std::shared_ptr<ManeuverOverlay>> m_signs;
    std::shared_ptr<ManeuverOverlay> m_expanded;
};
