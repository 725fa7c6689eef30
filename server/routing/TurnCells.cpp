#include "server/routing/TurnCells.h"

#include "server/routing/FloatCosts.h"
#include "server/routing/StoredBytes.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <exception>
#include <functional>
#include <new>
#include <numbers>
#include <numeric>
#include <queue>
#include <system_error>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <sys/mman.h>

namespace Services {
namespace {

using namespace StoredBytes;

using Vertex = TurnCells::Vertex;
using Junction = TurnCells::Junction;
using Cell = uint32_t;
/// A vertex of the small graph that a search inside one cell goes over.
using Node = uint32_t;

constexpr Node kNoNode = std::numeric_limits<Node>::max();
constexpr double kUnreached = TurnCells::kUnreached;

constexpr std::array<char, 8> kMagic{'V', 'L', 'M', 'C', 'E', 'L', 'L', 'S'};
constexpr std::array<char, 8> kMetricMagic{'V', 'L', 'M', 'C', 'C', 'O', 'S', 'T'};
constexpr uint32_t kVersion = 1;
constexpr uint32_t kMetricVersion = 5;
/// Ways that costs are kept from: one as far out as the map goes in each of as many directions.
constexpr uint64_t kMostLandmarks = 8;
/// More cuts than this would number the cells past 32 bits.
constexpr unsigned kMostCuts = 30;
/// The most that a float rounded down falls short of what it rounds, as a share of it.
constexpr double kFloatStep = std::numeric_limits<float>::epsilon();
/// Where along a part, in its order along a line, a cut may fall: near the middle, but off a street that runs along
/// the line, where a cut in the very middle would part the street's own ways.
constexpr std::array<double, 5> kCutPlaces{0.5, 0.45, 0.55, 0.4, 0.6};
static_assert(kCutPlaces.size() <= 8, "a byte holds a bit for each place");

template <typename Value>
void runOnThreads(unsigned threads, size_t count, const Value& work) {
    std::atomic<size_t> next{0};
    const auto worker = [&] {
        for (size_t index = next++; index < count; index = next++) {
            work(index);
        }
    };
    const size_t otherThreads = std::min<size_t>(threads, count) > 1 ? std::min<size_t>(threads, count) - 1 : 0;
    std::vector<std::jthread> running;
    for (size_t other = 0; other < otherThreads; ++other) {
        try {
            running.emplace_back(worker);
        } catch (const std::system_error&) {
            // A machine out of threads for now: those running, this one among them, do all the work.
            break;
        }
    }
    worker();
}

/// Threads that the searches of all the routes asked at once lend each other to find the ways across a long route's
/// cells again, so that many routes at once start no more of them than the machine has cores to spare.
class LentThreads {
public:
    explicit LentThreads(unsigned wanted) {
        unsigned spare = s_spare.load();
        while (spare > 0 && !s_spare.compare_exchange_weak(spare, spare - std::min(spare, wanted))) {
        }
        m_count = std::min(spare, wanted);
    }
    ~LentThreads() { s_spare += m_count; }
    LentThreads(const LentThreads&) = delete;
    LentThreads& operator=(const LentThreads&) = delete;

    unsigned count() const { return m_count; }

private:
    static inline std::atomic<unsigned> s_spare{std::max(1U, std::thread::hardware_concurrency()) - 1};
    unsigned m_count = 0;
};

/// Items by cost, cheapest first, in a four-ary heap that knows where each item stands, so that an item found cheaper
/// moves up rather than being queued again. place(item) is the item's place in the heap, kAbsent when it is not there.
template <typename Place>
class CostHeap {
public:
    static constexpr uint32_t kAbsent = std::numeric_limits<uint32_t>::max();

    explicit CostHeap(Place place) : m_place(std::move(place)) {}

    bool empty() const { return m_items.empty(); }
    /// Leaves the items' places as they are: for a queue whose items are forgotten with it.
    void clear() { m_items.clear(); }
    std::pair<double, uint32_t> top() const { return m_items.front(); }
    void pop() {
        m_place(m_items.front().second) = kAbsent;
        const auto last = m_items.back();
        m_items.pop_back();
        if (!m_items.empty()) {
            down(0, last);
        }
    }
    /// Queues the item at this cost, or moves it up to it.
    void offer(uint32_t item, double cost) {
        uint32_t& place = m_place(item);
        if (place == kAbsent) {
            m_items.emplace_back(cost, item);
            up(static_cast<uint32_t>(m_items.size() - 1), {cost, item});
        } else {
            up(place, {cost, item});
        }
    }

private:
    static constexpr uint32_t kArity = 4;

    void up(uint32_t place, std::pair<double, uint32_t> item) {
        while (place > 0) {
            const uint32_t parent = (place - 1) / kArity;
            if (!isBefore(item, m_items[parent])) {
                break;
            }
            put(place, m_items[parent]);
            place = parent;
        }
        put(place, item);
    }
    void down(uint32_t place, std::pair<double, uint32_t> item) {
        const auto size = static_cast<uint32_t>(m_items.size());
        while (true) {
            const uint32_t first = place * kArity + 1;
            if (first >= size) {
                break;
            }
            uint32_t least = first;
            for (uint32_t child = first + 1; child < std::min(first + kArity, size); ++child) {
                if (isBefore(m_items[child], m_items[least])) {
                    least = child;
                }
            }
            if (!isBefore(m_items[least], item)) {
                break;
            }
            put(place, m_items[least]);
            place = least;
        }
        put(place, item);
    }
    /// As the pairs compare, in fewer steps than their three-way comparison takes.
    static bool isBefore(const std::pair<double, uint32_t>& item, const std::pair<double, uint32_t>& other) {
        return item.first < other.first || (item.first == other.first && item.second < other.second);
    }
    void put(uint32_t place, std::pair<double, uint32_t> item) {
        m_items[place] = item;
        m_place(item.second) = place;
    }

    std::vector<std::pair<double, uint32_t>> m_items;
    Place m_place;
};

/// An array of whole pages of its own, for a large one that lives a short while: the allocator would keep such memory
/// for later, and grow what it keeps, where this gives it back to the system at once.
template <typename Value>
class PageArray {
public:
    explicit PageArray(size_t size) : m_size(size) {
        void* pages = mmap(nullptr, bytes(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pages == MAP_FAILED) {
            throw std::bad_alloc();
        }
        m_values = static_cast<Value*>(pages);
    }
    ~PageArray() { munmap(m_values, bytes()); }
    PageArray(const PageArray&) = delete;
    PageArray& operator=(const PageArray&) = delete;

    Value& operator[](size_t index) { return m_values[index]; }
    Value* begin() { return m_values; }
    Value* end() { return m_values + m_size; }

private:
    size_t bytes() const { return std::max<size_t>(m_size, 1) * sizeof(Value); }

    Value* m_values = nullptr;
    size_t m_size;
};

/// The junctions' neighbours, both ways, as compact arrays.
struct JunctionNeighbours {
    JunctionNeighbours(size_t junctionCount, std::span<const TurnCells::Way> ways) : first(junctionCount + 1) {
        for (const TurnCells::Way& way : ways) {
            ++first[way.from + 1];
            ++first[way.to + 1];
        }
        std::partial_sum(first.begin(), first.end(), first.begin());
        of.resize(first.back());
        std::vector<uint64_t> next(first.begin(), first.end() - 1);
        for (const TurnCells::Way& way : ways) {
            of[next[way.from]++] = way.to;
            of[next[way.to]++] = way.from;
        }
    }
    std::span<const Junction> around(Junction junction) const {
        return {of.data() + first[junction], of.data() + first[junction + 1]};
    }

    std::vector<uint64_t> first;
    std::vector<Junction> of;
};

/// Cuts the junctions in two, depth times over, each part along the line of four directions where the fewest ways
/// cross it. Each junction's number is the path of sides that lead to its part, the first cut the highest bit.
class Bisection {
public:
    Bisection(std::span<const TurnCells::Point> points, const JunctionNeighbours& neighbours)
        : m_points(points), m_neighbours(neighbours), m_order(points.size()), m_partOf(points.size()),
          m_placeOf(points.size()) {
        std::iota(m_order.begin(), m_order.end(), 0);
    }

    std::optional<std::vector<Cell>> cells(unsigned depth, unsigned threads, const std::stop_token& stop) {
        std::vector<size_t> bounds{0, m_order.size()};
        for (unsigned cut = 0; cut < depth; ++cut) {
            if (stop.stop_requested()) {
                return std::nullopt;
            }
            number(bounds, threads);
            const size_t parts = bounds.size() - 1;
            std::vector<size_t> middles(parts);
            if (parts < threads) {
                // The first cuts, of few large parts, would keep most threads waiting: each line of each part is
                // tried on a thread of its own.
                std::vector<Line> lines(parts * kDirections.size());
                runOnThreads(threads, lines.size(), [&](size_t index) {
                    const size_t part = index / kDirections.size();
                    lines[index] = line(static_cast<Cell>(part), bounds[part], bounds[part + 1],
                                        kDirections[index % kDirections.size()]);
                });
                runOnThreads(threads, parts, [&](size_t part) {
                    middles[part] = cutAlong(bounds[part], bounds[part + 1],
                                             std::span(lines).subspan(part * kDirections.size(), kDirections.size()));
                });
            } else {
                runOnThreads(threads, parts, [&](size_t part) {
                    middles[part] = split(static_cast<Cell>(part), bounds[part], bounds[part + 1]);
                });
            }
            std::vector<size_t> finer;
            for (size_t part = 0; part + 1 < bounds.size(); ++part) {
                finer.push_back(bounds[part]);
                finer.push_back(middles[part]);
            }
            finer.push_back(m_order.size());
            bounds = std::move(finer);
        }
        number(bounds, threads);
        return std::move(m_partOf);
    }

private:
    static constexpr std::array<std::array<double, 2>, 4> kDirections{{{1, 0}, {0, 1}, {1, 1}, {1, -1}}};

    /// A part's junctions along a line, those before each place where a cut may fall ahead of the others, and how many
    /// ways cross the line at each of those places.
    struct Line {
        std::vector<std::pair<double, Junction>> along;
        std::array<size_t, kCutPlaces.size()> crossings{};
        std::array<size_t, kCutPlaces.size()> places{};
    };

    /// A run of places at a time on each thread, each junction being in one place alone.
    void number(const std::vector<size_t>& bounds, unsigned threads) {
        static constexpr size_t kPlacesPerRun = size_t(1) << 16;
        runOnThreads(threads, (m_order.size() + kPlacesPerRun - 1) / kPlacesPerRun, [&](size_t run) {
            const size_t first = run * kPlacesPerRun;
            const size_t end = std::min(m_order.size(), first + kPlacesPerRun);
            auto part = static_cast<size_t>(std::upper_bound(bounds.begin(), bounds.end(), first) - bounds.begin() - 1);
            for (size_t place = first; place < end; ++place) {
                while (place >= bounds[part + 1]) {
                    ++part;
                }
                m_partOf[m_order[place]] = static_cast<Cell>(part);
                m_placeOf[m_order[place]] = static_cast<uint32_t>(place - bounds[part]);
            }
        });
    }

