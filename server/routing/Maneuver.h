#pragma once

#include "server/routing/RoadNetwork.h"

#include <optional>
#include <vector>

namespace Services {

/// What a traveller does in going from one arc to the next.
struct Maneuver {
    /// Lanes are counted from the right, from zero.
    struct Lanes {
        int count = 0;
        int rightmost = 0;
        int leftmost = 0;
    };
    struct Branch {
        double angle = 0;
        const Road* road = nullptr;
    };

    /// A change of direction up to this is no turn, and roads within it of straight ahead make a fork.
    static constexpr double kTurnDegrees = 40;
    /// Up to this a road runs straight on; beyond it, it bears off to one side.
    static constexpr double kStraightDegrees = 15;
    static constexpr double kTurningBackDegrees = 160;

    /// Nothing when the traveller just follows the same road on.
    static std::optional<Maneuver> between(const RoadNetwork& network, Arc from, Arc to, Mode mode);

    /// Makes the way in to or out of a roundabout, from `from`, show the turn through it, of `degrees` from the road
    /// before it to the road after it: where the way round leads is what the driver needs, and the lanes that lead
    /// there are the ones to take.
    void turnThroughRoundabout(const RoadNetwork& network, Arc from, double degrees, Mode mode);

    const Road* nextRoad = nullptr;
    /// What is signposted for it.
    const Carriageway* nextCarriageway = nullptr;
    /// Degrees, right positive.
    double angle = 0;
    bool isAtJunction = false;
    /// From left to right; empty unless the road forks.
    std::vector<Branch> fork;
    size_t forkIndex = 0;
    /// The lanes that lead this way, if the road's lanes have arrows.
    std::optional<Lanes> lanes;
    /// On entering or leaving a roundabout, the number of the exit taken; else zero.
    int roundaboutExit = 0;
};

} // namespace Services
