#include "server/routing/BannedTurns.h"

#include <algorithm>

namespace Services {
namespace {

/// Finds the ways of driving a restriction's roads: the last arc of its first road to the first arc of its last.
class Tracer {
public:
    Tracer(const RoadNetwork& network, const TurnRestriction& restriction)
        : m_network(network), m_restriction(restriction) {}

    std::vector<ArcSequence> trace() {
        for (const Arc arc : m_network.arcsOf(m_restriction.from)) {
            const bool leadsIn = !m_restriction.viaRoads.empty() || m_network.endOf(arc) == m_restriction.viaNode;
            if (leadsIn && m_network.allows(arc, Mode::Driving)) {
                extend({arc});
            }
        }
        return m_found;
    }

private:
    void extend(const ArcSequence& sequence) {
        const std::vector<RoadId>& via = m_restriction.viaRoads;
        const bool passedEveryVia = std::all_of(via.begin(), via.end(), [&](RoadId road) {
            return std::any_of(sequence.begin() + 1, sequence.end(),
                               [&](Arc arc) { return m_network.roadIdOf(arc) == road; });
        });
        for (const Arc next : m_network.arcsAfter(sequence.back())) {
            const RoadId road = m_network.roadIdOf(next);
            ArcSequence longer = sequence;
            longer.push_back(next);
            if (passedEveryVia && road == m_restriction.to && isMeant(longer)) {
                m_found.push_back(longer);
            } else if (std::count(via.begin(), via.end(), road) > 0 && !contains(sequence, next)) {
                extend(longer);
            }
        }
    }

    /// From a road to itself means the U-turn, not going straight on.
    bool isMeant(const ArcSequence& sequence) const {
        return m_restriction.from != m_restriction.to || m_restriction.isOnly ||
               sequence.back() == RoadNetwork::reverseOf(sequence.front());
    }

    static bool contains(const ArcSequence& sequence, Arc next) {
        return std::any_of(sequence.begin(), sequence.end(),
                           [&](Arc arc) { return arc == next || arc == RoadNetwork::reverseOf(next); });
    }

    const RoadNetwork& m_network;
    const TurnRestriction& m_restriction;
    std::vector<ArcSequence> m_found;
};

void banDeviations(std::set<ArcSequence>& banned, const std::vector<ArcSequence>& allowed, const RoadNetwork& network) {
    std::set<ArcSequence> beginnings;
    for (const ArcSequence& sequence : allowed) {
        for (auto end = sequence.begin() + 1; end != sequence.end(); ++end) {
            beginnings.emplace(sequence.begin(), end);
        }
    }
    for (const ArcSequence& beginning : beginnings) {
        for (const Arc next : network.arcsAfter(beginning.back())) {
            ArcSequence longer = beginning;
            longer.push_back(next);
            if (!beginnings.contains(longer) && std::count(allowed.begin(), allowed.end(), longer) == 0) {
                banned.insert(longer);
            }
        }
    }
}

} // namespace

std::set<ArcSequence> bannedSequences(const RoadNetwork& network) {
    std::set<ArcSequence> banned;
    for (const TurnRestriction& restriction : network.map().restrictions) {
        const std::vector<ArcSequence> sequences = Tracer(network, restriction).trace();
        if (restriction.isOnly) {
            banDeviations(banned, sequences, network);
        } else {
            banned.insert(sequences.begin(), sequences.end());
        }
    }
    return banned;
}

} // namespace Services
