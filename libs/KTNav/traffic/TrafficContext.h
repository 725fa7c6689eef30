#pragma once

#include "KTNav/Context.h"
#include "KTNav/traffic/TrafficIncident.h"
#include "KTNav/traffic/TrafficProbe.h"

namespace KTNav {

/// A traffic service: takes probes and reports incidents. The operations block, and run on several worker threads
/// at once. Each returns 0 or a result code, after which the incident list is not to be used; those of this base
/// return ERROR_NOT_SUPPORTED. The session identifier is the vehicle's anonymous name.
class TrafficContext : public Context {
public:
    /// A new provider, owned by the caller, or null when the type has no traffic.
    static TrafficContext* alloc(Type type);

    virtual int sendProbe(const char* sessionId, const TrafficProbeList& probes);

    /// Appends the incidents within the radius of the centre; given a route, a provider may search along it
    /// instead, from the centre to the distance ahead. A radius of 0 asks for nothing.
    virtual int findIncidents(const char* sessionId, const Route* route, const GeoPoint& center, int distanceMetres,
                              int radiusMetres, TrafficIncidentList& incidents);

    /// Both in one exchange.
    virtual int sendProbeAndFindIncidents(const char* sessionId, const TrafficProbeList& probes, const Route* route,
                                          const GeoPoint& center, int distanceMetres, int radiusMetres,
                                          TrafficIncidentList& incidents);
};

} // namespace KTNav
