#include "server/map/Chains.h"

#include <algorithm>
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

} // namespace

std::vector<Line> joinChains(const std::vector<LineView>& pieces, Joining joining) {
    return Joiner(pieces, joining).join();
}

} // namespace Services