    /// Orders the part's junctions so that those before the returned place are one side of the cut.
    size_t split(Cell part, size_t begin, size_t end) {
        if (end - begin < 2) {
            return begin + (end - begin) / 2;
        }
        // One line at a time, keeping the best so far, so that a thread holds no more than two orders at once.
        std::array<Line, 1> best;
        size_t bestCrossings = std::numeric_limits<size_t>::max();
        for (const auto& direction : kDirections) {
            Line tried = line(part, begin, end, direction);
            const size_t least = *std::min_element(tried.crossings.begin(), tried.crossings.end());
            if (least < bestCrossings) {
                bestCrossings = least;
                best[0] = std::move(tried);
            }
        }
        return cutAlong(begin, end, best);
    }

    Line line(Cell part, size_t begin, size_t end, const std::array<double, 2>& direction) const {
        const size_t count = end - begin;
        Line line;
        if (count < 2) {
            return line;
        }
        std::vector<std::pair<double, Junction>>& along = line.along;
        along.resize(count);
        for (size_t place = 0; place < count; ++place) {
            const Junction junction = m_order[begin + place];
            const TurnCells::Point& point = m_points[junction];
            along[place] = {point.x * direction[0] + point.y * direction[1], junction};
        }
        for (size_t index = 0; index < kCutPlaces.size(); ++index) {
            const auto place = static_cast<size_t>(std::lround(kCutPlaces[index] * double(count)));
            line.places[index] = std::clamp<size_t>(place, 1, count - 1);
        }
        // Only which side of each place a junction falls matters, not its order among those on the same side: the
        // junctions are put in order no further than that, from the nearest place to the farthest.
        std::array<size_t, kCutPlaces.size()> rising = line.places;
        std::sort(rising.begin(), rising.end());
        auto sorted = along.begin();
        for (const size_t place : rising) {
            const auto at = along.begin() + static_cast<std::ptrdiff_t>(place);
            if (at > sorted) {
                std::nth_element(sorted, at, along.end());
                sorted = at;
            }
        }
        // For each junction, by its place in the part, a bit for each place that it lies before.
        std::vector<uint8_t> beforeOf(count);
        for (size_t rank = 0; rank < count; ++rank) {
            uint8_t before = 0;
            for (size_t index = 0; index < kCutPlaces.size(); ++index) {
                before |= static_cast<uint8_t>(rank < line.places[index] ? 1U << index : 0U);
            }
            beforeOf[m_placeOf[along[rank].second]] = before;
        }
        for (size_t place = 0; place < count; ++place) {
            const Junction junction = m_order[begin + place];
            for (const Junction neighbour : m_neighbours.around(junction)) {
                if (m_partOf[neighbour] != part) {
                    continue;
                }
                // A way crosses a place when one of its ends lies before it and the other not.
                const unsigned crossed = beforeOf[place] ^ beforeOf[m_placeOf[neighbour]];
                for (size_t index = 0; index < kCutPlaces.size(); ++index) {
                    line.crossings[index] += (crossed >> index) & 1U;
                }
            }
        }
        return line;
    }

    /// Of the lines tried, in their order, the first place where the fewest ways cross; the part's junctions are
    /// put in that line's order.
    size_t cutAlong(size_t begin, size_t end, std::span<const Line> lines) {
        const size_t count = end - begin;
        if (count < 2) {
            return begin + count / 2;
        }
        size_t bestCrossings = std::numeric_limits<size_t>::max();
        const Line* bestLine = nullptr;
        size_t bestPlace = count / 2;
        for (const Line& tried : lines) {
            for (size_t index = 0; index < tried.places.size(); ++index) {
                if (tried.crossings[index] < bestCrossings) {
                    bestCrossings = tried.crossings[index];
                    bestPlace = tried.places[index];
                    bestLine = &tried;
                }
            }
        }
        for (size_t rank = 0; rank < count; ++rank) {
            m_order[begin + rank] = bestLine->along[rank].second;
        }
        return begin + bestPlace;
    }

    std::span<const TurnCells::Point> m_points;
    const JunctionNeighbours& m_neighbours;
    std::vector<Junction> m_order;
    std::vector<Cell> m_partOf;
    std::vector<uint32_t> m_placeOf;
};

/// Lists by cell, as compact arrays: the items of cell c lie between first[c] and first[c + 1].
struct ByCell {
    std::vector<uint32_t> first;
    std::vector<Vertex> items;

    std::span<const Vertex> of(Cell cell) const { return {items.data() + first[cell], items.data() + first[cell + 1]}; }
    /// Where the vertex stands in the cell's list, or nothing.
    std::optional<uint32_t> indexOf(Cell cell, Vertex vertex) const {
        const std::span<const Vertex> list = of(cell);
        const auto found = std::lower_bound(list.begin(), list.end(), vertex);
        if (found == list.end() || *found != vertex) {
            return std::nullopt;
        }
        return static_cast<uint32_t>(found - list.begin());
    }

    /// The vertices for which cellOf gives a cell, in rising order in each.
    template <typename CellOf>
    static ByCell of(size_t cellCount, size_t vertexCount, const CellOf& cellOf) {
        ByCell lists;
        lists.first.assign(cellCount + 1, 0);
        for (Vertex vertex = 0; vertex < vertexCount; ++vertex) {
            if (const std::optional<Cell> cell = cellOf(vertex)) {
                ++lists.first[*cell + 1];
            }
        }
        std::partial_sum(lists.first.begin(), lists.first.end(), lists.first.begin());
        lists.items.resize(lists.first.back());
        std::vector<uint32_t> next(lists.first.begin(), lists.first.end() - 1);
        for (Vertex vertex = 0; vertex < vertexCount; ++vertex) {
            if (const std::optional<Cell> cell = cellOf(vertex)) {
                lists.items[next[*cell]++] = vertex;
            }
        }
        return lists;
    }
};

/// The junctions that each vertex leads from and to. Vertices that come in pairs, each leading back along the other
/// as the two directions of a road do, keep only where they lead to: each tells where its partner leads from. That
/// halves the largest array of the cells' shape on a map of roads.
class WayEnds {
public:
    void assign(std::span<const TurnCells::Way> ways) {
        size_t paired = 0;
        while (paired + 1 < ways.size() && ways[paired].to == ways[paired + 1].from &&
               ways[paired + 1].to == ways[paired].from) {
            paired += 2;
        }
        m_paired = paired;
        m_to.resize(ways.size());
        std::transform(ways.begin(), ways.end(), m_to.begin(), [](const TurnCells::Way& way) { return way.to; });
        m_unpairedFrom.resize(ways.size() - paired);
        std::transform(ways.begin() + static_cast<std::ptrdiff_t>(paired), ways.end(), m_unpairedFrom.begin(),
                       [](const TurnCells::Way& way) { return way.from; });
    }

    size_t size() const { return m_to.size(); }
    TurnCells::Way operator[](Vertex vertex) const {
        return {vertex < m_paired ? m_to[vertex ^ 1] : m_unpairedFrom[vertex - m_paired], m_to[vertex]};
    }

private:
    /// The vertices below this come in pairs.
    size_t m_paired = 0;
    std::vector<Junction> m_to;
    /// Of the vertices from m_paired on.
    std::vector<Junction> m_unpairedFrom;
};

} // namespace

/// The cells of each level, and for each cell the ways that lead into it and out of it. A way that crosses from one
/// cell to another is the way out of the first and the way in to the second: the costs of a cell run from the moment
/// its way in is left to the moment its way out is taken.
struct TurnCells::Shape {
    struct Level {
        unsigned shift = 0;
        size_t cellCount = 0;
        /// By the cell that the ways lead to, and by the cell that they come from.
        ByCell entries;
        ByCell exits;
        /// For each way out, its place among the crossing ways (see crossingOf()).
        std::vector<uint32_t> crossingOfExit;
        /// For each way out, where the junction that it leads from lies: a search reads it of every way out that it
        /// meets, which would otherwise be a look at two large arrays far apart.
        std::vector<Point> exitFrom;
        /// For each way out, the cell of the lowest level that it leads into.
        std::vector<Cell> exitInto;
        /// Where each cell's table of costs begins, a row for each way in, and one beyond the last.
        std::vector<uint64_t> firstCost;
    };

    size_t edgeCount = 0;
    unsigned depth = 0;
    unsigned cutsPerLevel = 1;
    /// The cell of the lowest level of each junction; higher levels drop low bits.
    std::vector<Cell> cellOfJunction;
    std::vector<Point> junctions;
    WayEnds ways;
    /// The graph's own, where it keeps them.
    std::span<const uint32_t> firstOut;
    std::span<const Vertex> edgeTo;
    /// The vertices that lead from a junction of the cell, by cell of the lowest level.
    ByCell members;
    std::vector<Level> levels;

    size_t vertexCount() const { return ways.size(); }
    double distance(Junction from, Junction to) const { return distance(junctions[from], junctions[to]); }
    static double distance(const Point& from, const Point& to) {
        const double east = from.x - to.x;
        const double north = from.y - to.y;
        return std::sqrt(east * east + north * north);
    }
    Cell cellOf(Junction junction, size_t level) const { return cellOfJunction[junction] >> levels[level].shift; }
    std::span<const Vertex> edgesFrom(Vertex vertex, uint32_t& first) const {
        first = firstOut[vertex];
        return {edgeTo.data() + firstOut[vertex], edgeTo.data() + firstOut[vertex + 1]};
    }

    /// The place of a way that crosses from one cell of the lowest level to another among that level's ways in, or
    /// nothing for a way inside a cell.
    std::optional<uint32_t> crossingOf(Vertex vertex) const {
        if (levels.empty()) {
            return std::nullopt;
        }
        const Cell cell = cellOfJunction[ways[vertex].to];
        if (cellOfJunction[ways[vertex].from] == cell) {
            return std::nullopt;
        }
        const std::optional<uint32_t> index = levels.front().entries.indexOf(cell, vertex);
        return index ? std::optional<uint32_t>(levels.front().entries.first[cell] + *index) : std::nullopt;
    }
    size_t crossingCount() const { return levels.empty() ? 0 : levels.front().entries.items.size(); }
    /// The costs that a metric keeps for the cells' borders, over all levels.
    size_t borderCostCount() const {
        size_t count = 0;
        for (const Level& level : levels) {
            count += level.firstCost.back();
        }
        return count;
    }
    /// Crossing ways as far out as the map goes in each of kMostLandmarks directions.
    std::vector<Vertex> landmarks() const;

