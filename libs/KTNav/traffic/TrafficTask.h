#pragma once

#include "KTCore/object/Delegate.h"
#include "KTCore/task/Task.h"
#include "KTNav/traffic/TrafficContext.h"

namespace KTNav {

/// Hears the result code of a search and its incidents, which live only as long as the call.
using TrafficIncidentsDelegate = KTCore::DelegateTemplate2<void, int, TrafficIncidentList*>;

/// One exchange with a traffic provider: an upload of probes, a search for incidents, or both.
/// It carries its own copy of all it needs. Fill it in before it is queued.
class TrafficTask : public KTCore::Task {
public:
    /// An incident of an area search that is this near the guided route counts as lying on it.
    static constexpr double kOnRouteMetres = 50;

    int execute() override;

    KTCore::ObjectRef<TrafficContext> provider;
    KTCore::String sessionId;
    TrafficProbeList probes;

    /// Set for a search along a route, to which the incidents within the radius are matched.
    KTCore::ObjectRef<Route> route;
    GeoPoint center;
    int distanceMetres = 0;
    /// 0 for an upload.
    int radiusMetres = 0;
    /// Set for a search of an area during guidance. The incidents on it come first, in the order they are met.
    KTCore::ObjectRef<Route> guidedRoute;

    TrafficIncidentsDelegate incidentsDelegate;
    TrafficIncidentList incidents;

private:
    int callProvider();
    void matchIncidents(Route& onto, double withinMetres);
};

} // namespace KTNav
