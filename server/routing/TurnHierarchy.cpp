#include "server/routing/TurnHierarchy.h"

#include "server/routing/StoredBytes.h"
#include "server/routing/ZeroedArray.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <istream>
#include <mutex>
#include <ostream>
#include <thread>

namespace Services {
namespace {

using namespace StoredBytes;

using Vertex = TurnHierarchy::Vertex;
/// An edge of the hierarchy, by where it stands among the upward edges.
using Slot = uint32_t;

constexpr Vertex kNoVertex = std::numeric_limits<Vertex>::max();
constexpr Slot kNoSlot = std::numeric_limits<Slot>::max();
/// Marks a graph edge that runs down the hierarchy, from the higher ranked vertex to the lower.
constexpr Slot kDownward = Slot(1) << 31;

/// Parts this small are ranked as they come: cutting them saves nothing worth the time.
constexpr size_t kSmallestCutPart = 8;
/// Below this depth the two sides of a cut are ranked at once, each on a thread of its own.
constexpr int kParallelDepth = 2;
/// How many ranks are contracted between looks at whether making the hierarchy is to stop.
constexpr Vertex kRanksBetweenStops = 4096;

constexpr std::array<char, 8> kMagic{'V', 'L', 'M', 'T', 'H', 'I', 'E', 'R'};
constexpr std::array<char, 8> kMetricMagic{'V', 'L', 'M', 'C', 'O', 'S', 'T', 'S'};
constexpr uint32_t kVersion = 1;

/// Neighbours in either direction, as compact arrays.
struct Neighbours {
    std::vector<uint64_t> first;
    std::vector<Vertex> of;

    Neighbours(size_t vertexCount, std::span<const TurnHierarchy::Edge> edges) : first(vertexCount + 1) {
        for (const auto& edge : edges) {
            ++first[edge.from];
            ++first[edge.to];
        }
        for (size_t vertex = 0; vertex < vertexCount; ++vertex) {
            first[vertex + 1] += first[vertex];
        }
        of.resize(first[vertexCount]);
        for (const auto& edge : edges) {
            of[--first[edge.from]] = edge.to;
            of[--first[edge.to]] = edge.from;
        }
    }

    std::span<const Vertex> around(Vertex vertex) const {
        return {of.data() + first[vertex], of.data() + first[vertex + 1]};
    }
};

/// Ranks the vertices by nested dissection: each part is cut in two along the straight line that crosses the fewest
/// of its edges, the vertices on one side of the cut rank above both halves, and the halves are ranked alike.
class Dissection {
public:
    Dissection(const Neighbours& neighbours, std::span<const TurnHierarchy::Point> points, unsigned threads,
               std::stop_token stop)
        : m_neighbours(neighbours), m_points(points), m_labels(points.size()), m_order(points.size()),
          m_isParallel(threads > 1), m_stop(std::move(stop)) {}

    /// By rank, the vertex.
    std::vector<Vertex> order() {
        std::vector<Vertex> all(m_points.size());
        for (Vertex vertex = 0; vertex < all.size(); ++vertex) {
            all[vertex] = vertex;
        }
        rank(std::move(all), 0, 0);
        return std::move(m_order);
    }

private:
    uint32_t newLabel() { return m_nextLabel.fetch_add(1, std::memory_order_relaxed); }
    uint32_t labelOf(Vertex vertex) const { return m_labels[vertex].load(std::memory_order_relaxed); }
    void label(std::span<const Vertex> vertices, uint32_t label) {
        for (const Vertex vertex : vertices) {
            m_labels[vertex].store(label, std::memory_order_relaxed);
        }
    }

    /// The two sides of an order split at a place, each labelled afresh so that the border of one against the other can
    /// be found.
    struct Sides {
        std::span<const Vertex> first;
        std::span<const Vertex> second;
        uint32_t firstLabel;
        uint32_t secondLabel;
    };
    Sides labelSides(const std::vector<Vertex>& order, size_t split) {
        const Sides sides{{order.data(), split}, {order.data() + split, order.size() - split}, newLabel(), newLabel()};
        label(sides.first, sides.firstLabel);
        label(sides.second, sides.secondLabel);
        return sides;
    }

