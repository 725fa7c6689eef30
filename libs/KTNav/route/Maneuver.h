#pragma once

#include <cstdint>

#include "KTCore/object/Object.h"
#include "KTCore/string/String.h"
#include "KTNav/geo/GeoPoint.h"
#include "KTNav/route/Street.h"

namespace KTNav {

class Route;

/// One instruction of a route. A provider fills in where and what; Route::optimize() fills in the leg, the stretch
/// of road that ends at the maneuver, and the display text.
class Maneuver : public KTCore::Object {
public:
    enum class Type : int {
        /// Only while a provider builds a route.
        Undecided = -1,
        Depart = 0,
        Destination = 1,
        KeepLeft = 2,
        TurnLeft = 3,
        SharpLeft = 4,
        KeepRight = 5,
        TurnRight = 6,
        SharpRight = 7,
        UTurn = 8,
        Continue = 9,
        /// A stop on the way.
        Waypoint = 10,
    };

    /// The stop lies on the left.
    static constexpr uint8_t kFlagOnLeft = 0x04;
    static constexpr uint8_t kFlagOnRight = 0x08;
    /// The next maneuver follows closely.
    static constexpr uint8_t kFlagCompound = 0x10;
    /// Shares the previous maneuver's place and leg.
    static constexpr uint8_t kFlagImmediateCompound = 0x20;
    /// On a roundabout: the way out of it follows and goes straight on, with no maneuver of its own. On the way out
    /// of one: it goes straight on through the ring, whatever side it is told by.
    static constexpr uint8_t kFlagLeavesStraightOn = 0x40;
    /// No prompt is spoken for it.
    static constexpr uint8_t kFlagNoGuidance = 0x80;

    /// The string table of the display texts. When it is empty, so are they.
    static KTCore::String m_textTableName;

    Maneuver() = default;
    /// A copy belongs to no route: the route, the index and the waypoint index are not copied.
    Maneuver(const Maneuver& other);
    Maneuver& operator=(const Maneuver& other);

    Type getType() const { return m_type; }
    void setType(Type type) { m_type = type; }
    /// Degrees, positive to the right.
    float getTurnAngle() const { return m_turnAngle; }
    void setTurnAngle(float degrees) { m_turnAngle = degrees; }
    const GeoPoint& getPoint() const { return m_point; }
    void setPoint(const GeoPoint& point) { m_point = point; }

    /// The road taken at the maneuver.
    const Street& getStreet() const { return m_street; }
    Street& getStreet() { return m_street; }
    /// The names on the signpost.
    const Street& getSign() const { return m_sign; }
    Street& getSign() { return m_sign; }
    bool hasSign() const { return m_sign.hasName(); }
    /// Files a name among those of the street; ignores an empty one.
    void addStreetName(const char* name, Street::Shield shield = Street::Shield::None,
                       const char* shieldText = nullptr);

    const char* getText() const { return m_text.c_str(); }
    void setText(const char* text) { m_text = text; }
    /// Rebuilds the display text from the stop, the exit, the sign or the street.
    void updateText();

    uint8_t getFlags() const { return m_flags; }
    void setFlags(uint8_t clear, uint8_t set) { m_flags = static_cast<uint8_t>((m_flags & ~clear) | set); }

    /// Metres of the leg.
    float getTotalDistance() const { return m_totalDistance; }
    void setTotalDistance(float metres) { m_totalDistance = metres; }
    /// Seconds for the leg; 0 has it estimated.
    int getTotalTime() const { return m_totalTime; }
    void setTotalTime(int seconds) { m_totalTime = seconds; }
    /// Metres per second over the leg.
    float getAverageSpeed() const { return m_averageSpeed; }
    void setAverageSpeed(float metresPerSecond) { m_averageSpeed = metresPerSecond; }
    /// The first segment of the leg. Adding the segment count gives the index of the maneuver's own point.
    int getRouteSegment() const { return m_routeSegment; }
    int getRouteSegmentCount() const { return m_routeSegmentCount; }
    /// The stop that the maneuver leads to.
    int getWaypointIndex() const { return m_waypointIndex; }

