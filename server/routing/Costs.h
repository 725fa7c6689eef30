#pragma once

#include "server/routing/RoadNetwork.h"

namespace Services {

enum class RouteType { Fastest, Shortest, Pedestrian, AvoidFreeways, NoFreeways };

/// What a traveller wants of a route.
struct Preferences {
    RouteType type = RouteType::Fastest;
    bool avoidsTolls = false;
    bool isCarpool = false;

    Mode mode() const { return type == RouteType::Pedestrian ? Mode::Walking : Mode::Driving; }
};

/// What a route search minimises, in seconds or their like. A road that the traveller refuses is so dear that it is
/// taken only where there is no other way, as when the trip starts on it.
class Costs {
public:
    Costs(const RoadNetwork& network, const Preferences& preferences)
        : m_network(network), m_preferences(preferences) {}

    /// The time lost in going from one arc to the next.
    /// Where a road meets a roundabout at the node that another road leaves it from, a car that takes the other road
    /// there joins the roundabout and leaves it at once, and the turn costs no more than joining it.
    static double turnSeconds(const RoadNetwork& network, Arc from, Arc to, Mode mode);

    const Preferences& preferences() const { return m_preferences; }

    double ofArc(Arc arc) const;
    double ofPart(Arc arc, double metres) const;
    double ofTurn(double seconds) const;

private:
    /// Joining the roundabout that the node lies on, where leaving it there at once makes this turn; infinite where
    /// there is none, or where the turn could not be made so.
    static double leavingAtOnceSeconds(const RoadNetwork& network, Arc from, Arc to, Mode mode);

    const RoadNetwork& m_network;
    Preferences m_preferences;
};

} // namespace Services