    /// What follows from the ways, the edges and the cells of the junctions.
    /// Up to threads threads work it out.
    bool complete(std::span<const Way> allWays, std::span<const Point> points, VertexEdges edges, unsigned mostLevels,
                  unsigned threads);
};

bool TurnCells::Shape::complete(std::span<const Way> allWays, std::span<const Point> points, VertexEdges edges,
                                unsigned mostLevels, unsigned threads) {
    if (points.size() != cellOfJunction.size() || edges.firstOut.size() != allWays.size() + 1 ||
        edges.firstOut.front() != 0 || edges.firstOut.back() != edges.size() ||
        !std::is_sorted(edges.firstOut.begin(), edges.firstOut.end())) {
        return false;
    }
    junctions.assign(points.begin(), points.end());
    ways.assign(allWays);
    edgeCount = edges.size();
    firstOut = edges.firstOut;
    edgeTo = edges.to;
    static constexpr size_t kVerticesPerRun = size_t(1) << 16;
    std::atomic<bool> isSound = true;
    runOnThreads(threads, (ways.size() + kVerticesPerRun - 1) / kVerticesPerRun, [&](size_t run) {
        const size_t end = std::min(ways.size(), (run + 1) * kVerticesPerRun);
        for (size_t from = run * kVerticesPerRun; from < end && isSound; ++from) {
            for (uint32_t edge = firstOut[from]; edge < firstOut[from + 1]; ++edge) {
                if (edgeTo[edge] >= ways.size() || ways[from].to != ways[edgeTo[edge]].from) {
                    isSound = false;
                }
            }
        }
    });
    if (!isSound) {
        return false;
    }
    for (const Way& way : allWays) {
        if (way.from >= cellOfJunction.size() || way.to >= cellOfJunction.size()) {
            return false;
        }
    }
    const size_t lowestCells = size_t(1) << depth;
    if (std::any_of(cellOfJunction.begin(), cellOfJunction.end(),
                    [&](const Cell cell) { return cell >= lowestCells; })) {
        return false;
    }
    // A level of fewer cells than one cell of it holds of the level below would save searches little: its few,
    // large cells have the longest borders, whose costs take the most memory and time.
    size_t levelCount = 0;
    for (unsigned shift = 0; shift + cutsPerLevel <= depth && levelCount < mostLevels; shift += cutsPerLevel) {
        ++levelCount;
    }
    levels.assign(levelCount, Level{});
    // The members, and each level's ways in and out, each on a thread of its own.
    runOnThreads(threads, levelCount + 1, [&](size_t task) {
        if (task == levelCount) {
            members = ByCell::of(lowestCells, ways.size(),
                                 [&](Vertex vertex) { return std::optional<Cell>(cellOfJunction[ways[vertex].from]); });
            return;
        }
        Level& level = levels[task];
        const unsigned shift = static_cast<unsigned>(task) * cutsPerLevel;
        level.shift = shift;
        level.cellCount = size_t(1) << (depth - shift);
        const auto crossing = [&](Vertex vertex, bool isEntry) -> std::optional<Cell> {
            const Cell from = cellOfJunction[ways[vertex].from] >> shift;
            const Cell to = cellOfJunction[ways[vertex].to] >> shift;
            if (from == to) {
                return std::nullopt;
            }
            return isEntry ? to : from;
        };
        level.entries = ByCell::of(level.cellCount, ways.size(), [&](Vertex vertex) { return crossing(vertex, true); });
        level.exits = ByCell::of(level.cellCount, ways.size(), [&](Vertex vertex) { return crossing(vertex, false); });
        level.exitFrom.reserve(level.exits.items.size());
        level.exitInto.reserve(level.exits.items.size());
        for (const Vertex vertex : level.exits.items) {
            level.exitFrom.push_back(junctions[ways[vertex].from]);
            level.exitInto.push_back(cellOfJunction[ways[vertex].to]);
        }
        level.firstCost.assign(level.cellCount + 1, 0);
        for (Cell cell = 0; cell < level.cellCount; ++cell) {
            level.firstCost[cell + 1] =
                level.firstCost[cell] + uint64_t(level.entries.of(cell).size()) * level.exits.of(cell).size();
        }
    });
    // Once the lowest level's ways in are known.
    runOnThreads(threads, levelCount, [&](size_t task) {
        Level& level = levels[task];
        level.crossingOfExit.reserve(level.exits.items.size());
        for (const Vertex vertex : level.exits.items) {
            // A way out of a cell of any level crosses from one cell of the lowest level to another.
            level.crossingOfExit.push_back(*crossingOf(vertex));
        }
    });
    return true;
}

std::vector<Vertex> TurnCells::Shape::landmarks() const {
    static constexpr size_t kDirections = kMostLandmarks;
    std::vector<Vertex> chosen;
    if (levels.empty()) {
        return chosen;
    }
    for (size_t direction = 0; direction < kDirections; ++direction) {
        const double angle = 2 * std::numbers::pi * double(direction) / kDirections;
        const double east = std::cos(angle);
        const double north = std::sin(angle);
        std::optional<Vertex> farthest;
        double farthestAlong = -kUnreached;
        for (const Vertex vertex : levels.front().entries.items) {
            const Point& point = junctions[ways[vertex].from];
            const double along = point.x * east + point.y * north;
            if (along > farthestAlong) {
                farthestAlong = along;
                farthest = vertex;
            }
        }
        if (farthest && std::find(chosen.begin(), chosen.end(), *farthest) == chosen.end()) {
            chosen.push_back(*farthest);
        }
    }
    return chosen;
}

/// The cheapest costs from each way into a cell to each way out of it, by level and cell, and the edges' own.
class TurnCells::Metric {
public:
    Metric() = default;
    /// A copy's costs would still lie in this one's arrays.
    Metric(const Metric&) = delete;
    Metric& operator=(const Metric&) = delete;

    /// As floats, which take half the memory of the exact, each rounded down so that no way across a cell costs less
    /// than its float; each level's are summed from those below, so a cost of a level is less than the exact by no
    /// more than a rounding for it and for each level below. They lie in `madeCosts` when they were worked out or
    /// copied here, or in kept bytes that `keptCosts` holds, read where they lie: of those, only the pages that
    /// searches touch are in memory.
    std::vector<std::span<const float>> costs;
    std::vector<std::vector<float>> madeCosts;
    std::shared_ptr<const void> keptCosts;
    /// Of the costs of the graph's own edges that the metric was made of.
    uint64_t edgeCostsDigest = 0;
    /// What no way costs less than for each unit of the straight distance that it covers, so that this times the
    /// distance to a goal is never more than what is left to pay.
    double leastCostPerDistance = 0;
    /// Ways from which the cheapest cost to every crossing way is kept: since no way from a landmark to a goal costs
    /// less than the cheapest to the goal, what is left from a crossing way to the goal is no less than the landmark's
    /// cost to the goal less its cost to the way.
    std::vector<Vertex> landmarks;
    /// For each crossing way in the order of crossingOf(), a cost from each landmark, to the nearest float; infinity
    /// where the landmark does not lead to the way.
    std::vector<float> fromLandmarks;

    /// Bounds that allow for the rounding to a float, for sums taken in another order, and for the rounding of the
    /// cells' costs that a search adds up instead of the exact.
    static double below(float cost) { return double(cost) * (1 - kFloatMargin); }
    static double above(float cost) { return double(cost) * (1 + kFloatMargin); }
    /// The greatest float that is no more than the cost.
    static float floatBelow(double cost) {
        const auto rounded = static_cast<float>(cost);
        return double(rounded) > cost ? std::nextafter(rounded, -std::numeric_limits<float>::infinity()) : rounded;
    }

    void findLandmarkCosts(const Shape& shape, std::span<const double> edgeCosts, unsigned threads,
                           const std::stop_token& stop) {
        landmarks = shape.landmarks();
        fromLandmarks.assign(shape.crossingCount() * landmarks.size(), 0);
        // Each search holds a float for every vertex of the map, the largest arrays of all that the metric is made
        // with. The cells' costs, made after them, are floats too: no more searches run at once than those costs would
        // fill, so that the metric's peak is the memory that it keeps. Each thread keeps its array for all the
        // landmarks it takes.
        std::atomic<size_t> next{0};
        const auto work = [&] {
            PageArray<float> costOf(shape.vertexCount());
            for (size_t landmark = next++; landmark < landmarks.size() && !stop.stop_requested(); landmark = next++) {
                floatCostsFrom({shape.firstOut, shape.edgeTo}, edgeCosts, landmarks[landmark],
                               {costOf.begin(), costOf.end()});
                const std::span<const Vertex> crossing = shape.levels.front().entries.items;
                for (size_t place = 0; place < crossing.size(); ++place) {
                    fromLandmarks[place * landmarks.size() + landmark] = costOf[crossing[place]];
                }
            }
        };
        const size_t searches =
            std::min({size_t(std::max(threads, 1U)), landmarks.size(),
                      std::max<size_t>(shape.borderCostCount() / std::max<size_t>(shape.vertexCount(), 1), 1)});
        std::vector<std::jthread> others;
        for (size_t other = 1; other < searches; ++other) {
            others.emplace_back(work);
        }
        work();
    }

private:
    /// A landmark's cost, rounded to the nearest float, is off by half a float's step, and a cost across the cells,
    /// rounded down at each of at most kMostCuts levels and one more, short of the exact by a whole step for each:
    /// this covers both, with room for the sums.
    static constexpr double kFloatMargin = 1.0 / (1 << 18);
    static_assert((kMostCuts + 1.5) * kFloatStep < kFloatMargin);

public:
    void findLeastCostPerDistance(const Shape& shape, std::span<const double> edgeCosts) {
        setLeastCostPerDistance(leastCostPerDistanceOf(shape, 0, static_cast<Vertex>(shape.vertexCount()), edgeCosts));
    }
    /// The least cost per distance of the edges from the vertices first to end, whose costs begin with the first's.
    static double leastCostPerDistanceOf(const Shape& shape, Vertex first, Vertex end,
                                         std::span<const double> edgeCosts) {
        double least = kUnreached;
        const uint32_t firstEdge = shape.firstOut[first];
        for (Vertex vertex = first; vertex < end; ++vertex) {
            const double distance = shape.distance(shape.ways[vertex].from, shape.ways[vertex].to);
            for (uint32_t edge = shape.firstOut[vertex]; edge < shape.firstOut[vertex + 1]; ++edge) {
                if (distance > 0 && edgeCosts[edge - firstEdge] < kUnreached) {
                    least = std::min(least, edgeCosts[edge - firstEdge] / distance);
                }
            }
        }
        return least;
    }
    void setLeastCostPerDistance(double least) {
        // A little less, so that a cost rounded in its last place, or a sum of the cells' rounded costs, stays above
        // it.
        static constexpr double kMargin = 1 - kFloatMargin;
        leastCostPerDistance = least < kUnreached && least > 0 ? least * kMargin : 0;
    }
};

namespace {

/// A level with at least this many cells for each thread works a cell on each thread; one with fewer shares the ways in
/// of each cell among the threads, a run of this many at a time.
constexpr size_t kCellsPerWorker = 8;
constexpr size_t kEntriesPerRun = 4;

/// Edge costs are digested a run of this many at a time, each run going on from the digest of those before, so that
/// costs made a run at a time never need to be all in memory at once to be checked.
constexpr size_t kDigestedCosts = size_t(1) << 20;

/// The digest of all the edge costs, in runs of kDigestedCosts.
uint64_t edgeCostsDigestOf(std::span<const double> edgeCosts, uint64_t digest = kFirstDigest) {
    for (size_t first = 0; first < edgeCosts.size(); first += kDigestedCosts) {
        digest = digestOf(edgeCosts.subspan(first, std::min(kDigestedCosts, edgeCosts.size() - first)), digest);
    }
    return digest;
}

} // namespace

namespace {

/// The graph inside one cell: at the lowest level the graph's own edges between the vertices that leave from its
/// junctions; above it, the tables of costs of the cells that it is made of. Its first nodes are the ways in.
class CellGraph {
public:
    void make(const TurnCells::Shape& shape, const TurnCells::Metric& metric, std::span<const double> edgeCosts,
              size_t level, Cell cell) {
        m_vertexOf.clear();
        m_first.assign(1, 0);
        m_to.clear();
        m_cost.clear();
        m_rowOf.clear();
        m_partOf.clear();
        m_firstTarget.clear();
        m_targets.clear();
        m_partCosts = nullptr;
        const auto& entries = shape.levels[level].entries.of(cell);
        const auto& exits = shape.levels[level].exits.of(cell);
        m_exitNodes.assign(exits.size(), kNoNode);
        m_entryCount = entries.size();
        if (level == 0) {
            makeLowest(shape, edgeCosts, cell, entries, exits);
        } else {
            makeAbove(shape, metric, level, cell, entries, exits);
        }
        m_isExit.assign(m_vertexOf.size(), 0);
        for (const Node exit : m_exitNodes) {
            m_isExit[exit] = 1;
        }
    }

