#include "server/routing/FloatCosts.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace Services {
namespace {

constexpr float kUnreachedFloat = std::numeric_limits<float>::infinity();

/// Costs, cheapest first, for a search that never queues a cost below the last taken: each lies in a bucket by the
/// highest bit in which it differs from that one, so that an item moves between buckets a few times at most rather
/// than being sifted through a heap. Costs are never negative, and such doubles order as their bits do.
class RisingCosts {
public:
    bool empty() const { return m_size == 0; }
    void push(double cost, uint32_t item) {
        const uint64_t key = std::bit_cast<uint64_t>(cost);
        m_buckets[bucketOf(key)].emplace_back(key, item);
        ++m_size;
    }
    /// The cheapest, taken from the queue.
    std::pair<double, uint32_t> pop() {
        if (m_buckets.front().empty()) {
            refill();
        }
        const auto [key, item] = m_buckets.front().back();
        m_buckets.front().pop_back();
        --m_size;
        return {std::bit_cast<double>(key), item};
    }

private:
    /// None differs from the last in any bit, or the highest is one of 64.
    static constexpr size_t kBuckets = 65;
    using Entry = std::pair<uint64_t, uint32_t>;

    size_t bucketOf(uint64_t key) const { return static_cast<size_t>(std::bit_width(key ^ m_last)); }
    /// Takes the least of the first bucket that holds any as the last, and spreads that bucket out from it: all of
    /// them then lie in lower buckets.
    void refill() {
        size_t bucket = 1;
        while (m_buckets[bucket].empty()) {
            ++bucket;
        }
        std::vector<Entry>& spread = m_buckets[bucket];
        m_last = std::min_element(spread.begin(), spread.end())->first;
        for (const Entry& entry : spread) {
            m_buckets[bucketOf(entry.first)].push_back(entry);
        }
        spread.clear();
    }

    std::array<std::vector<Entry>, kBuckets> m_buckets;
    uint64_t m_last = 0;
    size_t m_size = 0;
};

/// The least float that is no less than the cost.
float floatAbove(double cost) {
    const auto rounded = static_cast<float>(cost);
    return double(rounded) < cost ? std::nextafter(rounded, kUnreachedFloat) : rounded;
}

} // namespace

void floatCostsFrom(VertexEdges edges, std::span<const double> edgeCosts, uint32_t from, std::span<float> costOf) {
    // A vertex found cheaper is queued again rather than moved up: the queue stays as small as the search's frontier,
    // where knowing each vertex's place in it would take an array as large as the graph, read and written at random.
    // The queue holds the exact costs, which alone are summed. While a vertex is queued its label is the least float
    // no less than the least cost offered to it, which lets through every offer that is cheaper. Once it leaves the
    // queue, the label is its cost to the nearest float, negated: no offer is then cheaper, and a later copy of it in
    // the queue is known for one.
    std::fill(costOf.begin(), costOf.end(), kUnreachedFloat);
    RisingCosts queue;
    costOf[from] = 0;
    queue.push(0, from);
    while (!queue.empty()) {
        const auto [cost, vertex] = queue.pop();
        if (std::signbit(costOf[vertex])) {
            continue;
        }
        costOf[vertex] = -static_cast<float>(cost);
        for (uint32_t edge = edges.firstOut[vertex]; edge < edges.firstOut[vertex + 1]; ++edge) {
            const double next = cost + edgeCosts[edge];
            const uint32_t to = edges.to[edge];
            if (next < costOf[to]) {
                costOf[to] = floatAbove(next);
                queue.push(next, to);
            }
        }
    }
    for (float& cost : costOf) {
        cost = std::fabs(cost);
    }
}

} // namespace Services
