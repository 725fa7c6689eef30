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
    static double turnSeconds(const RoadNetwork& network, Arc from, Arc to, Mode mode);

    const Preferences& preferences() const { return m_preferences; }

    double ofArc(Arc arc) const;
    double ofPart(Arc arc, double metres) const;
    double ofTurn(double seconds) const;

private:
    const RoadNetwork& m_network;
    Preferences m_preferences;
};

} // namespace Services
