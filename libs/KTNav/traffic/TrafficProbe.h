#pragma once

#include "KTCore/containers/ArrayList.h"
#include "KTCore/math/Truncate.h"
#include "KTCore/system/DateTime.h"
#include "KTNav/geo/GeoMath.h"
#include "KTNav/geo/GeoPoint.h"

namespace KTNav {

/// An anonymous sample of the vehicle's movement, for a traffic service to measure the flow by.
struct TrafficProbe {
    GeoPoint m_point;
    /// Degrees; negative when the fix had none.
    float m_heading = 0;
    /// Metres per second.
    float m_speed = 0;
    /// Metres.
    float m_accuracy = 0;
    KTCore::DateTime m_time;

    /// Heading and speed as the services take them.
    int wholeDegrees() const { return KTCore::truncateToInt32(m_heading); }
    int wholeMilesPerHour() const { return KTCore::truncateToInt32(GeoMath::metersPerSecondToMilesPerHour(m_speed)); }
};

using TrafficProbeList = KTCore::ArrayList<TrafficProbe, 16>;

} // namespace KTNav
