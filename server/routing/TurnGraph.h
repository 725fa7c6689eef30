#pragma once

#include "server/routing/Costs.h"

#include <memory>
#include <optional>
#include <vector>

namespace Services {

/// Part of an arc, or all of it.
struct Stretch {
    Arc arc = 0;
    double fromMetres = 0;
    double toMetres = 0;

    double metres() const { return toMetres - fromMetres; }
};

/// A way from one position to another; at least one stretch.
struct Path {
    std::vector<Stretch> stretches;
    double cost = 0;
};

/// The turns that are allowed from arc to arc in one mode of travel. Cars turn back only at dead ends.
/// Any thread may search it.
class TurnGraph {
public:
    TurnGraph(const RoadNetwork& network, Mode mode);

    /// The core is the largest part of the network in which every arc can be reached from every other.
    bool leadsToCore(Arc arc) const;
    bool isReachedFromCore(Arc arc) const;

    std::optional<Path> cheapestPath(const std::vector<ArcPosition>& starts, const std::vector<ArcPosition>& goals,
                                     const Costs& costs) const;

    struct Turns;

private:
    const RoadNetwork* m_network;
    std::shared_ptr<const Turns> m_turns;
};

} // namespace Services