    /// Gives the part the ranks from lowest on.
    void rank(std::vector<Vertex> part, size_t lowest, int depth) {
        if (m_stop.stop_requested()) {
            return;
        }
        if (part.size() <= kSmallestCutPart) {
            std::copy(part.begin(), part.end(), m_order.begin() + static_cast<ptrdiff_t>(lowest));
            return;
        }
        std::vector<std::vector<Vertex>> pieces = connectedPieces(part);
        if (pieces.size() > 1) {
            part.clear();
            part.shrink_to_fit();
            for (std::vector<Vertex>& piece : pieces) {
                const size_t size = piece.size();
                rank(std::move(piece), lowest, depth);
                lowest += size;
            }
            return;
        }
        Cut cut = bestCut(pieces.front());
        pieces.clear();
        const size_t sidesEnd = lowest + cut.low.size() + cut.high.size();
        std::copy(cut.separator.begin(), cut.separator.end(), m_order.begin() + static_cast<ptrdiff_t>(sidesEnd));
        const size_t highest = lowest + cut.low.size();
        if (m_isParallel && depth < kParallelDepth) {
            std::thread other([&] { rank(std::move(cut.high), highest, depth + 1); });
            rank(std::move(cut.low), lowest, depth + 1);
            other.join();
        } else {
            rank(std::move(cut.low), lowest, depth + 1);
            rank(std::move(cut.high), highest, depth + 1);
        }
    }

    std::vector<std::vector<Vertex>> connectedPieces(const std::vector<Vertex>& part) {
        const uint32_t unseen = newLabel();
        label(part, unseen);
        std::vector<std::vector<Vertex>> pieces;
        for (const Vertex start : part) {
            if (labelOf(start) != unseen) {
                continue;
            }
            const uint32_t seen = newLabel();
            std::vector<Vertex> piece{start};
            m_labels[start].store(seen, std::memory_order_relaxed);
            for (size_t next = 0; next < piece.size(); ++next) {
                for (const Vertex neighbour : m_neighbours.around(piece[next])) {
                    if (labelOf(neighbour) == unseen) {
                        m_labels[neighbour].store(seen, std::memory_order_relaxed);
                        piece.push_back(neighbour);
                    }
                }
            }
            pieces.push_back(std::move(piece));
        }
        return pieces;
    }

    struct Cut {
        std::vector<Vertex> low;
        std::vector<Vertex> high;
        std::vector<Vertex> separator;
    };

