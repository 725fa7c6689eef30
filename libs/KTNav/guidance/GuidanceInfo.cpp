#include "KTNav/guidance/GuidanceInfo.h"

namespace KTNav {

const Waypoint* GuidanceInfo::getWaypoint() const {
    if (m_route.isNull()) {
        return nullptr;
    }
    return &m_route->getWaypoint(m_maneuver.isNull() ? 0 : m_maneuver->getWaypointIndex());
}

} // namespace KTNav
