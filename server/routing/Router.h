#pragma once

#include "server/base/Lazy.h"
#include "server/routing/TurnGraph.h"

#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

namespace Services {

class PreparedData;

struct TripRequest {
    static constexpr double kUsualSnapMetres = 1000;
    static constexpr size_t kMostStops = 25;

    LatLon origin;
    /// The direction of travel at the origin, in degrees from north.
    std::optional<double> heading;
    /// The last is the destination. There is at least one.
    std::vector<LatLon> stops;
    /// Whether the stops before the last may be visited in any order.
    bool mayReorderStops = false;
    /// How far a point may lie from the road that stands for it.
    double snapMetres = kUsualSnapMetres;
    Preferences preferences;
};

/// The way to one stop from the one before it.
struct Stage {
    /// The stop's position in the request.
    size_t stop = 0;
    Path path;
};

/// Finds trips on a map, on any thread.
class Router {
public:
    /// Prepares the map at once. Prepared bytes that save() wrote for the same map spare preparing it again; any
    /// others are ignored.
    explicit Router(const Map& map, std::istream* prepared = nullptr);
    /// Leaves preparing to prepare(): until it is done, routes are the same but are found by searches that visit
    /// much more of a large map. The turns of the map are taken from what an earlier start kept in `prepared`, if
    /// it is given and they were kept for the same map.
    struct Later {};
    Router(const Map& map, Later, const PreparedData* prepared = nullptr);

    /// Takes what an earlier start kept in `prepared` for the same map, or prepares the map anew, while any thread
    /// asks for routes. Stops soon, leaving the map unprepared, once stop is asked for. Not on two threads at once.
    void prepare(const PreparedData& prepared, std::stop_token stop = {}) const;
    /// Keeps what prepare() made in `prepared`, unless it was taken from there. False when there was nothing
    /// prepared to keep, or it could not be written (which is only logged).
    bool keep(PreparedData& prepared) const;
    bool isPrepared() const { return m_driving.isPrepared(); }
    /// False once prepare() has run to its end, even when the map is too large to prepare.
    bool isStillPreparing() const { return m_driving.isStillPreparing(); }
    /// What preparing the map made, for a later start on the same map.
    void save(std::ostream& out) const;
    /// Whether what was prepared came from prepared bytes.
    bool wasLoaded() const { return m_driving.wasLoaded(); }

    const RoadNetwork& network() const { return m_network; }
    /// One stage for each stop, in the order of travel; none when there is no route.
    std::vector<Stage> route(const TripRequest& request) const;

private:
    TurnGraph drivingGraph(const PreparedData* prepared) const;
    TurnGraph walkingGraph() const;

    RoadNetwork m_network;
    TurnGraph m_driving;
    Lazy<TurnGraph> m_walking;
    /// Last, so that it is stopped before the graph that it prepares goes.
    mutable std::jthread m_preparingWalking;
};

} // namespace Services