    /// Tries lines in four directions, each at a few places near the middle of the part but never through vertices
    /// that lie level along it, and keeps the cut that needs the fewest vertices to part the two sides.
    Cut bestCut(const std::vector<Vertex>& part) {
        static constexpr double kDiagonal = 0.7071067811865476;
        static constexpr std::array<std::array<double, 2>, 4> kDirections{
            {{1, 0}, {0, 1}, {kDiagonal, kDiagonal}, {kDiagonal, -kDiagonal}}};
        static constexpr std::array<double, 5> kShares{0.5, 0.42, 0.58, 0.35, 0.65};
        std::vector<std::pair<double, Vertex>> sorted(part.size());
        std::vector<Vertex> bestOrder;
        size_t bestSplit = 0;
        bool isBestFirst = true;
        size_t bestSize = std::numeric_limits<size_t>::max();
        for (const auto& direction : kDirections) {
            for (size_t index = 0; index < part.size(); ++index) {
                const Vertex vertex = part[index];
                sorted[index] = {m_points[vertex].x * direction[0] + m_points[vertex].y * direction[1], vertex};
            }
            std::sort(sorted.begin(), sorted.end());
            std::vector<Vertex> order(part.size());
            std::transform(sorted.begin(), sorted.end(), order.begin(), [](const auto& pair) { return pair.second; });
            for (const double share : kShares) {
                const size_t split = levelSplitNear(sorted, static_cast<size_t>(share * double(part.size())));
                if (split == 0 || split == part.size()) {
                    continue;
                }
                const Sides sides = labelSides(order, split);
                const size_t firstBorder = borderOf(sides.first, sides.secondLabel).size();
                const size_t secondBorder = borderOf(sides.second, sides.firstLabel).size();
                const size_t size = std::min(firstBorder, secondBorder);
                if (size < bestSize) {
                    bestSize = size;
                    bestSplit = split;
                    isBestFirst = firstBorder <= secondBorder;
                    bestOrder = order;
                }
            }
        }
        if (bestOrder.empty()) {
            // Every vertex at one point: any half will do.
            bestOrder = part;
            bestSplit = part.size() / 2;
        }
        const auto [first, second, firstLabel, secondLabel] = labelSides(bestOrder, bestSplit);
        Cut cut;
        cut.separator = isBestFirst ? borderOf(first, secondLabel) : borderOf(second, firstLabel);
        const uint32_t separatorLabel = newLabel();
        label(cut.separator, separatorLabel);
        for (const Vertex vertex : first) {
            if (labelOf(vertex) != separatorLabel) {
                cut.low.push_back(vertex);
            }
        }
        for (const Vertex vertex : second) {
            if (labelOf(vertex) != separatorLabel) {
                cut.high.push_back(vertex);
            }
        }
        return cut;
    }

    /// The nearest place to the wanted one where the key changes.
    static size_t levelSplitNear(const std::vector<std::pair<double, Vertex>>& sorted, size_t wanted) {
        const auto changesAt = [&](size_t index) {
            return index > 0 && index < sorted.size() && sorted[index - 1].first != sorted[index].first;
        };
        for (size_t distance = 0; distance < sorted.size(); ++distance) {
            if (wanted >= distance && changesAt(wanted - distance)) {
                return wanted - distance;
            }
            if (changesAt(wanted + distance)) {
                return wanted + distance;
            }
            if (wanted < distance && wanted + distance >= sorted.size()) {
                break;
            }
        }
        return 0;
    }

    std::vector<Vertex> borderOf(std::span<const Vertex> side, uint32_t otherSide) const {
        std::vector<Vertex> border;
        for (const Vertex vertex : side) {
            const auto around = m_neighbours.around(vertex);
            if (std::any_of(around.begin(), around.end(),
                            [&](Vertex neighbour) { return labelOf(neighbour) == otherSide; })) {
                border.push_back(vertex);
            }
        }
        return border;
    }

    const Neighbours& m_neighbours;
    std::span<const TurnHierarchy::Point> m_points;
    std::vector<std::atomic<uint32_t>> m_labels;
    std::atomic<uint32_t> m_nextLabel{1};
    std::vector<Vertex> m_order;
    bool m_isParallel;
    std::stop_token m_stop;
};

} // namespace

/// The vertices by rank, and for each rank its upward edges: to the higher ranks that it must be able to reach
/// directly for searches upwards from either end of a path to meet on it. Vertices are ranks inside.
struct TurnHierarchy::Shape {
    size_t edgeCount = 0;
    std::vector<Vertex> rankOf;
    std::vector<Vertex> vertexOf;
    /// For each rank, and one beyond the last.
    std::vector<uint64_t> firstUp;
    std::vector<Vertex> upTo;
    /// For each graph edge, the hierarchy's, or kNoSlot for an edge from a vertex to itself.
    std::vector<Slot> slotOfEdge;

    std::mutex scratchMutex;
    std::vector<std::unique_ptr<Scratch>> freeScratch;

