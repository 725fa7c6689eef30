#include "server/routing/StopOrder.h"

#include <map>
#include <numeric>

namespace Services {
namespace {

constexpr size_t kMostPlaces = 14;

/// Held and Karp's method: the best way on from a place depends only on the set of places still to visit.
class Planner {
public:
    using PlaceSet = unsigned;

    Planner(size_t count, const std::function<double(size_t, size_t)>& costBetween)
        : m_last(count - 1), m_costs(count, std::vector<double>(count)) {
        for (size_t from = 0; from < m_last; ++from) {
            for (size_t to = 1; to < count; ++to) {
                m_costs[from][to] = from == to ? 0 : costBetween(from, to);
            }
        }
    }

    std::vector<size_t> plan() {
        std::vector<size_t> order;
        PlaceSet left = only(m_last) - only(1);
        for (size_t place = 0; place != m_last; left &= ~only(place)) {
            place = bestStep(place, left).next;
            order.push_back(place);
        }
        return order;
    }

private:
    struct Step {
        size_t next;
        double costToEnd;
    };

    static PlaceSet only(size_t place) { return 1U << place; }

    Step bestStep(size_t from, PlaceSet left) {
        if (const auto known = m_steps.find({from, left}); known != m_steps.end()) {
            return known->second;
        }
        Step best{m_last, m_costs[from][m_last]};
        for (size_t next = 1; next < m_last; ++next) {
            if (left & only(next)) {
                const double cost = m_costs[from][next] + bestStep(next, left & ~only(next)).costToEnd;
                if (best.next == m_last || cost < best.costToEnd) {
                    best = {next, cost};
                }
            }
        }
        return m_steps[{from, left}] = best;
    }

    size_t m_last;
    std::vector<std::vector<double>> m_costs;
    std::map<std::pair<size_t, PlaceSet>, Step> m_steps;
};

} // namespace

std::vector<size_t> cheapestOrder(size_t count, const std::function<double(size_t from, size_t to)>& costBetween) {
    if (count <= kMostPlaces) {
        return Planner(count, costBetween).plan();
    }
    std::vector<size_t> order(count - 1);
    std::iota(order.begin(), order.end(), 1);
    return order;
}

} // namespace Services
