#pragma once

#include <vector>

#include "KTCore/containers/ArrayList.h"
#include "KTCore/object/Object.h"
#include "KTCore/object/ObjectRef.h"
#include "KTCore/string/String.h"
#include "KTCore/system/DateTime.h"
#include "KTNav/Context.h"
#include "KTNav/geo/GeoBounds.h"
#include "KTNav/route/Maneuver.h"
#include "KTNav/route/RouteGeometry.h"
#include "KTNav/route/Waypoint.h"

namespace KTNav {

/// A calculated route: its stops, maneuvers and polyline, and a table of what remains from each segment on.
///
/// One thread fills it and calls optimize(); from then on any thread may read it. The first point is held twice,
/// so segment 0 has no length and belongs to the departure, and the road begins with segment 1.
class Route : public KTCore::Object {
public:
    enum class Type : int { Fastest = 0, Shortest = 1, Pedestrian = 2, AvoidFreeways = 3, NoFreeways = 4 };

    /// What the route was asked for with.
    struct Options {
        Type m_type = Type::Fastest;
        /// 1 lets the provider reorder the stops.
        int m_waypointOptimization = 0;
        /// Degrees at the origin; negative for none.
        float m_heading = -1.0f;
        bool m_traffic = false;
        bool m_avoidTollRoads = false;
        /// Use the lanes for high-occupancy vehicles.
        bool m_hov = false;
        KTCore::DateTime m_originTime;
    };

    /// A place on the route.
    struct Position {
        constexpr Position() = default;
        constexpr explicit Position(int segmentIndex) : segment(segmentIndex) {}
        constexpr Position(int segmentIndex, float along) : segment(segmentIndex), fraction(along) {}
        bool operator==(const Position&) const = default;

        int segment = 0;
        /// 0 at the segment's first point, 1 at its last.
        float fraction = 0.0f;
    };

    /// Holds from its first segment up to the next run's.
    struct SpeedLimit {
        int firstSegment = 0;
        int milesPerHour = 0;
        int kilometresPerHour = 0;
    };

    /// Metres and seconds, counted from the start of the segment.
    struct Segment {
        double length = 0.0;
        double distanceToManeuver = 0.0;
        double distanceToWaypoint = 0.0;
        double distanceToDestination = 0.0;
        int timeToDestination = 0;
        int timeToWaypoint = 0;
        int timeToManeuver = 0;
        int time = 0;
        float heading = 0.0f;
        int maneuverIndex = 0;
        int speedLimitIndex = -1;
    };

    struct SnapToSegmentResults {
        GeoPoint point;
        /// Metres from the given point to the snapped one.
        double distance = 0.0;
        float fraction = 0.0f;
        /// The distance, weighted by the difference in heading. The lowest wins.
        double score = 0.0;
    };

    using ManeuverList = KTCore::ArrayList<KTCore::ObjectRef<Maneuver>>;

    /// What snapTo() returns when it had no segment to look at.
    static constexpr double kNoSnapDistance = 9999999.0;
    /// As the range of snapTo(): search to the end of the route.
    static constexpr float kWholeRoute = -1.0f;
    /// As the last maneuver of createSubRoute().
    static constexpr int kLastManeuver = -1;

    Route() = default;
    Route(const Route&) = delete;
    Route& operator=(const Route&) = delete;
    ~Route() override;

    // Building.

    /// Ignores a point that equals the last one.
    void addPoint(const GeoPoint& point);
    /// Adds a reference of its own.
    void addManeuver(Maneuver* maneuver);
    /// Appends a stop. A route needs one for each waypoint maneuver and one for the destination.
    void addWaypoint(const Address& address);
    /// Add the runs in the order of their first segments.
    void add_speed_limit(int firstSegment, int milesPerHour, int kilometresPerHour);
    void setOriginPoint(const GeoPoint& origin) { m_origin = origin; }
    void setOptions(const Options& options) { m_options = options; }
    void setContextType(Context::Type type) { m_contextType = type; }
    void setUUID(const char* uuid) { m_uuid = uuid; }
    /// Where the provider could not reach the destination and ended the route where the roads that it can reach come
    /// nearest: how far from the destination that is. 0 when the route reaches it.
    void setMetresShortOfDestination(double metres) { m_metresShortOfDestination = metres; }
    /// Seconds, shared out among the maneuvers that have no time; 0 has it estimated.
    void setTotalTime(int seconds) { m_totalTime = seconds; }

    /// Builds the segment table, the legs and the display texts, and marks maneuvers that follow closely. Call it once.
    /// Returns 0, or ERROR_NO_ROUTE for a route without points, maneuvers or enough stops.
    int optimize();

    /// A new optimized route, owned by the caller, from one maneuver of a route to a later one. Null unless they
    /// are in that order.
    static Route* createSubRoute(const Route* route, int first, int last);

    // Reading. Indices are not checked unless that is said.

    const GeoPoint& getOriginPoint() const { return m_origin; }
    const Options& getOptions() const { return m_options; }
    Context::Type getContextType() const { return m_contextType; }
    /// The provider's identifier of the route.
    const char* getUUID() const { return m_uuid.c_str(); }
    double getMetresShortOfDestination() const { return m_metresShortOfDestination; }
    double getTotalDistance() const { return m_totalDistance; }
    int getTotalTime() const { return m_totalTime; }

    const RouteGeometry& getGeometry() const { return m_geometry; }
    const GeoBounds& getBounds() const { return m_bounds; }
    const GeoPoint& getFirstPoint() const { return m_geometry.getFirstPoint(); }
    const GeoPoint& getLastPoint() const { return m_geometry.getLastPoint(); }