    size_t vertexCount() const { return rankOf.size(); }
    std::span<const Vertex> upOf(Vertex rank) const {
        return {upTo.data() + firstUp[rank], upTo.data() + firstUp[rank + 1]};
    }
    Vertex parentOf(Vertex rank) const { return firstUp[rank] == firstUp[rank + 1] ? kNoVertex : upTo[firstUp[rank]]; }
    Slot slotBetween(Vertex lower, Vertex higher) const {
        const std::span<const Vertex> up = upOf(lower);
        const auto found = std::lower_bound(up.begin(), up.end(), higher);
        return static_cast<Slot>(firstUp[lower] + static_cast<uint64_t>(found - up.begin()));
    }

    bool joins(Vertex lower, Vertex higher) const {
        const std::span<const Vertex> up = upOf(lower);
        return std::binary_search(up.begin(), up.end(), higher);
    }

    void makeVertexOf() {
        vertexOf.assign(rankOf.size(), 0);
        for (Vertex vertex = 0; vertex < rankOf.size(); ++vertex) {
            vertexOf[rankOf[vertex]] = vertex;
        }
    }

    void makeSlots(std::span<const Edge> edges) {
        slotOfEdge.resize(edges.size());
        for (size_t index = 0; index < edges.size(); ++index) {
            const Vertex from = rankOf[edges[index].from];
            const Vertex to = rankOf[edges[index].to];
            slotOfEdge[index] = from == to  ? kNoSlot
                                : from < to ? slotBetween(from, to)
                                            : slotBetween(to, from) | kDownward;
        }
    }

    /// Gives every rank edges to the lowest of its upper neighbours, its parent, and to all of the others, which thus
    /// become the parent's too: the upper neighbours of any rank lie on one path up to the top.
    /// False, leaving nothing, when that makes more than mostEdges edges.
    bool contract(std::span<const Edge> edges, size_t mostEdges, const std::stop_token& stop) {
        std::vector<std::vector<Vertex>> up(vertexCount());
        for (const Edge& edge : edges) {
            const Vertex from = rankOf[edge.from];
            const Vertex to = rankOf[edge.to];
            if (from != to) {
                up[std::min(from, to)].push_back(std::max(from, to));
            }
        }
        std::vector<Vertex> merged;
        size_t total = edges.size();
        for (Vertex rank = 0; rank < vertexCount(); ++rank) {
            if (rank % kRanksBetweenStops == 0 && stop.stop_requested()) {
                return false;
            }
            std::vector<Vertex>& own = up[rank];
            std::sort(own.begin(), own.end());
            own.erase(std::unique(own.begin(), own.end()), own.end());
            if (own.size() > 1) {
                std::vector<Vertex>& parent = up[own.front()];
                std::sort(parent.begin(), parent.end());
                parent.erase(std::unique(parent.begin(), parent.end()), parent.end());
                merged.clear();
                std::set_union(parent.begin(), parent.end(), own.begin() + 1, own.end(), std::back_inserter(merged));
                total += merged.size() - parent.size();
                parent.swap(merged);
                if (total > mostEdges) {
                    return false;
                }
            }
        }
        firstUp.assign(vertexCount() + 1, 0);
        for (Vertex rank = 0; rank < vertexCount(); ++rank) {
            firstUp[rank + 1] = firstUp[rank] + up[rank].size();
        }
        upTo.reserve(firstUp.back());
        for (std::vector<Vertex>& own : up) {
            upTo.insert(upTo.end(), own.begin(), own.end());
            std::vector<Vertex>().swap(own);
        }
        return true;
    }