    /// What one search inside the cell found: the cost of each node from where it began. Each thread that searches
    /// the cell keeps its own.
    struct Reached {
        std::vector<double> costOf;
        std::vector<uint32_t> placeInQueue;
    };

    /// Costs from the node to every way out of the cell; those of other nodes may be left unfinished.
    void search(Node from, Reached& reached) const {
        std::vector<double>& costOf = reached.costOf;
        costOf.assign(m_vertexOf.size(), kUnreached);
        reached.placeInQueue.assign(m_vertexOf.size(), Queue::kAbsent);
        Queue queue{PlaceOf{&reached.placeInQueue}};
        const auto relax = [&queue, &costOf](double next, Node to) {
            if (next < costOf[to]) {
                costOf[to] = next;
                queue.offer(to, next);
            }
        };
        costOf[from] = 0;
        queue.offer(from, 0);
        // Only the ways out are asked for, and they lead nowhere within the cell: once the last is taken from the
        // queue, nothing left in it could change what they cost.
        size_t exitsLeft = m_exitNodes.size();
        while (!queue.empty() && exitsLeft > 0) {
            const auto [cost, node] = queue.top();
            queue.pop();
            if (m_isExit[node] != 0) {
                --exitsLeft;
                continue;
            }
            if (m_partCosts == nullptr) {
                for (uint32_t edge = m_first[node]; edge < m_first[node + 1]; ++edge) {
                    relax(cost + m_cost[edge], m_to[edge]);
                }
            } else if (m_rowOf[node] != kNoRow) {
                // The row of the part's table: its costs are read where the metric keeps them.
                const float* costs = m_partCosts + m_rowOf[node];
                const uint32_t part = m_partOf[node];
                const Node* to = m_targets.data() + m_firstTarget[part];
                const uint32_t count = m_firstTarget[part + 1] - m_firstTarget[part];
                for (uint32_t exit = 0; exit < count; ++exit) {
                    relax(cost + costs[exit], to[exit]);
                }
            }
        }
    }

    size_t entryCount() const { return m_entryCount; }
    std::span<const Node> exitNodes() const { return m_exitNodes; }

private:
    struct PlaceOf {
        std::vector<uint32_t>* places;
        uint32_t& operator()(uint32_t node) const { return (*places)[node]; }
    };
    using Queue = CostHeap<PlaceOf>;
    static constexpr uint64_t kNoRow = std::numeric_limits<uint64_t>::max();

    void makeLowest(const TurnCells::Shape& shape, std::span<const double> edgeCosts, Cell cell,
                    std::span<const Vertex> entries, std::span<const Vertex> exits) {
        const std::span<const Vertex> members = shape.members.of(cell);
        m_vertexOf.assign(entries.begin(), entries.end());
        m_vertexOf.insert(m_vertexOf.end(), members.begin(), members.end());
        const auto nodeOf = [&](Vertex vertex) {
            return static_cast<Node>(m_entryCount + *shape.members.indexOf(cell, vertex));
        };
        for (size_t exit = 0; exit < exits.size(); ++exit) {
            m_exitNodes[exit] = nodeOf(exits[exit]);
        }
        for (Node node = 0; node < m_vertexOf.size(); ++node) {
            const Vertex vertex = m_vertexOf[node];
            // A way out leads from the cell: what follows it is another cell's.
            if (node < m_entryCount || shape.cellOfJunction[shape.ways[vertex].to] == cell) {
                uint32_t first = 0;
                const std::span<const Vertex> after = shape.edgesFrom(vertex, first);
                for (size_t index = 0; index < after.size(); ++index) {
                    m_to.push_back(nodeOf(after[index]));
                    m_cost.push_back(edgeCosts[first + index]);
                }
            }
            m_first.push_back(static_cast<uint32_t>(m_to.size()));
        }
    }

    void makeAbove(const TurnCells::Shape& shape, const TurnCells::Metric& metric, size_t level, Cell cell,
                   std::span<const Vertex> entries, std::span<const Vertex> exits) {
        const TurnCells::Shape::Level& below = shape.levels[level - 1];
        const Cell firstPart = cell << (shape.levels[level].shift - below.shift);
        const Cell endPart = (cell + 1) << (shape.levels[level].shift - below.shift);
        // The ways into the parts: those into the cell and those from one part to another.
        m_firstOfPart.clear();
        m_vertexOf.clear();
        for (Cell part = firstPart; part < endPart; ++part) {
            m_firstOfPart.push_back(static_cast<Node>(m_vertexOf.size()));
            const std::span<const Vertex> into = below.entries.of(part);
            m_vertexOf.insert(m_vertexOf.end(), into.begin(), into.end());
        }
        const Node exitsFrom = static_cast<Node>(m_vertexOf.size());
        m_vertexOf.insert(m_vertexOf.end(), exits.begin(), exits.end());
        const auto entryNode = [&](Vertex vertex) {
            const Cell part = shape.cellOf(shape.ways[vertex].to, level - 1);
            return m_firstOfPart[part - firstPart] + *below.entries.indexOf(part, vertex);
        };
        // The cell's ways in come first, as every search begins at one of them.
        m_order.assign(m_vertexOf.size(), kNoNode);
        std::vector<Node> placed;
        placed.reserve(m_vertexOf.size());
        for (const Vertex entry : entries) {
            m_order[entryNode(entry)] = static_cast<Node>(placed.size());
            placed.push_back(entryNode(entry));
        }
        for (Node node = 0; node < m_vertexOf.size(); ++node) {
            if (m_order[node] == kNoNode) {
                m_order[node] = static_cast<Node>(placed.size());
                placed.push_back(node);
            }
        }
        const auto nodeOfExit = [&](Vertex vertex) -> Node {
            if (shape.cellOf(shape.ways[vertex].to, level) == cell) {
                return m_order[entryNode(vertex)];
            }
            const auto exit = shape.levels[level].exits.indexOf(cell, vertex);
            return m_order[exitsFrom + *exit];
        };
        for (size_t exit = 0; exit < exits.size(); ++exit) {
            m_exitNodes[exit] = m_order[exitsFrom + exit];
        }
        std::vector<Vertex> vertexOf(m_vertexOf.size());
        for (Node node = 0; node < m_vertexOf.size(); ++node) {
            vertexOf[m_order[node]] = m_vertexOf[node];
        }
        // The edges of a node are a row of its part's table, to the nodes of the part's ways out: the rows are read
        // where the metric keeps them, and each part's ways out are listed once, so that the largest cells, whose
        // rows are the longest, take no copy of them.
        m_firstTarget.push_back(0);
        for (Cell part = firstPart; part < endPart; ++part) {
            for (const Vertex exit : below.exits.of(part)) {
                m_targets.push_back(nodeOfExit(exit));
            }
            m_firstTarget.push_back(static_cast<uint32_t>(m_targets.size()));
        }
        m_partCosts = metric.costs[level - 1].data();
        m_rowOf.reserve(placed.size());
        m_partOf.reserve(placed.size());
        for (const Node node : placed) {
            if (node < exitsFrom) {
                const auto part = static_cast<uint32_t>(
                    std::upper_bound(m_firstOfPart.begin(), m_firstOfPart.end(), node) - m_firstOfPart.begin() - 1);
                const Cell partCell = firstPart + part;
                m_rowOf.push_back(below.firstCost[partCell] +
                                  uint64_t(node - m_firstOfPart[part]) * below.exits.of(partCell).size());
                m_partOf.push_back(part);
            } else {
                m_rowOf.push_back(kNoRow);
                m_partOf.push_back(0);
            }
        }
        m_vertexOf = std::move(vertexOf);
    }

    std::vector<Vertex> m_vertexOf;
    std::vector<uint32_t> m_first;
    std::vector<Node> m_to;
    std::vector<double> m_cost;
    std::vector<Node> m_exitNodes;
    /// By node, whether it is a way out of the cell.
    std::vector<uint8_t> m_isExit;
    size_t m_entryCount = 0;
    /// Above the lowest level: for each node, where its row of its part's table begins, or kNoRow for a way out of
    /// the cell; the part, among the cell's; and by part, the nodes that its ways out lead to.
    std::vector<uint64_t> m_rowOf;
    std::vector<uint32_t> m_partOf;
    std::vector<uint32_t> m_firstTarget;
    std::vector<Node> m_targets;
    const float* m_partCosts = nullptr;
    std::vector<Node> m_firstOfPart;
    std::vector<Node> m_order;
};

/// Labels of the vertices that one query has met, found by hashing: a query costs what it meets.
class MetLabels {
public:
    struct Label {
        double cost;
        Vertex vertex;
        uint32_t previous;
        /// The source or target that the search began at.
        uint32_t end;
        /// One more than the level whose cell led here; zero for an edge of the graph or a start.
        uint8_t through;
        uint32_t placeInQueue;
        /// The cell of the lowest level that the vertex leads into.
        Cell into;
        double leastLeft;
        /// The least of the costs offered that did not become the label's: how near a way to here that it is not
        /// reached by came. Those offered across a cell past the least at a way out are kept at the way out.
        double runnerUp;
    };
    static constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

    MetLabels() : m_slots(kFirstSlots, kNone) {}

    /// As new, keeping the memory.
    void clear() {
        labels.clear();
        m_slots.assign(kFirstSlots, kNone);
    }

