#include "server/map/Chains.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Services {
namespace {

class Joiner {
public:
    Joiner(const std::vector<LineView>& pieces, Joining joining)
        : m_pieces(pieces), m_joining(joining), m_used(pieces.size()) {
        for (size_t i = 0; i < pieces.size(); ++i) {
            m_piecesAt.emplace(keyOf(pieces[i].front()), i);
            m_piecesAt.emplace(keyOf(pieces[i].back()), i);
        }
    }

    std::vector<Line> join() {
        std::vector<Line> chains;
        for (size_t i = 0; i < m_pieces.size(); ++i) {
            if (m_used[i]) {
                continue;
            }
            m_used[i] = true;
            Line& chain = chains.emplace_back(m_pieces[i].rbegin(), m_pieces[i].rend());
            extend(chain, true);
            std::reverse(chain.begin(), chain.end());
            extend(chain, false);
        }
        return chains;
    }

private:
    using Key = std::pair<double, double>;

    static Key keyOf(LatLon point) { return {point.lat, point.lon}; }

    void extend(Line& chain, bool isReversed) {
        while (chain.front() != chain.back() && appendPiece(chain, isReversed)) {
        }
    }

    bool appendPiece(Line& chain, bool isReversed) {
        const auto candidates = m_piecesAt.equal_range(keyOf(chain.back()));
        for (auto candidate = candidates.first; candidate != candidates.second; ++candidate) {
            const LineView piece = m_pieces[candidate->second];
            const bool startsHere = piece.front() == chain.back();
            if (m_used[candidate->second] || (m_joining == Joining::KeepDirection && startsHere == isReversed)) {
                continue;
            }
            m_used[candidate->second] = true;
            if (startsHere) {
                chain.insert(chain.end(), piece.begin() + 1, piece.end());
            } else {
                chain.insert(chain.end(), piece.rbegin() + 1, piece.rend());
            }
            return true;
        }
        return false;
    }

    const std::vector<LineView>& m_pieces;
    Joining m_joining;
    std::vector<bool> m_used;
    std::multimap<Key, size_t> m_piecesAt;
};

/// Twice the area within the ring, in square degrees: enough to tell the larger of two rings of one map.
double doubleAreaOf(const Line& ring) {
    double area = 0;
    for (size_t i = 1; i < ring.size(); ++i) {
        area += (ring[i - 1].lon - ring[i].lon) * (ring[i - 1].lat + ring[i].lat);
    }
    return std::abs(area);
}

/// Whether the ring lies within the outline, judged by a point of it that the outline does not share: a hole may
/// touch its outline at a node, and a point there may count as outside.
bool liesWithin(const Line& ring, const std::vector<Line>& outline) {
    const Line& edge = outline.front();
    const auto apart = std::find_if(ring.begin(), ring.end(), [&](const LatLon point) {
        return std::find(edge.begin(), edge.end(), point) == edge.end();
    });
    return apart != ring.end() && isInside(outline, *apart);
}

/// The largest ring and those that lie within it: its holes, and any islands in them.
std::vector<Line> largestAreaOf(const std::vector<Line>& rings) {
    const auto largest = std::max_element(
        rings.begin(), rings.end(), [](const Line& a, const Line& b) { return doubleAreaOf(a) < doubleAreaOf(b); });
    const std::vector<Line> outline{*largest};
    std::vector<Line> area = outline;
    for (auto ring = rings.begin(); ring != rings.end(); ++ring) {
        if (ring != largest && liesWithin(*ring, outline)) {
            area.push_back(*ring);
        }
    }
    return area;
}

LatLon middleOfWidestStretch(const std::vector<Line>& rings, double latitude, LatLon otherwise) {
    std::vector<double> crossings;
    for (const Line& ring : rings) {
        for (size_t i = 1; i < ring.size(); ++i) {
            const LatLon from = ring[i - 1];
            const LatLon to = ring[i];
            if ((from.lat > latitude) != (to.lat > latitude)) {
                crossings.push_back(interpolate(from, to, (latitude - from.lat) / (to.lat - from.lat)).lon);
            }
        }
    }
    std::sort(crossings.begin(), crossings.end());
    // Going east, the line enters the area at each crossing of an even place and leaves it at the next.
    LatLon middle = otherwise;
    double widest = 0;
    for (size_t i = 1; i < crossings.size(); i += 2) {
        if (crossings[i] - crossings[i - 1] > widest) {
            widest = crossings[i] - crossings[i - 1];
            middle = {latitude, (crossings[i - 1] + crossings[i]) / 2};
        }
    }
    return middle;
}

} // namespace

std::vector<Line> joinChains(const std::vector<LineView>& pieces, Joining joining) {
    return Joiner(pieces, joining).join();
}

std::vector<Line> closedRings(const std::vector<LineView>& pieces) {
    std::vector<Line> rings = joinChains(pieces, Joining::MayReverse);
    std::erase_if(rings, [](const Line& ring) { return ring.front() != ring.back(); });
    return rings;
}

LatLon middleOf(const std::vector<Line>& rings) {
    if (rings.empty()) {
        return {};
    }
    // Most areas are drawn as one ring, which need not be copied.
    const std::vector<Line> several = rings.size() > 1 ? largestAreaOf(rings) : std::vector<Line>();
    const std::vector<Line>& area = rings.size() > 1 ? several : rings;
    const LatLon centre = Box::of(area.front()).centre();
    return isInside(area, centre) ? centre : middleOfWidestStretch(area, centre.lat, centre);
}

} // namespace Services
