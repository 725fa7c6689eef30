#include "KTNav/traffic/TrafficTask.h"

#include "KTNav/location/Location.h"

#include <algorithm>

namespace KTNav {

int TrafficTask::execute() {
    incidents.clear();
    if (const int error = callProvider()) {
        return error;
    }
    for (TrafficIncident* incident : incidents) {
        incident->m_kind = TrafficIncident::kindOfEventCode(incident->m_eventCode);
    }
    if (route) {
        matchIncidents(*route, radiusMetres);
    } else if (guidedRoute) {
        matchIncidents(*guidedRoute, kOnRouteMetres);
        std::stable_partition(incidents.begin(), incidents.end(),
                              [](const TrafficIncident* incident) { return !incident->m_route.isNull(); });
    }
    return KTCore::ERROR_NONE;
}

int TrafficTask::callProvider() {
    if (probes.isEmpty()) {
        return provider->findIncidents(sessionId.c_str(), route, center, distanceMetres, radiusMetres, incidents);
    }
    if (route || radiusMetres != 0) {
        return provider->sendProbeAndFindIncidents(sessionId.c_str(), probes, route, center, distanceMetres,
                                                   radiusMetres, incidents);
    }
    return provider->sendProbe(sessionId.c_str(), probes);
}

void TrafficTask::matchIncidents(Route& onto, double withinMetres) {
    for (TrafficIncident* incident : incidents) {
        Route::Position position;
        if (onto.snapTo(incident->m_point, nullptr, kNoHeading, Route::kWholeRoute, &position) <= withinMetres) {
            incident->m_route = &onto;
            incident->m_routePosition = position;
            incident->m_maneuver = onto.getSegmentManeuver(position.segment);
        }
    }
    std::stable_sort(incidents.begin(), incidents.end(),
                     [](const TrafficIncident* first, const TrafficIncident* second) {
                         return Route::comparePositions(first->m_routePosition, second->m_routePosition) < 0;
                     });
}

} // namespace KTNav