    /// The label's index, and whether it is new.
    std::pair<uint32_t, bool> meet(Vertex vertex) {
        if (2 * (labels.size() + 1) > m_slots.size()) {
            grow();
        }
        size_t slot = slotOf(vertex);
        while (m_slots[slot] != kNone) {
            if (labels[m_slots[slot]].vertex == vertex) {
                return {m_slots[slot], false};
            }
            slot = (slot + 1) & (m_slots.size() - 1);
        }
        m_slots[slot] = static_cast<uint32_t>(labels.size());
        labels.push_back({kUnreached, vertex, kNone, 0, 0, kNone, 0, 0, kUnreached});
        return {m_slots[slot], true};
    }

    std::vector<Label> labels;

private:
    static constexpr size_t kFirstSlots = 1024;

    size_t slotOf(Vertex vertex) const { return (vertex * 0x9E3779B1U) & (m_slots.size() - 1); }
    void grow() {
        m_slots.assign(m_slots.size() * 2, kNone);
        for (uint32_t index = 0; index < labels.size(); ++index) {
            size_t slot = slotOf(labels[index].vertex);
            while (m_slots[slot] != kNone) {
                slot = (slot + 1) & (m_slots.size() - 1);
            }
            m_slots[slot] = index;
        }
    }

    std::vector<uint32_t> m_slots;
};

} // namespace

/// One search outwards from the sources: inside the cells of the lowest level that hold an end it goes along the
/// graph's own edges, and elsewhere across whole cells, the largest that hold no end.
class TurnCells::Query {
public:
    Query(const Shape& shape, const Metric& metric, const EdgeCost& edgeCost, std::span<const End> sources,
          std::span<const End> targets)
        : m_shape(shape), m_metric(metric), m_edgeCost(edgeCost), m_sources(sources), m_targets(targets) {
        start();
    }
    /// The way inside one cell of the level from one of its ways in to one of its ways out, across the cells of the
    /// level below, which the costs of the cell were found along: none that costs as much as within is looked for.
    Query(const Shape& shape, const Metric& metric, const EdgeCost& edgeCost, size_t level, std::span<const End> from,
          std::span<const End> to, double within)
        : m_shape(shape), m_metric(metric), m_edgeCost(edgeCost), m_sources(from), m_targets(to), m_insideLevel(level),
          m_insideCell(shape.cellOf(shape.ways[from.front().vertex].to, level)), m_within(within) {
        start();
    }

    ~Query() {
        if (m_insideLevel) {
            try {
                spareScratch().push_back(std::move(m_scratch));
            } catch (const std::bad_alloc&) {
                // Out of memory, perhaps what unwinds this query: its scratch is freed with it rather than kept.
            }
        } else {
            // Nothing stays in memory between routes.
            spareScratch().clear();
        }
    }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    /// The cells' costs are a little less than those of the ways across them, so a way found across cells is found
    /// again inside each, which gives its exact cost. It is the cheapest when every other way that the search met
    /// parted from it where it was offered more than the rounding could make up; else the search is run again with
    /// the exact costs found, for a way cheaper than the cheapest so far, until it finds none or one whose costs were
    /// exact already. No way costs less than the search takes it to, so the way given is the cheapest to the rounding
    /// of the graph's own sums.
    std::optional<Found> run() {
        std::optional<Found> cheapest;
        while (true) {
            const std::optional<Best> best = search(cheapest ? cheapest->cost : m_within);
            if (!best) {
                return cheapest;
            }
            const std::vector<uint32_t> chain = chainTo(best->label);
            const bool wasFoundBefore = unpackAcross(chain);
            Found found = foundAt(chain, best->target, exactCostOf(chain, best->target));
            if (!cheapest || found.cost < cheapest->cost) {
                cheapest = std::move(found);
            }
            if (wasFoundBefore || isClearOfOthers(chain, best->cost, cheapest->cost)) {
                return cheapest;
            }
        }
    }

private:
    struct Best {
        uint32_t label;
        size_t target;
        double cost;
    };

    /// The cheapest way that costs less than within by the cells' costs, those found inside the cells exact.
    std::optional<Best> search(double within) {
        m_met.clear();
        m_queue.clear();
        m_firstLabelOfExits.clear();
        m_labelOfExit.clear();
        m_offeredToExit.clear();
        m_nextOfferedToExit.clear();
        m_bestCost = within;
        m_runnerUpAtTarget = kUnreached;
        for (size_t index = 0; index < m_sources.size(); ++index) {
            reach(m_sources[index].vertex, m_sources[index].cost, MetLabels::kNone, static_cast<uint32_t>(index), 0);
        }
        double& bestCost = m_bestCost;
        uint32_t bestLabel = MetLabels::kNone;
        size_t bestTarget = 0;
        while (!m_queue.empty()) {
            const auto [key, index] = m_queue.top();
            m_queue.pop();
            if (key >= withRoom(bestCost)) {
                break;
            }
            const double cost = m_met.labels[index].cost;
            const Vertex vertex = m_met.labels[index].vertex;
            for (size_t target = 0; target < m_targets.size(); ++target) {
                if (m_targets[target].vertex != vertex) {
                    continue;
                }
                if (cost + m_targets[target].cost < bestCost) {
                    if (bestLabel != MetLabels::kNone) {
                        m_runnerUpAtTarget = std::min(m_runnerUpAtTarget, bestCost);
                    }
                    bestCost = cost + m_targets[target].cost;
                    bestLabel = index;
                    bestTarget = target;
                } else {
                    m_runnerUpAtTarget = std::min(m_runnerUpAtTarget, cost + m_targets[target].cost);
                }
            }
            expand(index, cost);
        }
        if (bestLabel == MetLabels::kNone) {
            return std::nullopt;
        }
        return Best{bestLabel, bestTarget, bestCost};
    }

    void start() {
        for (const End& source : m_sources) {
            m_endCells.push_back(m_shape.cellOfJunction[m_shape.ways[source.vertex].to]);
        }
        for (const End& target : m_targets) {
            m_endCells.push_back(m_shape.cellOfJunction[m_shape.ways[target.vertex].from]);
            m_targetJunctions.push_back(m_shape.ways[target.vertex].from);
        }
        // The ends of a trip that starts or ends at a junction are the several ways around it, in one or two cells.
        for (auto* list : {&m_endCells, &m_targetJunctions}) {
            std::sort(list->begin(), list->end());
            list->erase(std::unique(list->begin(), list->end()), list->end());
        }
        findLandmarkBounds();
    }

    /// For each landmark, no more than its cost to any target: its own to a crossing way, and otherwise the least
    /// through a way into the target's cell, the last of which a way from outside the cell takes before it keeps to
    /// the cell; nothing (minus infinity) for a landmark in the target's cell. The targets inside one cell share one
    /// search of it: the ends of a trip at a junction are the several ways that leave it.
    void findLandmarkBounds() {
        const size_t count = m_metric.landmarks.size();
        const std::vector<float>& costs = m_metric.fromLandmarks;
        if (count == 0 || costs.size() != m_shape.crossingCount() * count) {
            return;
        }
        m_landmarkBounds.assign(count, kUnreached);
        const auto lower = [&](size_t landmark, double bound) {
            m_landmarkBounds[landmark] = std::min(m_landmarkBounds[landmark], bound);
        };
        std::vector<std::pair<Cell, Vertex>> inCells;
        for (const End& target : m_targets) {
            if (const std::optional<uint32_t> crossing = m_shape.crossingOf(target.vertex)) {
                for (size_t landmark = 0; landmark < count; ++landmark) {
                    lower(landmark, Metric::below(costs[*crossing * count + landmark]));
                }
            } else {
                inCells.emplace_back(m_shape.cellOfJunction[m_shape.ways[target.vertex].from], target.vertex);
            }
        }
        std::sort(inCells.begin(), inCells.end());
        const ByCell& entries = m_shape.levels.front().entries;
        std::vector<Vertex> targets;
        for (auto group = inCells.begin(); group != inCells.end();) {
            const Cell cell = group->first;
            targets.clear();
            for (; group != inCells.end() && group->first == cell; ++group) {
                targets.push_back(group->second);
            }
            std::vector<double> inside;
            for (size_t landmark = 0; landmark < count; ++landmark) {
                if (m_shape.cellOfJunction[m_shape.ways[m_metric.landmarks[landmark]].from] == cell) {
                    lower(landmark, -kUnreached);
                    continue;
                }
                if (inside.empty()) {
                    inside = costsInsideTo(cell, targets);
                }
                double bound = kUnreached;
                for (uint32_t place = entries.first[cell]; place < entries.first[cell + 1]; ++place) {
                    bound = std::min(bound, Metric::below(costs[place * count + landmark]) +
                                                inside[place - entries.first[cell]]);
                }
                lower(landmark, bound);
            }
        }
    }

    /// The cheapest costs from each way into the cell of the lowest level to the nearest of the targets inside it,
    /// by ways inside the cell, found by a search backwards from the targets over the edges that leave from the
    /// cell's junctions.
    std::vector<double> costsInsideTo(Cell cell, std::span<const Vertex> targets) const {
        const std::span<const Vertex> entries = m_shape.levels.front().entries.of(cell);
        const std::span<const Vertex> members = m_shape.members.of(cell);
        const auto nodeOf = [&](Vertex vertex) {
            return static_cast<Node>(entries.size() + *m_shape.members.indexOf(cell, vertex));
        };
        const auto vertexOf = [&](Node node) {
            return node < entries.size() ? entries[node] : members[node - entries.size()];
        };
        const size_t nodeCount = entries.size() + members.size();
        // The edges inside the cell, each looked at once, then backwards by the node that they lead to.
        struct Edge {
            Node from;
            Node to;
            double cost;
        };
        std::vector<Edge> edges;
        std::vector<uint32_t> first(nodeCount + 1, 0);
        for (Node node = 0; node < nodeCount; ++node) {
            const Vertex vertex = vertexOf(node);
            if (m_shape.cellOfJunction[m_shape.ways[vertex].to] != cell) {
                continue;
            }
            uint32_t firstEdge = 0;
            const std::span<const Vertex> after = m_shape.edgesFrom(vertex, firstEdge);
            for (size_t place = 0; place < after.size(); ++place) {
                const Node to = nodeOf(after[place]);
                edges.push_back({node, to, m_edgeCost(vertex, static_cast<uint32_t>(place))});
                ++first[to + 1];
            }
        }
        std::partial_sum(first.begin(), first.end(), first.begin());
        std::vector<std::pair<Node, double>> from(edges.size());
        std::vector<uint32_t> next(first.begin(), first.end() - 1);
        for (const Edge& edge : edges) {
            from[next[edge.to]++] = {edge.from, edge.cost};
        }
        std::vector<double> costOf(nodeCount, kUnreached);
        using Item = std::pair<double, Node>;
        std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
        for (const Vertex target : targets) {
            costOf[nodeOf(target)] = 0;
            queue.emplace(0, nodeOf(target));
        }
        while (!queue.empty()) {
            const auto [cost, node] = queue.top();
            queue.pop();
            if (cost > costOf[node]) {
                continue;
            }
            for (uint32_t edge = first[node]; edge < first[node + 1]; ++edge) {
                const auto [before, edgeCost] = from[edge];
                if (cost + edgeCost < costOf[before]) {
                    costOf[before] = cost + edgeCost;
                    queue.emplace(costOf[before], before);
                }
            }
        }
        costOf.resize(entries.size());
        return costOf;
    }

