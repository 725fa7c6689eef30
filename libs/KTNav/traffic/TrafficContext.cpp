#include "KTNav/traffic/TrafficContext.h"

#include "KTCore/Errors.h"
#include "KTNav/Factories.h"

namespace KTNav {

TrafficContext* TrafficContext::alloc(Type type) {
    TrafficContext* context = TrafficContext_alloc(type);
    if (context) {
        context->setType(type);
    }
    return context;
}

int TrafficContext::sendProbe(const char*, const TrafficProbeList&) {
    return KTCore::ERROR_NOT_SUPPORTED;
}

int TrafficContext::findIncidents(const char* sessionId, const Route* route, const GeoPoint& center, int distanceMetres,
                                  int radiusMetres, TrafficIncidentList& incidents) {
    return sendProbeAndFindIncidents(sessionId, {}, route, center, distanceMetres, radiusMetres, incidents);
}

int TrafficContext::sendProbeAndFindIncidents(const char*, const TrafficProbeList&, const Route*, const GeoPoint&, int,
                                              int, TrafficIncidentList&) {
    return KTCore::ERROR_NOT_SUPPORTED;
}

} // namespace KTNav