    /// Null before it is added to a route, and once that route is gone.
    Route* getRoute() const { return m_route; }
    /// Null at either end, and without a route.
    Maneuver* getPrev() const;
    Maneuver* getNext() const;

    /// Which exit of the roundabout to take.
    int getRotaryExitCount() const { return m_rotaryExitCount; }
    void setRotaryExitCount(uint8_t count) { m_rotaryExitCount = count; }
    int getLaneCount() const { return m_laneCount; }
    void set_lane_count(int count) { m_laneCount = static_cast<uint8_t>(count); }
    /// Bit i is set when lane i is one to take.
    uint32_t getLaneMask() const { return m_laneMask; }
    void set_lane_mask(uint32_t mask) { m_laneMask = mask; }
    bool isLaneValid(int lane) const;

    bool isDepart() const { return m_type == Type::Depart; }
    bool isDestination() const { return m_type == Type::Destination; }
    bool isWaypoint() const { return m_type == Type::Waypoint; }
    /// A waypoint or the destination.
    bool isStop() const { return isWaypoint() || isDestination(); }
    bool isContinue() const { return m_type == Type::Continue; }
    bool isOnLeft() const { return (m_flags & kFlagOnLeft) != 0; }
    bool isOnRight() const { return (m_flags & kFlagOnRight) != 0; }
    /// Either kind of compound.
    bool isCompound() const { return (m_flags & (kFlagCompound | kFlagImmediateCompound)) != 0; }
    bool isImmediateCompound() const { return (m_flags & kFlagImmediateCompound) != 0; }
    bool isNoGuidance() const { return (m_flags & kFlagNoGuidance) != 0; }
    bool leavesRoundaboutStraightOn() const { return (m_flags & kFlagLeavesStraightOn) != 0; }
    bool isRoundabout() const { return Street::isRotary(m_street.getType()); }
    /// The first of a run of roundabout maneuvers.
    bool entersRoundabout() const;
    bool isExit() const { return m_street.isExitRamp(); }
    /// True for exits too.
    bool isRamp() const { return Street::isRamp(m_street.getType()); }
    bool isLimitedAccess() const { return Street::isLimitedAccess(m_street.getType()); }
    bool isHighway() const { return isRamp() || isLimitedAccess(); }
    bool isMinorTurn() const { return isMinorTurn(m_type); }

    /// Continue, keep left or keep right.
    static bool isMinorTurn(Type type);
    static bool isMinorTurn(float turnAngle);
    static Type typeFromTurnAngle(float turnAngle);
    /// The middle of the type's range of angles; 0 for a type that is no turn.
    static float turnAngleFromType(Type type);

    /// Both return 0 on success. The version is that of the stored route around the record.
    int serializeTo(KTCore::Stream* stream) const override;
    int serializeFrom(KTCore::Stream* stream, unsigned int version);
    using KTCore::Object::serializeFrom;

private:
    friend class Route;
    friend class RouteOptimizer;

    void updateAverageSpeed() { m_averageSpeed = m_totalDistance / static_cast<float>(m_totalTime); }

    Street m_street;
    Street m_sign;
    KTCore::String m_text;
    Type m_type = Type::Continue;
    float m_turnAngle = 0.0f;
    float m_totalDistance = 0.0f;
    int m_totalTime = 0;
    GeoPoint m_point;
    int m_routeSegment = -1;
    int m_routeSegmentCount = 0;
    float m_averageSpeed = 0.0f;
    uint8_t m_flags = 0;
    int m_waypointIndex = 0;
    Route* m_route = nullptr;
    uint8_t m_laneCount = 1;
    uint32_t m_laneMask = 1;
    int m_index = -1;
    uint8_t m_rotaryExitCount = 0;
};

} // namespace KTNav
