#pragma once

#include "KTCore/containers/ArrayList.h"
#include "KTCore/object/Object.h"
#include "KTCore/object/ObjectRef.h"
#include "KTCore/string/String.h"
#include "KTCore/system/DateTime.h"
#include "KTNav/geo/GeoPoint.h"
#include "KTNav/route/Route.h"

namespace KTNav {

/// An accident, a road work or an event that a traffic service reports. It may be copied.
class TrafficIncident : public KTCore::Object {
public:
    enum class Kind : int { Incident = 0, Construction = 1, Event = 2 };

    /// By the ranges of the ALERT-C event list.
    static Kind kindOfEventCode(int eventCode);

    KTCore::String m_description;
    Kind m_kind = Kind::Incident;
    GeoPoint m_point;
    /// On the provider's own scale.
    int m_severity = 0;
    int m_eventCode = 0;

    /// The services' UTC fields read as local time: add the zone's offset to get the true moment. 0 when not given.
    KTCore::DateTime m_startTime;
    KTCore::DateTime m_endTime;
    KTCore::DateTime m_updateTime;

    /// The route that the incident lies on. While it is null the position and the maneuver mean nothing.
    KTCore::ObjectRef<Route> m_route;
    Route::Position m_routePosition;
    KTCore::ObjectRef<Maneuver> m_maneuver;
};

using TrafficIncidentList = KTCore::ArrayList<KTCore::ObjectRef<TrafficIncident>, 16>;

} // namespace KTNav