    /// The highest level whose cell around this cell of the lowest level, where a vertex leads, holds no end of the
    /// trip; none when the lowest does.
    std::optional<size_t> levelOf(Cell cell) const {
        if (m_insideLevel) {
            return *m_insideLevel == 0 ? std::nullopt : std::optional<size_t>(*m_insideLevel - 1);
        }
        std::optional<size_t> highest;
        for (size_t level = 0; level < m_shape.levels.size(); ++level) {
            const unsigned shift = m_shape.levels[level].shift;
            for (const Cell end : m_endCells) {
                if ((end >> shift) == (cell >> shift)) {
                    return highest;
                }
            }
            highest = level;
        }
        return highest;
    }

    void expand(uint32_t index, double cost) {
        const Vertex vertex = m_met.labels[index].vertex;
        const uint32_t source = m_met.labels[index].end;
        const Cell into = m_met.labels[index].into;
        if (m_insideLevel && (into >> m_shape.levels[*m_insideLevel].shift) != m_insideCell) {
            // A way out of the cell: what follows is another cell's.
            return;
        }
        const std::optional<size_t> level = levelOf(into);
        if (level) {
            const Shape::Level& cells = m_shape.levels[*level];
            const Cell cell = into >> cells.shift;
            if (const std::optional<uint32_t> entry = cells.entries.indexOf(cell, vertex)) {
                const size_t exitCount = cells.exits.of(cell).size();
                const uint64_t rowPlace = cells.firstCost[cell] + uint64_t(*entry) * exitCount;
                const float* row = m_metric.costs[*level].data() + rowPlace;
                if (m_unpackedRows.contains(keyOf(*level, rowPlace))) {
                    m_exactRow.assign(row, row + exitCount);
                    for (size_t exit = 0; exit < exitCount; ++exit) {
                        if (const auto found = m_unpacked.find(keyOf(*level, rowPlace + exit));
                            found != m_unpacked.end()) {
                            m_exactRow[exit] = found->second.cost;
                        }
                    }
                    offerAcross(index, cost, *level, cell, m_exactRow.data());
                } else {
                    offerAcross(index, cost, *level, cell, row);
                }
                return;
            }
        }
        uint32_t first = 0;
        const std::span<const Vertex> after = m_shape.edgesFrom(vertex, first);
        for (size_t edge = 0; edge < after.size(); ++edge) {
            reach(after[edge], cost + m_edgeCost(vertex, static_cast<uint32_t>(edge)), index, source, 0);
        }
    }

    /// Offers each way out of the cell of the level, at the label's cost and the row's cost to it.
    template <typename CostAcross>
    void offerAcross(uint32_t index, double cost, size_t level, Cell cell, const CostAcross* row) {
        const Shape::Level& cells = m_shape.levels[level];
        const uint32_t source = m_met.labels[index].end;
        const std::span<const Vertex> exits = cells.exits.of(cell);
        const size_t first = firstOfExits(level, cell, exits.size());
        uint32_t* labelOfExit = m_labelOfExit.data() + first;
        double* offered = m_offeredToExit.data() + first;
        double* nextOffered = m_nextOfferedToExit.data() + first;
        // Nothing found here changes the best cost, which only a target taken from the queue lowers.
        const double best = withRoom(m_bestCost);
        for (size_t block = 0; block < exits.size(); block += kExitsAtOnce) {
            const size_t end = std::min(block + kExitsAtOnce, exits.size());
            // What was offered before is no less than the label's cost, and an offer that costs more than two before
            // it cannot be the label's runner-up: most ways out are left here, after a look at two arrays side by side,
            // a few at once.
            if (!isAnyCheaper(row + block, nextOffered + block, end - block, cost, best)) {
                continue;
            }
            for (size_t exit = block; exit < end; ++exit) {
                const double next = cost + row[exit];
                if (!(next < nextOffered[exit]) || !(next < best)) {
                    continue;
                }
                if (!(next < offered[exit])) {
                    // Not the label's: kept here for runnerUpOf(), which spares a look at the label elsewhere in
                    // memory for each.
                    nextOffered[exit] = next;
                    continue;
                }
                nextOffered[exit] = offered[exit];
                offered[exit] = next;
                if (labelOfExit[exit] == MetLabels::kNone) {
                    const size_t place = cells.exits.first[cell] + exit;
                    labelOfExit[exit] =
                        labelOf(exits[exit], cells.exitFrom[place], cells.exitInto[place], cells.crossingOfExit[place]);
                }
                improve(labelOfExit[exit], next, index, source, static_cast<uint8_t>(level + 1));
            }
        }
    }

    /// Whether the cost and any of the count costs across would be less than both what was offered to that way out
    /// before and the best. A whole block is looked at in a loop of fixed length, which the compiler turns into a few
    /// vector steps; the flags are gathered as integers rather than as bools, which it keeps in vector registers too.
    /// It only spares the closer look of the caller, which asks each way out the same again.
    template <typename CostAcross>
    static bool isAnyCheaper(const CostAcross* row, const double* nextOffered, size_t count, double cost, double best) {
        const auto isCheaper = [&](size_t exit) {
            return static_cast<unsigned>(cost + row[exit] < std::min(nextOffered[exit], best));
        };
        unsigned cheaper = 0;
        if (count == kExitsAtOnce) {
            for (size_t exit = 0; exit < kExitsAtOnce; ++exit) {
                cheaper |= isCheaper(exit);
            }
        } else {
            for (size_t exit = 0; exit < count; ++exit) {
                cheaper |= isCheaper(exit);
            }
        }
        return cheaper != 0;
    }

    void reach(Vertex vertex, double cost, uint32_t previous, uint32_t source, uint8_t through) {
        // Nothing that costs as much as the best way found so far can lead to a cheaper one, nor to one near enough
        // to it that the rounding of the cells' costs could hide which is cheaper.
        if (cost < withRoom(m_bestCost)) {
            const Way way = m_shape.ways[vertex];
            improve(labelOf(vertex, m_shape.junctions[way.from], m_shape.cellOfJunction[way.to],
                            m_landmarkBounds.empty() ? std::nullopt : m_shape.crossingOf(vertex)),
                    cost, previous, source, through);
        }
    }

    /// The vertex's label, made with where the vertex leads from, the cell that it leads into and, when it is a
    /// crossing way, its place among them.
    uint32_t labelOf(Vertex vertex, const Point& from, Cell into, std::optional<uint32_t> crossing) {
        const auto [index, isNew] = m_met.meet(vertex);
        if (isNew) {
            m_met.labels[index].into = into;
            m_met.labels[index].leastLeft = leastLeftFrom(from, crossing);
        }
        return index;
    }

    void improve(uint32_t index, double cost, uint32_t previous, uint32_t source, uint8_t through) {
        MetLabels::Label& label = m_met.labels[index];
        if (cost < label.cost) {
            label.runnerUp = std::min(label.runnerUp, label.cost);
            label.cost = cost;
            label.previous = previous;
            label.end = source;
            label.through = through;
            m_queue.offer(index, cost + label.leastLeft);
        } else {
            label.runnerUp = std::min(label.runnerUp, cost);
        }
    }

    static uint64_t exitsKeyOf(size_t level, Cell cell) { return (uint64_t(level) << 32) | cell; }
    /// Where the labels of a cell's ways out, once each is met, and the least cost offered to each across the cell
    /// begin: every way in to the cell leads to all of them.
    size_t firstOfExits(size_t level, Cell cell, size_t exitCount) {
        const auto [place, isNew] = m_firstLabelOfExits.try_emplace(exitsKeyOf(level, cell), m_labelOfExit.size());
        if (isNew) {
            m_labelOfExit.resize(m_labelOfExit.size() + exitCount, MetLabels::kNone);
            m_offeredToExit.resize(m_offeredToExit.size() + exitCount, kUnreached);
            m_nextOfferedToExit.resize(m_nextOfferedToExit.size() + exitCount, kUnreached);
        }
        return place->second;
    }

    /// No more than what any way from the vertex to a target costs: the straight distance at the least cost per
    /// distance that any way has, or for a crossing way what the landmarks' costs tell, whichever is more. The search
    /// goes first where this and the cost so far are least.
    double leastLeftFrom(const Point& from, std::optional<uint32_t> crossing) const {
        double least = kUnreached;
        for (const Junction target : m_targetJunctions) {
            least = std::min(least, Shape::distance(from, m_shape.junctions[target]));
        }
        least *= m_metric.leastCostPerDistance;
        if (!crossing || m_landmarkBounds.empty()) {
            return least;
        }
        const size_t count = m_landmarkBounds.size();
        const float* costs = m_metric.fromLandmarks.data() + size_t(*crossing) * count;
        for (size_t landmark = 0; landmark < count; ++landmark) {
            const double toTarget = m_landmarkBounds[landmark];
            if (costs[landmark] == std::numeric_limits<float>::infinity() || toTarget == -kUnreached) {
                continue;
            }
            // A way that a landmark leads to, whose targets it does not lead to, leads to none of them either.
            least = std::max(least, toTarget - Metric::above(costs[landmark]));
        }
        return least;
    }

    /// Where the metric keeps the cost of the way across a cell of the level from the way in to the way out: the
    /// row of the way in, and the way out's place in it.
    struct Across {
        uint64_t row;
        uint32_t exit;
        uint64_t place() const { return row + exit; }
    };
    Across placeAcross(size_t level, Vertex entry, Vertex exit) const {
        const Shape::Level& cells = m_shape.levels[level];
        const Cell cell = m_shape.cellOf(m_shape.ways[entry].to, level);
        // A label is reached across a cell only from one of its ways in to one of its ways out.
        const uint32_t in = *cells.entries.indexOf(cell, entry);
        const uint32_t out = *cells.exits.indexOf(cell, exit);
        return {cells.firstCost[cell] + uint64_t(in) * cells.exits.of(cell).size(), out};
    }
    /// A place of a level's costs, among those of every level.
    uint64_t keyOf(size_t level, uint64_t place) const { return place * m_shape.levels.size() + level; }

    std::vector<uint32_t> chainTo(uint32_t index) const {
        std::vector<uint32_t> chain;
        for (uint32_t at = index; at != MetLabels::kNone; at = m_met.labels[at].previous) {
            chain.push_back(at);
        }
        std::reverse(chain.begin(), chain.end());
        return chain;
    }

