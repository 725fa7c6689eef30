#pragma once

#include "KTCore/object/Object.h"
#include "KTNav/address/Address.h"

namespace KTNav {

/// A stop of a route, with the totals of the leg that ends there, which Route::optimize() fills in.
class Waypoint : public KTCore::Object {
public:
    Waypoint() = default;
    explicit Waypoint(const Address& address) : m_address(address) {}

    const Address& getAddress() const { return m_address; }
    Address& getAddress() { return m_address; }
    const GeoPoint& getPoint() const { return m_address.getPoint(); }

    /// The maneuver that ends the leg.
    int getManeuverIndex() const { return m_maneuverIndex; }
    /// -1 until the route is optimized.
    int getFirstSegment() const { return m_firstSegment; }
    int getSegmentCount() const { return m_segmentCount; }
    /// Metres from the previous stop.
    double getTotalDistance() const { return m_totalDistance; }
    /// Seconds from the previous stop.
    int getTotalTime() const { return m_totalTime; }

    /// Only the address and the maneuver index are stored. Both return 0 on success.
    int serializeTo(KTCore::Stream* stream) const override;
    int serializeFrom(KTCore::Stream* stream) override;

private:
    friend class RouteOptimizer;

    Address m_address;
    int m_maneuverIndex = 0;
    int m_firstSegment = -1;
    int m_segmentCount = 0;
    double m_totalDistance = 0.0;
    int m_totalTime = 0;
};

} // namespace KTNav
