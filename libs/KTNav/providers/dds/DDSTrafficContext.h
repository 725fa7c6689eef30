#pragma once

#include "KTNav/traffic/TrafficContext.h"

namespace KTNav {

/// Traffic from the DDS service. Probes and a search travel together in one keyword message.
class DDSTrafficContext : public TrafficContext {
public:
    int sendProbe(const char* sessionId, const TrafficProbeList& probes) override;
    int sendProbeAndFindIncidents(const char* sessionId, const TrafficProbeList& probes, const Route* route,
                                  const GeoPoint& center, int distanceMetres, int radiusMetres,
                                  TrafficIncidentList& incidents) override;
};

} // namespace KTNav