    /// Finds the ways across cells of the chain inside them, those not found before; whether there were none.
    bool unpackAcross(const std::vector<uint32_t>& chain) {
        // Each apart from the others; those of a long route, on a few threads.
        std::vector<std::tuple<size_t, size_t, Across>> acrossSteps;
        for (size_t step = 1; step < chain.size(); ++step) {
            const MetLabels::Label& label = m_met.labels[chain[step]];
            if (label.through != 0) {
                const size_t level = label.through - 1U;
                const Vertex entry = m_met.labels[chain[step - 1]].vertex;
                const Across across = placeAcross(level, entry, label.vertex);
                if (!m_unpacked.contains(keyOf(level, across.place()))) {
                    acrossSteps.emplace_back(step, level, across);
                }
            }
        }
        std::vector<Found> insides(acrossSteps.size());
        std::vector<std::exception_ptr> failures(acrossSteps.size());
        const auto findInside = [&](size_t across) {
            try {
                const size_t step = std::get<0>(acrossSteps[across]);
                insides[across] = wayAcross(m_met.labels[chain[step - 1]].vertex, m_met.labels[chain[step]]);
            } catch (...) {
                failures[across] = std::current_exception();
            }
        };
        const bool isApart = !m_insideLevel && acrossSteps.size() >= kLeastStepsApart;
        const LentThreads lent(isApart ? kUnpackingThreads - 1 : 0);
        runOnThreads(1 + lent.count(), acrossSteps.size(), findInside);
        for (const std::exception_ptr& failure : failures) {
            if (failure) {
                std::rethrow_exception(failure);
            }
        }
        for (size_t index = 0; index < acrossSteps.size(); ++index) {
            const auto& [step, level, across] = acrossSteps[index];
            m_unpackedRows.insert(keyOf(level, across.row));
            m_unpacked.emplace(keyOf(level, across.place()), std::move(insides[index]));
        }
        return acrossSteps.empty();
    }

    /// Whether no way but the chain's could cost less than cheapest, when the search took the chain to cost searched.
    /// Any other way to a target leaves the chain's for good at some label, and costs at least what the search took
    /// the chain to cost and what was offered there past the label's cost; and what the search left alone costs no
    /// less than the cost with room that it went up to.
    bool isClearOfOthers(const std::vector<uint32_t>& chain, double searched, double cheapest) const {
        if (!(cheapest <= withRoom(searched)) || !(m_runnerUpAtTarget > cheapest)) {
            return false;
        }
        // The search sums the costs along each way in its own order.
        static constexpr double kRoundingOfSums = 1e-12;
        const double least = cheapest - searched + cheapest * kRoundingOfSums;
        for (size_t step = 0; step < chain.size(); ++step) {
            if (!(runnerUpOf(chain, step) - m_met.labels[chain[step]].cost > least)) {
                return false;
            }
        }
        return true;
    }

    /// The least offered to the chain's label at the step that did not become its cost.
    double runnerUpOf(const std::vector<uint32_t>& chain, size_t step) const {
        const MetLabels::Label& label = m_met.labels[chain[step]];
        if (label.through == 0) {
            return label.runnerUp;
        }
        // The way out that the label was reached through keeps the next least offered there; at any other, the least
        // offered went to the label.
        const size_t level = label.through - 1U;
        const Vertex entry = m_met.labels[chain[step - 1]].vertex;
        const size_t first = m_firstLabelOfExits.at(exitsKeyOf(level, m_shape.cellOf(m_shape.ways[entry].to, level)));
        return std::min(label.runnerUp, m_nextOfferedToExit[first + placeAcross(level, entry, label.vertex).exit]);
    }

    /// A cost with room for the rounding of the cells' costs along any way: how much dearer than the cheapest
    /// found so far a way may be and still turn out cheaper once found inside the cells.
    static double withRoom(double cost) { return cost * (1 + kRoomForRounding); }

    /// What the chain costs along the graph's own edges, summed in the order in which a search sums it, once every
    /// way across a cell of it is found inside.
    double exactCostOf(const std::vector<uint32_t>& chain, size_t target) const {
        double cost = m_met.labels[chain.front()].cost;
        for (size_t step = 1; step < chain.size(); ++step) {
            const MetLabels::Label& label = m_met.labels[chain[step]];
            const Vertex before = m_met.labels[chain[step - 1]].vertex;
            if (label.through != 0) {
                const size_t level = label.through - 1U;
                cost += m_unpacked.at(keyOf(level, placeAcross(level, before, label.vertex).place())).cost;
                continue;
            }
            uint32_t first = 0;
            const std::span<const Vertex> after = m_shape.edgesFrom(before, first);
            double cheapestEdge = kUnreached;
            for (size_t edge = 0; edge < after.size(); ++edge) {
                if (after[edge] == label.vertex) {
                    cheapestEdge = std::min(cheapestEdge, m_edgeCost(before, static_cast<uint32_t>(edge)));
                }
            }
            cost += cheapestEdge;
        }
        return cost + m_targets[target].cost;
    }

    Found foundAt(const std::vector<uint32_t>& chain, size_t target, double cost) const {
        Found found;
        found.source = m_met.labels[chain.front()].end;
        found.target = target;
        found.cost = cost;
        found.vertices.push_back(m_met.labels[chain.front()].vertex);
        for (size_t step = 1; step < chain.size(); ++step) {
            const MetLabels::Label& label = m_met.labels[chain[step]];
            if (label.through == 0) {
                found.vertices.push_back(label.vertex);
            } else {
                const size_t level = label.through - 1U;
                const Vertex entry = m_met.labels[chain[step - 1]].vertex;
                const std::vector<Vertex>& inside =
                    m_unpacked.at(keyOf(level, placeAcross(level, entry, label.vertex).place())).vertices;
                found.vertices.insert(found.vertices.end(), inside.begin() + 1, inside.end());
            }
        }
        return found;
    }

    /// The cheapest way inside the cell that the label was reached across, from the way in to the label's own, and
    /// its cost.
    Found wayAcross(Vertex entry, const MetLabels::Label& label) const {
        const size_t level = label.through - 1U;
        const std::array<End, 1> from{{{entry, 0}}};
        const std::array<End, 1> to{{{label.vertex, 0}}};
        // The cell's own cost across, with room for its rounding and for sums taken in another order, keeps the
        // search inside to what can lead there.
        static constexpr double kLeeway = 1e-9;
        const double across = m_metric.costs[level][placeAcross(level, entry, label.vertex).place()];
        std::optional<Found> inside =
            Query(m_shape, m_metric, m_edgeCost, level, from, to, Metric::above(across) + kLeeway).run();
        if (!inside) {
            inside = Query(m_shape, m_metric, m_edgeCost, level, from, to, kUnreached).run();
        }
        return std::move(*inside);
    }

    /// More than the cells' costs can fall short of the exact, for every level, as a share of the cost.
    static constexpr double kRoomForRounding = 1.0 / (1 << 18);
    static_assert((kMostCuts + 1) * kFloatStep < kRoomForRounding * (1 - (kMostCuts + 1) * kFloatStep));
    /// Sixteen floats of a row, a cache line's worth, are compared in a few vector steps.
    static constexpr size_t kExitsAtOnce = 16;
    /// Fewer ways across cells are found again on the searching thread alone: each is a small search inside one
    /// cell, quicker than starting a thread for it.
    static constexpr size_t kLeastStepsApart = 4;
    /// The searching thread and as many as three lent ones, so that one long route leaves most of the cores to the
    /// routes asked beside it.
    static constexpr unsigned kUnpackingThreads = 4;

    const Shape& m_shape;
    const Metric& m_metric;
    const EdgeCost& m_edgeCost;
    std::span<const End> m_sources;
    std::span<const End> m_targets;
    std::vector<Cell> m_endCells;
    std::vector<Junction> m_targetJunctions;
    std::vector<double> m_landmarkBounds;
    std::optional<size_t> m_insideLevel;
    Cell m_insideCell = 0;
    /// What no way found may cost as much as.
    double m_within = kUnreached;
    double m_bestCost = kUnreached;
    /// The ways across cells found inside them, by keyOf() their place among the costs, and the rows that hold any.
    std::unordered_map<uint64_t, Found> m_unpacked;
    std::unordered_set<uint64_t> m_unpackedRows;
    /// The least cost at a target that was not the best's.
    double m_runnerUpAtTarget = kUnreached;

    struct PlaceOf {
        MetLabels* met;
        uint32_t& operator()(uint32_t index) const { return met->labels[index].placeInQueue; }
    };
    /// What a search works with, each part made anew by search(). A long route finds thousands of ways inside cells,
    /// each by a small query of its own: those on one thread take turns with the same memory.
    struct Scratch {
        MetLabels met;
        CostHeap<PlaceOf> queue{PlaceOf{&met}};
        std::vector<double> exactRow;
        std::unordered_map<uint64_t, size_t> firstLabelOfExits;
        std::vector<uint32_t> labelOfExit;
        std::vector<double> offeredToExit;
        std::vector<double> nextOfferedToExit;
    };
    /// Those that the queries inside cells on this thread have left, until the query of the route that they served
    /// ends. Queries nest, and each takes its own.
    static std::vector<std::unique_ptr<Scratch>>& spareScratch() {
        thread_local std::vector<std::unique_ptr<Scratch>> spare;
        return spare;
    }
    static std::unique_ptr<Scratch> takeScratch() {
        std::vector<std::unique_ptr<Scratch>>& spare = spareScratch();
        if (spare.empty()) {
            return std::make_unique<Scratch>();
        }
        std::unique_ptr<Scratch> taken = std::move(spare.back());
        spare.pop_back();
        return taken;
    }