    /// Whether bytes read are a hierarchy that searches can trust: the ranks a permutation, upward edges sorted and
    /// upward, each rank's upper neighbours its parent's too, and graph edges on edges of the hierarchy.
    bool isSound() const {
        const size_t count = vertexCount();
        std::vector<bool> isRanked(count);
        for (const Vertex rank : rankOf) {
            if (rank >= count || isRanked[rank]) {
                return false;
            }
            isRanked[rank] = true;
        }
        if (firstUp.size() != count + 1 || firstUp.front() != 0 || firstUp.back() != upTo.size() ||
            upTo.size() >= kDownward) {
            return false;
        }
        for (Vertex rank = 0; rank < count; ++rank) {
            if (firstUp[rank] > firstUp[rank + 1]) {
                return false;
            }
        }
        for (Vertex rank = 0; rank < count; ++rank) {
            const std::span<const Vertex> up = upOf(rank);
            for (size_t index = 0; index < up.size(); ++index) {
                if (up[index] <= rank || up[index] >= count || (index > 0 && up[index] <= up[index - 1])) {
                    return false;
                }
            }
            if (!up.empty()) {
                const std::span<const Vertex> parent = upOf(up.front());
                if (!std::includes(parent.begin(), parent.end(), up.begin() + 1, up.end())) {
                    return false;
                }
            }
        }
        return std::all_of(slotOfEdge.begin(), slotOfEdge.end(),
                           [&](Slot slot) { return slot == kNoSlot || (slot & ~kDownward) < upTo.size(); });
    }
};

/// The cheapest costs both ways along each upward edge, and the lower vertex through which each goes when it is not
/// an edge of the graph.
class TurnHierarchy::Metric {
public:
    std::vector<double> upCost;
    std::vector<double> downCost;
    std::vector<Vertex> upVia;
    std::vector<Vertex> downVia;
};

/// What one search knows: for each direction, the ranks met in rising order and their labels. A rank is found among
/// those met through an array as long as the graph that stays zero but where a rank was met.
struct TurnHierarchy::Scratch {
    struct Side {
        explicit Side(size_t vertexCount) : indexOf(vertexCount) {}

        /// One more than the rank's index among those met; zero when it was not met.
        ZeroedArray<uint32_t> indexOf;
        std::vector<Vertex> met;
        std::vector<double> cost;
        std::vector<Slot> via;
        std::vector<uint32_t> previous;
        std::vector<size_t> end;

        void clear() {
            for (const Vertex rank : met) {
                indexOf[rank] = 0;
            }
            met.clear();
        }
    };

    explicit Scratch(size_t vertexCount) : forward(vertexCount), backward(vertexCount) {}