    const ManeuverList& getManeuvers() const { return m_maneuvers; }
    /// For a provider that is still building the route.
    ManeuverList& getManeuvers() { return m_maneuvers; }
    int getManeuverCount() const { return m_maneuvers.getCount(); }
    Maneuver* getManeuver(int index) const { return m_maneuvers[index]; }
    int getManeuverIndex(const Maneuver* maneuver) const { return maneuver->m_index; }
    /// The maneuver to guide to after this one; null after the last.
    Maneuver* getNextManeuver(const Maneuver* maneuver) const;

    int getWaypointCount() const { return m_waypoints.getCount(); }
    const Waypoint& getWaypoint(int index) const { return m_waypoints[index]; }
    /// The place that the stop stands for has been given another name. Nothing else of the route changes.
    void renameWaypoint(int index, const char* name) { m_waypoints[index].getAddress().setName(name); }
    /// The stop that the maneuver leads to.
    const Waypoint& getWaypoint(const Maneuver* maneuver) const { return getWaypoint(maneuver->getWaypointIndex()); }
    const Waypoint& getDestination() const { return getWaypoint(getWaypointCount() - 1); }
    /// The maneuver at a stop.
    Maneuver* getWaypointManeuver(int index) const { return getManeuver(getWaypoint(index).getManeuverIndex()); }

    int getSegmentCount() const { return m_segmentCount; }
    const GeoPoint& getSegmentStartPoint(int segment) const { return m_geometry[segment]; }
    const GeoPoint& getSegmentEndPoint(int segment) const { return m_geometry[segment + 1]; }
    /// The segment's length in metres.
    double distanceFromSegmentToNext(int segment) const { return m_segments[segment].length; }
    float getSegmentHeading(int segment) const { return m_segments[segment].heading; }
    /// The maneuver that the segment leads to; null outside the route.
    Maneuver* getSegmentManeuver(int segment) const;
    /// Miles per hour; 0 when unknown or outside the route.
    int segment_speed_limit(int segment) const;
    /// Kilometres per hour; 0 when unknown or outside the route.
    int segment_speed_limit_kph(int segment) const;

    // Positions, on an optimized route. Distances are metres, times seconds.

    /// No point outside the route.
    GeoPoint getPoint(const Position& position) const;
    /// 0 outside the route.
    float getHeading(const Position& position) const;
    /// -1, 0 or 1 as the first lies before, at or after the second.
    static int comparePositions(const Position& first, const Position& second);
    /// The position that far ahead, or behind for a negative distance; it stops at the ends of the route.
    Position getRelativePosition(const Position& position, double metres) const;

    /// To the nearer end of another segment, or back to the start of the position's own.
    double distanceFromPositionToSegment(const Position& position, int segment) const;
    /// Along the route, in either order.
    float distanceFromPositionToPosition(const Position& first, const Position& second) const;
    double distanceFromPositionToManeuver(const Position& position) const;
    double distanceFromPositionToWaypoint(const Position& position) const;
    double distanceFromPositionToDestination(const Position& position) const;
    int timeFromPositionToManeuver(const Position& position) const;
    int timeFromPositionToWaypoint(const Position& position) const;
    int timeFromPositionToDestination(const Position& position) const;

    /// Finds the place that best matches a point and a heading (negative for none), from `from` (null: the start) to
    /// the range ahead of it. Returns its distance from the point. `found` and `results` may be null.
    double snapTo(const GeoPoint& point, const Position* from, float headingDegrees, float rangeMetres, Position* found,
                  SnapToSegmentResults* results = nullptr) const;
    /// Looks no farther along the segment than the fraction `mostFraction`.
    void snapToSegment(const GeoPoint& point, int segment, float headingDegrees, SnapToSegmentResults* results,
                       float mostFraction = 1.0f) const;
    /// The fraction at which the point lies abreast of the segment; it may be below 0 or above 1.
    float projectPointOnToSegment(int segment, const GeoPoint& point) const;

    /// "fastest", "shortest", "pedestrian", "avoidfreeways" or "nofreeways".
    static const char* typeToString(Type type);
    /// Ignores case; Type::Fastest for an unknown name.
    static Type stringToType(const char* text);

    /// Writes the newest stored form. Returns 0, or 1 when a write failed.
    int serializeTo(KTCore::Stream* stream) const override;
    /// Reads into a new route and optimizes it. Returns 0, or 1 for a record that is cut short, damaged or, without
    /// anyVersion, not of the newest version; the route must not be used then.
    int serializeFrom(KTCore::Stream* stream, bool anyVersion);
    using KTCore::Object::serializeFrom;

private:
    friend class RouteOptimizer;

    bool hasSegment(int segment) const { return segment >= 0 && segment < static_cast<int>(m_segments.size()); }
    const SpeedLimit* findSpeedLimit(int segment) const;
    double distanceToEndOfRoad(int segment) const;
    Position positionAhead(const Position& position, double metres) const;
    Position positionBehind(const Position& position, double metres) const;

    GeoPoint m_origin;
    Options m_options;
    ManeuverList m_maneuvers;
    std::vector<Segment> m_segments;
    double m_totalDistance = 0.0;
    int m_totalTime = 0;
    GeoBounds m_bounds;
    int m_segmentCount = 0;
    RouteGeometry m_geometry;
    KTCore::ArrayList<Waypoint> m_waypoints;
    Context::Type m_contextType = Context::Type::None;
    KTCore::String m_uuid;
    double m_metresShortOfDestination = 0;
    std::vector<SpeedLimit> m_speedLimits;
};

} // namespace KTNav