    std::unique_ptr<Scratch> m_scratch = takeScratch();
    MetLabels& m_met = m_scratch->met;
    CostHeap<PlaceOf>& m_queue = m_scratch->queue;
    std::vector<double>& m_exactRow = m_scratch->exactRow;
    std::unordered_map<uint64_t, size_t>& m_firstLabelOfExits = m_scratch->firstLabelOfExits;
    std::vector<uint32_t>& m_labelOfExit = m_scratch->labelOfExit;
    /// The least, and the next least, offered to each.
    std::vector<double>& m_offeredToExit = m_scratch->offeredToExit;
    std::vector<double>& m_nextOfferedToExit = m_scratch->nextOfferedToExit;
};

TurnCells::TurnCells() = default;
TurnCells::~TurnCells() = default;
TurnCells::TurnCells(TurnCells&&) noexcept = default;
TurnCells& TurnCells::operator=(TurnCells&&) noexcept = default;

std::optional<TurnCells> TurnCells::make(std::span<const Way> ways, std::span<const Point> junctions, VertexEdges edges,
                                         const Layout& layout, unsigned threads, std::stop_token stop) {
    TurnCells cells;
    cells.m_shape = std::make_unique<Shape>();
    Shape& shape = *cells.m_shape;
    shape.cutsPerLevel = std::max(layout.cutsPerLevel, 1U);
    const double parts = double(junctions.size()) / double(std::max<size_t>(layout.junctionsPerCell, 1));
    shape.depth = parts > 1 ? std::min(kMostCuts, static_cast<unsigned>(std::ceil(std::log2(parts)))) : 0;
    {
        const JunctionNeighbours neighbours(junctions.size(), ways);
        std::optional<std::vector<Cell>> cellOf =
            Bisection(junctions, neighbours).cells(shape.depth, std::max(threads, 1U), stop);
        if (!cellOf) {
            return std::nullopt;
        }
        shape.cellOfJunction = std::move(*cellOf);
    }
    if (!shape.complete(ways, junctions, edges, layout.mostLevels, std::max(threads, 1U))) {
        return std::nullopt;
    }
    return cells;
}

void TurnCells::save(std::ostream& out) const {
    const Shape& shape = *m_shape;
    out.write(kMagic.data(), kMagic.size());
    write(out, kVersion);
    write(out, static_cast<uint64_t>(shape.vertexCount()));
    write(out, static_cast<uint64_t>(shape.edgeCount));
    write(out, static_cast<uint64_t>(shape.cellOfJunction.size()));
    write(out, static_cast<uint32_t>(shape.depth));
    write(out, static_cast<uint32_t>(shape.cutsPerLevel));
    write(out, static_cast<uint32_t>(shape.levels.size()));
    writeAll(out, shape.cellOfJunction);
    write(out, digestOfAll(std::as_const(shape.cellOfJunction)));
}

std::optional<TurnCells> TurnCells::load(std::istream& in, std::span<const Way> ways, std::span<const Point> junctions,
                                         VertexEdges edges) {
    std::array<char, kMagic.size()> magic{};
    uint32_t version = 0;
    uint64_t vertices = 0;
    uint64_t edgeCount = 0;
    uint64_t junctionCount = 0;
    uint32_t depth = 0;
    uint32_t cuts = 0;
    uint32_t levels = 0;
    if (!in.read(magic.data(), magic.size()) || magic != kMagic || !read(in, version) || version != kVersion ||
        !read(in, vertices) || !read(in, edgeCount) || !read(in, junctionCount) || !read(in, depth) ||
        !read(in, cuts) || !read(in, levels) || vertices != ways.size() || edgeCount != edges.size() ||
        junctionCount != junctions.size() || depth > kMostCuts || cuts == 0 || cuts > kMostCuts ||
        // Cutting stops at parts of one junction, so there are never many more cells than junctions.
        (uint64_t(1) << depth) > 2 * std::max<uint64_t>(junctionCount, 1)) {
        return std::nullopt;
    }
    TurnCells cells;
    cells.m_shape = std::make_unique<Shape>();
    Shape& shape = *cells.m_shape;
    shape.depth = depth;
    shape.cutsPerLevel = cuts;
    uint64_t digest = 0;
    if (!readAll(in, shape.cellOfJunction, junctionCount) || !read(in, digest) ||
        digest != digestOfAll(std::as_const(shape.cellOfJunction)) ||
        !shape.complete(ways, junctions, edges, levels, std::max(std::thread::hardware_concurrency(), 1U)) ||
        shape.levels.size() != levels) {
        return std::nullopt;
    }
    return cells;
}

size_t TurnCells::vertexCount() const {
    return m_shape->vertexCount();
}

size_t TurnCells::levelCount() const {
    return m_shape->levels.size();
}

size_t TurnCells::borderCostCount() const {
    return m_shape->borderCostCount();
}

std::shared_ptr<const TurnCells::Metric> TurnCells::customise(std::vector<double> edgeCosts, unsigned threads,
                                                              std::stop_token stop) const {
    const Shape& shape = *m_shape;
    auto metric = std::make_shared<Metric>();
    metric->edgeCostsDigest = edgeCostsDigestOf(edgeCosts);
    metric->findLeastCostPerDistance(shape, edgeCosts);
    metric->findLandmarkCosts(shape, edgeCosts, threads, stop);
    metric->madeCosts.resize(shape.levels.size());
    for (size_t level = 0; level < shape.levels.size(); ++level) {
        const Shape::Level& cells = shape.levels[level];
        metric->madeCosts[level].assign(cells.firstCost.back(), kUnreached);
        metric->costs.emplace_back(metric->madeCosts[level]);
        const unsigned workers = std::max(threads, 1U);
        const auto fill = [&](const CellGraph& graph, Cell cell, Node firstEntry, Node endEntry,
                              CellGraph::Reached& reached) {
            const size_t exitCount = cells.exits.of(cell).size();
            float* row = metric->madeCosts[level].data() + cells.firstCost[cell] + firstEntry * exitCount;
            for (Node entry = firstEntry; entry < endEntry && !stop.stop_requested(); ++entry, row += exitCount) {
                graph.search(entry, reached);
                for (size_t exit = 0; exit < exitCount; ++exit) {
                    row[exit] = Metric::floatBelow(reached.costOf[graph.exitNodes()[exit]]);
                }
            }
        };
        if (cells.cellCount >= kCellsPerWorker * workers) {
            runOnThreads(workers, cells.cellCount, [&](size_t cell) {
                CellGraph graph;
                graph.make(shape, *metric, edgeCosts, level, static_cast<Cell>(cell));
                CellGraph::Reached reached;
                fill(graph, static_cast<Cell>(cell), 0, static_cast<Node>(graph.entryCount()), reached);
            });
        } else {
            // So few cells would keep most threads waiting for the last of them, the largest of the map: each is
            // made once and its ways in are shared among the threads instead.
            for (Cell cell = 0; cell < cells.cellCount && !stop.stop_requested(); ++cell) {
                CellGraph graph;
                graph.make(shape, *metric, edgeCosts, level, cell);
                const size_t entries = graph.entryCount();
                const size_t runs = (entries + kEntriesPerRun - 1) / kEntriesPerRun;
                runOnThreads(workers, runs, [&](size_t run) {
                    CellGraph::Reached reached;
                    fill(graph, cell, static_cast<Node>(run * kEntriesPerRun),
                         static_cast<Node>(std::min(entries, (run + 1) * kEntriesPerRun)), reached);
                });
            }
        }
        if (stop.stop_requested()) {
            return nullptr;
        }
        if (level == 0) {
            // The levels above are made of the tables below them alone; the edges' costs, as large as a level's
            // tables, need not stay while the largest of those are made.
            std::vector<double>().swap(edgeCosts);
        }
    }
    return metric;
}

void TurnCells::save(std::ostream& out, const Metric& metric) const {
    out.write(kMetricMagic.data(), kMetricMagic.size());
    write(out, kMetricVersion);
    write(out, metric.edgeCostsDigest);
    uint64_t digest = kFirstDigest;
    for (const std::span<const float> costs : metric.costs) {
        write(out, static_cast<uint64_t>(costs.size()));
        // So that they can be read back where they lie.
        writeAlignment(out);
        writeAll(out, costs);
        digest = digestOf(costs, digest);
    }
    write(out, static_cast<uint64_t>(metric.landmarks.size()));
    writeAll(out, metric.landmarks);
    writeAll(out, metric.fromLandmarks);
    digest = digestOf(std::span(metric.fromLandmarks), digestOf(std::span(metric.landmarks), digest));
    write(out, digest);
}

std::shared_ptr<const TurnCells::Metric> TurnCells::loadMetric(std::istream& in,
                                                               const CostsOfVertices& edgeCosts) const {
    const Shape& shape = *m_shape;
    std::array<char, kMetricMagic.size()> magic{};
    uint32_t version = 0;
    uint64_t digest = 0;
    if (!in.read(magic.data(), magic.size()) || magic != kMetricMagic || !read(in, version) ||
        version != kMetricVersion || !read(in, digest)) {
        return nullptr;
    }
    // The costs are made a run of vertices at a time, a few runs at once, and digested in order; only the few not yet
    // digested are kept.
    static constexpr Vertex kVerticesARun = 1 << 16;
    static constexpr size_t kRunsAtOnce = 4;
    std::vector<double> costs;
    uint64_t costsDigest = kFirstDigest;
    size_t costCount = 0;
    double least = kUnreached;
    std::array<std::vector<double>, kRunsAtOnce> made;
    for (Vertex first = 0; first < shape.vertexCount();) {
        std::array<Vertex, kRunsAtOnce + 1> bounds{first};
        for (size_t run = 0; run < kRunsAtOnce; ++run) {
            bounds[run + 1] =
                static_cast<Vertex>(std::min<size_t>(size_t(bounds[run]) + kVerticesARun, shape.vertexCount()));
            made[run].clear();
        }
        runOnThreads(kRunsAtOnce, kRunsAtOnce, [&](size_t run) {
            if (bounds[run] < bounds[run + 1]) {
                edgeCosts(bounds[run], bounds[run + 1], made[run]);
            }
        });
        for (size_t run = 0; run < kRunsAtOnce; ++run) {
            if (made[run].size() != shape.firstOut[bounds[run + 1]] - shape.firstOut[bounds[run]]) {
                return nullptr;
            }
            costCount += made[run].size();
            least = std::min(least, Metric::leastCostPerDistanceOf(shape, bounds[run], bounds[run + 1], made[run]));
            costs.insert(costs.end(), made[run].begin(), made[run].end());
            const size_t whole = costs.size() - costs.size() % kDigestedCosts;
            costsDigest = edgeCostsDigestOf(std::span(costs).first(whole), costsDigest);
            costs.erase(costs.begin(), costs.begin() + static_cast<std::ptrdiff_t>(whole));
        }
        first = bounds[kRunsAtOnce];
    }
    costsDigest = edgeCostsDigestOf(costs, costsDigest);
    if (costCount != shape.edgeCount || digest != costsDigest) {
        return nullptr;
    }
    auto metric = std::make_shared<Metric>();
    metric->edgeCostsDigest = digest;
    digest = kFirstDigest;
    for (const Shape::Level& level : shape.levels) {
        uint64_t count = 0;
        if (!read(in, count) || count != level.firstCost.back() || !readAlignment(in)) {
            return nullptr;
        }
        std::span<const float> costs;
        if (readInPlace(in, count, costs, metric->keptCosts)) {
            digest = digestOf(costs, digest);
            // Read through for the digest: only what searches touch need stay.
            letGoInPlace(in, costs);
        } else if (readAll(in, metric->madeCosts.emplace_back(), count)) {
            costs = metric->madeCosts.back();
            digest = digestOf(costs, digest);
        } else {
            return nullptr;
        }
        metric->costs.push_back(costs);
    }
    uint64_t landmarks = 0;
    if (!read(in, landmarks) || landmarks > kMostLandmarks || !readAll(in, metric->landmarks, landmarks) ||
        std::any_of(metric->landmarks.begin(), metric->landmarks.end(),
                    [&](const Vertex vertex) { return vertex >= shape.vertexCount(); }) ||
        !readAll(in, metric->fromLandmarks, landmarks * shape.crossingCount())) {
        return nullptr;
    }
    digest = digestOf(std::span(std::as_const(metric->fromLandmarks)),
                      digestOf(std::span(std::as_const(metric->landmarks)), digest));
    uint64_t written = 0;
    if (!read(in, written) || written != digest) {
        return nullptr;
    }
    metric->setLeastCostPerDistance(least);
    return metric;
}

std::optional<TurnCells::Found> TurnCells::cheapest(const Metric& metric, const EdgeCost& edgeCost,
                                                    std::span<const End> sources, std::span<const End> targets) const {
    return Query(*m_shape, metric, edgeCost, sources, targets).run();
}

} // namespace Services
