#pragma once

#include "KTNav/traffic/TrafficContext.h"

namespace KTNav {

/// Traffic from the Inrix mobile service. It searches a square around the centre, never along a route.
/// ERROR_HTTP_FAILURE means that the service refused, or that its address could not be learnt.
class InrixTrafficContext : public TrafficContext {
public:
    /// ERROR_FAILED for an empty list.
    int sendProbe(const char* sessionId, const TrafficProbeList& probes) override;
    int sendProbeAndFindIncidents(const char* sessionId, const TrafficProbeList& probes, const Route* route,
                                  const GeoPoint& center, int distanceMetres, int radiusMetres,
                                  TrafficIncidentList& incidents) override;
};

} // namespace KTNav