    Side forward;
    Side backward;
};

TurnHierarchy::TurnHierarchy() = default;
TurnHierarchy::~TurnHierarchy() = default;
TurnHierarchy::TurnHierarchy(TurnHierarchy&&) noexcept = default;
TurnHierarchy& TurnHierarchy::operator=(TurnHierarchy&&) noexcept = default;

std::optional<TurnHierarchy> TurnHierarchy::make(size_t vertexCount, std::span<const Edge> edges,
                                                 std::span<const Point> points, unsigned threads, size_t mostShortcuts,
                                                 std::stop_token stop) {
    TurnHierarchy hierarchy;
    hierarchy.m_shape = std::make_unique<Shape>();
    Shape& shape = *hierarchy.m_shape;
    shape.edgeCount = edges.size();
    {
        const Neighbours neighbours(vertexCount, edges);
        const std::vector<Vertex> order = Dissection(neighbours, points.first(vertexCount), threads, stop).order();
        if (stop.stop_requested()) {
            return std::nullopt;
        }
        shape.rankOf.resize(vertexCount);
        for (Vertex rank = 0; rank < vertexCount; ++rank) {
            shape.rankOf[order[rank]] = rank;
        }
    }
    shape.makeVertexOf();
    if (!shape.contract(edges, mostShortcuts, stop)) {
        return std::nullopt;
    }
    shape.makeSlots(edges);
    return hierarchy;
}

void TurnHierarchy::save(std::ostream& out) const {
    const Shape& shape = *m_shape;
    out.write(kMagic.data(), kMagic.size());
    write(out, kVersion);
    write(out, static_cast<uint64_t>(shape.vertexCount()));
    write(out, static_cast<uint64_t>(shape.edgeCount));
    write(out, static_cast<uint64_t>(shape.upTo.size()));
    writeAll(out, shape.rankOf);
    writeAll(out, shape.firstUp);
    writeAll(out, shape.upTo);
    writeAll(out, shape.slotOfEdge);
    write(out, digestOfAll(shape.rankOf, shape.firstUp, shape.upTo, shape.slotOfEdge));
}

std::optional<TurnHierarchy> TurnHierarchy::load(std::istream& in, size_t vertexCount, size_t edgeCount) {
    std::array<char, kMagic.size()> magic{};
    uint32_t version = 0;
    uint64_t vertices = 0;
    uint64_t edges = 0;
    uint64_t shortcuts = 0;
    if (!in.read(magic.data(), magic.size()) || magic != kMagic || !read(in, version) || version != kVersion ||
        !read(in, vertices) || !read(in, edges) || !read(in, shortcuts) || vertices != vertexCount ||
        edges != edgeCount || shortcuts >= kDownward) {
        return std::nullopt;
    }
    TurnHierarchy hierarchy;
    hierarchy.m_shape = std::make_unique<Shape>();
    Shape& shape = *hierarchy.m_shape;
    shape.edgeCount = edgeCount;
    if (!readAll(in, shape.rankOf, vertices) || !readAll(in, shape.firstUp, vertices + 1) ||
        !readAll(in, shape.upTo, shortcuts) || !readAll(in, shape.slotOfEdge, edges)) {
        return std::nullopt;
    }
    uint64_t digest = 0;
    if (!read(in, digest) || digest != digestOfAll(shape.rankOf, shape.firstUp, shape.upTo, shape.slotOfEdge) ||
        !shape.isSound()) {
        return std::nullopt;
    }
    shape.makeVertexOf();
    return hierarchy;
}

size_t TurnHierarchy::vertexCount() const {
    return m_shape->vertexCount();
}

size_t TurnHierarchy::edgeCount() const {
    return m_shape->edgeCount;
}

size_t TurnHierarchy::shortcutCount() const {
    return m_shape->upTo.size();
}

std::shared_ptr<const TurnHierarchy::Metric> TurnHierarchy::customise(std::span<const double> edgeCosts) const {
    const Shape& shape = *m_shape;
    auto metric = std::make_shared<Metric>();
    const size_t count = shape.upTo.size();
    metric->upCost.assign(count, kUnreached);
    metric->downCost.assign(count, kUnreached);
    metric->upVia.assign(count, kNoVertex);
    metric->downVia.assign(count, kNoVertex);
    for (size_t edge = 0; edge < shape.slotOfEdge.size() && edge < edgeCosts.size(); ++edge) {
        const Slot slot = shape.slotOfEdge[edge];
        if (slot != kNoSlot) {
            double& cost = (slot & kDownward) ? metric->downCost[slot & ~kDownward] : metric->upCost[slot];
            cost = std::min(cost, edgeCosts[edge]);
        }
    }
    // Every way through a lower vertex between two of its upper neighbours, lowest first, so that what each way
    // costs is final before it is used.
    double* up = metric->upCost.data();
    double* down = metric->downCost.data();
    for (Vertex lower = 0; lower < shape.vertexCount(); ++lower) {
        const uint64_t end = shape.firstUp[lower + 1];
        for (uint64_t toFirst = shape.firstUp[lower]; toFirst < end; ++toFirst) {
            const double fromFirst = down[toFirst];
            const double intoFirst = up[toFirst];
            if (fromFirst == kUnreached && intoFirst == kUnreached) {
                continue;
            }
            const Vertex first = shape.upTo[toFirst];
            uint64_t between = shape.firstUp[first];
            for (uint64_t toSecond = toFirst + 1; toSecond < end; ++toSecond) {
                const Vertex second = shape.upTo[toSecond];
                while (shape.upTo[between] != second) {
                    ++between;
                }
                const double upwards = fromFirst + up[toSecond];
                if (upwards < up[between]) {
                    up[between] = upwards;
                    metric->upVia[between] = lower;
                }
                const double downwards = down[toSecond] + intoFirst;
                if (downwards < down[between]) {
                    down[between] = downwards;
                    metric->downVia[between] = lower;
                }
            }
        }
    }
    return metric;
}

void TurnHierarchy::save(std::ostream& out, const Metric& metric, std::span<const double> edgeCosts) const {
    out.write(kMetricMagic.data(), kMetricMagic.size());
    write(out, kVersion);
    write(out, static_cast<uint64_t>(metric.upCost.size()));
    write(out, digestOf(edgeCosts));
    writeAll(out, metric.upCost);
    writeAll(out, metric.downCost);
    writeAll(out, metric.upVia);
    writeAll(out, metric.downVia);
    write(out, digestOfAll(metric.upCost, metric.downCost, metric.upVia, metric.downVia));
}

std::shared_ptr<const TurnHierarchy::Metric> TurnHierarchy::loadMetric(std::istream& in,
                                                                       std::span<const double> edgeCosts) const {
    const Shape& shape = *m_shape;
    std::array<char, kMetricMagic.size()> magic{};
    uint32_t version = 0;
    uint64_t count = 0;
    uint64_t digest = 0;
    if (!in.read(magic.data(), magic.size()) || magic != kMetricMagic || !read(in, version) || version != kVersion ||
        !read(in, count) || count != shape.upTo.size() || !read(in, digest) || digest != digestOf(edgeCosts)) {
        return nullptr;
    }
    auto metric = std::make_shared<Metric>();
    if (!readAll(in, metric->upCost, count) || !readAll(in, metric->downCost, count) ||
        !readAll(in, metric->upVia, count) || !readAll(in, metric->downVia, count) || !read(in, digest) ||
        digest != digestOfAll(metric->upCost, metric->downCost, metric->upVia, metric->downVia)) {
        return nullptr;
    }
    // A shortcut must go through a rank below both of its ends, joined to both, or opening it would never end.
    for (Vertex lower = 0; lower < shape.vertexCount(); ++lower) {
        for (uint64_t slot = shape.firstUp[lower]; slot < shape.firstUp[lower + 1]; ++slot) {
            for (const Vertex via : {metric->upVia[slot], metric->downVia[slot]}) {
                if (via != kNoVertex &&
                    (via >= lower || !shape.joins(via, lower) || !shape.joins(via, shape.upTo[slot]))) {
                    return nullptr;
                }
            }
        }
    }
    return metric;
}

namespace {

/// Labels the ranks above the ends, upwards in order of rank, along the costs of one direction.
template <typename Shape, typename Side>
void searchUp(const Shape& shape, Side& side, std::span<const TurnHierarchy::End> ends, const double* costOf) {
    for (const TurnHierarchy::End& end : ends) {
        for (Vertex rank = shape.rankOf[end.vertex]; rank != kNoVertex && side.indexOf[rank] == 0;
             rank = shape.parentOf(rank)) {
            side.indexOf[rank] = 1;
            side.met.push_back(rank);
        }
    }
    std::sort(side.met.begin(), side.met.end());
    const size_t count = side.met.size();
    side.cost.assign(count, TurnHierarchy::kUnreached);
    side.via.assign(count, kNoSlot);
    side.previous.assign(count, 0);
    side.end.assign(count, 0);
    for (size_t index = 0; index < count; ++index) {
        side.indexOf[side.met[index]] = static_cast<uint32_t>(index + 1);
    }
    for (size_t which = 0; which < ends.size(); ++which) {
        const size_t index = side.indexOf[shape.rankOf[ends[which].vertex]] - 1;
        if (ends[which].cost < side.cost[index]) {
            side.cost[index] = ends[which].cost;
            side.end[index] = which;
        }
    }
    for (size_t index = 0; index < count; ++index) {
        const double here = side.cost[index];
        if (here == TurnHierarchy::kUnreached) {
            continue;
        }
        const Vertex rank = side.met[index];
        for (uint64_t slot = shape.firstUp[rank]; slot < shape.firstUp[rank + 1]; ++slot) {
            const double cost = here + costOf[slot];
            const size_t next = side.indexOf[shape.upTo[slot]] - 1;
            if (cost < side.cost[next]) {
                side.cost[next] = cost;
                side.via[next] = static_cast<Slot>(slot);
                side.previous[next] = static_cast<uint32_t>(index);
            }
        }
    }
}

} // namespace

std::optional<TurnHierarchy::Found> TurnHierarchy::cheapest(const Metric& metric, std::span<const End> sources,
                                                            std::span<const End> targets) const {
    Shape& shape = *m_shape;
    if (sources.empty() || targets.empty()) {
        return std::nullopt;
    }
    std::unique_ptr<Scratch> scratch;
    {
        const std::lock_guard lock(shape.scratchMutex);
        if (!shape.freeScratch.empty()) {
            scratch = std::move(shape.freeScratch.back());
            shape.freeScratch.pop_back();
        }
    }
    if (!scratch) {
        scratch = std::make_unique<Scratch>(shape.vertexCount());
    }
    Scratch::Side& forward = scratch->forward;
    Scratch::Side& backward = scratch->backward;
    searchUp(shape, forward, sources, metric.upCost.data());
    searchUp(shape, backward, targets, metric.downCost.data());

    // The lowest of the cheapest meeting ranks, so that of equally cheap paths the same one wins on every run.
    std::optional<Found> found;
    size_t meetForward = 0;
    size_t meetBackward = 0;
    for (size_t index = 0; index < forward.met.size(); ++index) {
        const uint32_t other = backward.indexOf[forward.met[index]];
        if (other != 0) {
            const double cost = forward.cost[index] + backward.cost[other - 1];
            if (cost < (found ? found->cost : kUnreached)) {
                found.emplace();
                found->cost = cost;
                meetForward = index;
                meetBackward = other - 1;
            }
        }
    }
    if (found) {
        // Down each side to its end; then each edge of the hierarchy opened into the graph's edges that it stands for.
        struct Step {
            Vertex lower;
            Vertex higher;
            Slot slot;
            bool isUpwards;
        };
        std::vector<Step> steps;
        size_t index = meetForward;
        for (; forward.via[index] != kNoSlot; index = forward.previous[index]) {
            steps.push_back({forward.met[forward.previous[index]], forward.met[index], forward.via[index], true});
        }
        found->source = forward.end[index];
        std::reverse(steps.begin(), steps.end());
        for (index = meetBackward; backward.via[index] != kNoSlot; index = backward.previous[index]) {
            steps.push_back({backward.met[backward.previous[index]], backward.met[index], backward.via[index], false});
        }
        found->target = backward.end[index];
        const Vertex first = steps.empty()             ? forward.met[meetForward]
                             : steps.front().isUpwards ? steps.front().lower
                                                       : steps.front().higher;
        found->vertices.push_back(shape.vertexOf[first]);
        std::vector<Step> open;
        for (const Step& step : steps) {
            open.push_back(step);
            while (!open.empty()) {
                const Step next = open.back();
                open.pop_back();
                const Vertex via = next.isUpwards ? metric.upVia[next.slot] : metric.downVia[next.slot];
                if (via == kNoVertex) {
                    found->vertices.push_back(shape.vertexOf[next.isUpwards ? next.higher : next.lower]);
                    continue;
                }
                // Either way the path goes down to the lower vertex, then up from it.
                const Step toLower{via, next.lower, shape.slotBetween(via, next.lower), false};
                const Step toHigher{via, next.higher, shape.slotBetween(via, next.higher), false};
                const Step& downHalf = next.isUpwards ? toLower : toHigher;
                const Step& upHalf = next.isUpwards ? toHigher : toLower;
                open.push_back({upHalf.lower, upHalf.higher, upHalf.slot, true});
                open.push_back(downHalf);
            }
        }
    }
    forward.clear();
    backward.clear();
    {
        const std::lock_guard lock(shape.scratchMutex);
        shape.freeScratch.push_back(std::move(scratch));
    }
    return found;
}

} // namespace Services
