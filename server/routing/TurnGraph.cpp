#include "server/routing/TurnGraph.h"

#include "server/routing/BannedTurns.h"
#include "server/routing/Maneuver.h"
#include "server/routing/StoredBytes.h"
#include "server/routing/TurnCells.h"
#include "server/routing/TurnHierarchy.h"
#include "server/routing/ZeroedArray.h"

#define BOOST_ALLOW_DEPRECATED_HEADERS
#include <boost/graph/breadth_first_search.hpp>
#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <boost/graph/detail/d_ary_heap.hpp>
#include <boost/graph/strong_components.hpp>
#include <boost/property_map/function_property_map.hpp>
#include <boost/range/iterator_range_core.hpp>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <future>
#include <istream>
#include <limits>
#include <map>
#include <mutex>
#include <numeric>
#include <set>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace Services {
namespace {

/// A vertex of the graph: the start of an arc. States below the number of arcs are those arcs. The others are copies
/// of arcs, reached along the beginning of a banned sequence, which lack the turn that would complete it.
using State = uint32_t;

/// A turn keeps only the kind of its time: turns take few times, each of which is kept once, by the graph.
struct Turn {
    uint8_t kind = 0;
};
/// Seconds by kind of turn.
using TurnTimes = std::vector<float>;
constexpr size_t kMostTurnTimes = size_t{std::numeric_limits<uint8_t>::max()} + 1;

using Graph =
    boost::compressed_sparse_row_graph<boost::directedS, boost::no_property, Turn, boost::no_property, State, uint32_t>;

constexpr double kUnreached = std::numeric_limits<double>::infinity();

/// The two carriageways of a divided road and the one road that they become.
constexpr size_t kRoadsWhereADivideEnds = 3;

/// The arc of each state. The arcs are the first states, each its own, so that only the copies' arcs are kept.
class StateArcs {
public:
    StateArcs() = default;
    StateArcs(size_t arcs, std::vector<Arc> ofCopies) : m_arcs(arcs), m_ofCopies(std::move(ofCopies)) {}

    Arc operator[](State state) const { return state < m_arcs ? state : m_ofCopies[state - m_arcs]; }
    size_t size() const { return m_arcs + m_ofCopies.size(); }
    /// By state, from the first copy on.
    const std::vector<Arc>& ofCopies() const { return m_ofCopies; }

private:
    size_t m_arcs = 0;
    std::vector<Arc> m_ofCopies;
};

template <typename Value>
auto byState(std::vector<Value>& values) {
    return boost::make_iterator_property_map(values.begin(), boost::typed_identity_property_map<State>());
}

/// The turns of each state, in the order of the states, as the graph keeps them: they are listed where they stay,
/// state after state, so that no list of pairs is sorted into place.
class TurnLister {
public:
    TurnLister(const RoadNetwork& network, Mode mode)
        : arcOfState(network.arcCount()), m_network(network), m_mode(mode) {
        std::iota(arcOfState.begin(), arcOfState.end(), 0);
        if (mode == Mode::Driving) {
            m_banned = bannedSequences(network);
        }
        for (const ArcSequence& banned : m_banned) {
            for (auto end = banned.begin() + 2; end != banned.end(); ++end) {
                if (m_copies.emplace(ArcSequence(banned.begin(), end), arcOfState.size()).second) {
                    arcOfState.push_back(*(end - 1));
                }
            }
        }
        std::vector<const ArcSequence*> historyOfCopy(arcOfState.size() - network.arcCount());
        for (const auto& copy : m_copies) {
            historyOfCopy[copy.second - network.arcCount()] = &copy.first;
        }
        // Room for every turn that may be allowed, so that the lists never grow by copying themselves.
        size_t mostTurns = 0;
        for (const Arc arc : arcOfState) {
            mostTurns += std::max<size_t>(1, network.arcsAfter(arc).size());
        }
        targets.reserve(mostTurns);
        turns.reserve(mostTurns);
        rowStart.reserve(arcOfState.size() + 1);
        rowStart.push_back(0);
        for (Arc arc = 0; arc < network.arcCount(); ++arc) {
            listTurns({arc});
            rowStart.push_back(static_cast<uint32_t>(targets.size()));
        }
        for (State copy = network.arcCount(); copy < arcOfState.size(); ++copy) {
            listTurns(*historyOfCopy[copy - network.arcCount()]);
            rowStart.push_back(static_cast<uint32_t>(targets.size()));
        }
    }

    std::vector<Arc> arcOfState;
    /// By state, and one more: where the turns of each state begin.
    std::vector<uint32_t> rowStart;
    std::vector<State> targets;
    std::vector<Turn> turns;
    TurnTimes times;

private:
    void listTurns(const ArcSequence& history) {
        const Arc arc = history.back();
        if (!m_network.allows(arc, m_mode)) {
            return;
        }
        const size_t before = targets.size();
        m_turningBack.assign(1, RoadNetwork::reverseOf(arc));
        if (m_mode == Mode::Walking || !m_network.map().carBarriers.contains(m_network.endOf(arc))) {
            for (const Arc next : m_network.arcsAfter(arc)) {
                if (next == m_turningBack.front()) {
                    continue;
                }
                if (crossesTheDivide(arc, next)) {
                    m_turningBack.push_back(next);
                } else {
                    addTurn(history, next);
                }
            }
        }
        if (targets.size() == before) {
            for (const Arc next : m_turningBack) {
                addTurn(history, next);
            }
        }
    }

    /// Where a divided road ends in a road of two ways and nothing else meets them, going from one carriageway onto
    /// the other turns back, as much as turning on the road itself would.
    bool crossesTheDivide(Arc arc, Arc next) const {
        if (m_mode == Mode::Walking || !m_network.roadOf(arc).isOneWay || !m_network.roadOf(next).isOneWay ||
            std::abs(m_network.turnAngle(arc, next)) <= Maneuver::kTurningBackDegrees) {
            return false;
        }
        size_t roads = 0;
        bool isTwoWayBeyond = false;
        for (const Arc other : m_network.arcsAfter(arc)) {
            if (m_network.traitsOf(other).roadClass == RoadClass::Path) {
                continue;
            }
            ++roads;
            isTwoWayBeyond |=
                m_network.allows(other, m_mode) && m_network.allows(RoadNetwork::reverseOf(other), m_mode);
        }
        return roads == kRoadsWhereADivideEnds && isTwoWayBeyond;
    }

    void addTurn(const ArcSequence& history, Arc next) {
        if (!m_network.allows(next, m_mode)) {
            return;
        }
        State nextState = next;
        ArcSequence recent{next};
        for (auto earlier = history.rbegin(); earlier != history.rend(); ++earlier) {
            recent.insert(recent.begin(), *earlier);
            if (m_banned.contains(recent)) {
                return;
            }
            if (const auto copy = m_copies.find(recent); copy != m_copies.end()) {
                nextState = copy->second;
            }
        }
        targets.push_back(nextState);
        turns.push_back({kindOf(static_cast<float>(Costs::turnSeconds(m_network, history.back(), next, m_mode)))});
    }

    uint8_t kindOf(float seconds) {
        const auto found = std::find(times.begin(), times.end(), seconds);
        if (found != times.end()) {
            return static_cast<uint8_t>(found - times.begin());
        }
        if (times.size() == kMostTurnTimes) {
            throw std::logic_error("turns take more different times than a turn can tell apart");
        }
        times.push_back(seconds);
        return static_cast<uint8_t>(times.size() - 1);
    }

    const RoadNetwork& m_network;
    Mode m_mode;
    std::set<ArcSequence> m_banned;
    std::map<ArcSequence, State> m_copies;
    /// Of the arc whose turns are being listed: the ways on that turn back, its own reverse first.
    std::vector<Arc> m_turningBack;
};

/// A graph over arrays laid out as it keeps them, which it takes without a copy. Its arrays are open to this use,
/// though not documented for it; a directed graph of this kind asks no more of them than that the starts be one more
/// than the states, rising from 0 to the number of turns, that every target be a state, and that there be a turn for
/// each target. It then holds no values for its states, which is sound while nothing asks it for them.
Graph graphOf(std::vector<uint32_t> rowStart, std::vector<State> targets, std::vector<Turn> turns) {
    Graph graph;
    graph.m_forward.m_rowstart = std::move(rowStart);
    graph.m_forward.m_column = std::move(targets);
    graph.m_forward.m_edge_properties = std::move(turns);
    return graph;
}

/// The states from which start can be reached, found against the direction of the turns.
std::vector<bool> statesLeadingTo(std::optional<State> start, const Graph& graph) {
    const State states = num_vertices(graph);
    std::vector<bool> reached(states);
    if (!start) {
        return reached;
    }
    const std::vector<uint32_t>& rowStart = graph.m_forward.m_rowstart;
    const std::vector<State>& targets = graph.m_forward.m_column;
    std::vector<uint32_t> firstSource(states + 1, 0);
    for (const State target : targets) {
        ++firstSource[target + 1];
    }
    std::partial_sum(firstSource.begin(), firstSource.end(), firstSource.begin());
    std::vector<State> sources(targets.size());
    {
        std::vector<uint32_t> next(firstSource.begin(), firstSource.end() - 1);
        for (State source = 0; source < states; ++source) {
            for (uint32_t turn = rowStart[source]; turn < rowStart[source + 1]; ++turn) {
                sources[next[targets[turn]]++] = source;
            }
        }
    }
    std::vector<State> queue{*start};
    reached[*start] = true;
    while (!queue.empty()) {
        const State state = queue.back();
        queue.pop_back();
        for (uint32_t place = firstSource[state]; place < firstSource[state + 1]; ++place) {
            if (!reached[sources[place]]) {
                reached[sources[place]] = true;
                queue.push_back(sources[place]);
            }
        }
    }
    return reached;
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELM_HAS_OWN_ALLOCATOR 1
#endif
#endif

/// Gives what was freed back to the system. Under the address sanitizer memory is its own, and the C library's heap,
/// which nothing there has begun, must not be begun by two threads at once, as trimming it would.
void giveBackFreedMemory() {
#ifndef VELM_HAS_OWN_ALLOCATOR
    malloc_trim(0);
#endif
}

/// The turns of a graph and what the search needs to know of them before it starts, as they are kept for a later
/// start on the same network.
struct TurnLists {
    Graph graph;
    TurnTimes times;
    StateArcs arcOfState;
    /// By state.
    std::vector<bool> leadsToCore;
    std::vector<bool> isReachedFromCore;
};

/// What tells one network from another: where each arc ends, and the mode of travel.
uint64_t fingerprintOf(const RoadNetwork& network, Mode mode) {
    uint64_t digest = StoredBytes::digestOf(std::span<const Mode>(&mode, 1));
    constexpr size_t kPiece = 1 << 16;
    // The ends of a run of pieces are found on each of a few threads at once, and digested a piece at a time in order.
    constexpr size_t kThreads = 8;
    constexpr size_t kPiecesAThread = 16;
    constexpr size_t kRun = kPiece * kPiecesAThread;
    std::array<std::vector<NodeId>, kThreads> ends;
    const auto findEnds = [&network, &ends](size_t thread, size_t first) {
        ends[thread].clear();
        for (size_t arc = first; arc < std::min(network.arcCount(), first + kRun); ++arc) {
            ends[thread].push_back(network.endOf(static_cast<Arc>(arc)));
        }
    };
    for (size_t first = 0; first < network.arcCount(); first += kRun * kThreads) {
        const size_t threads = std::min(kThreads, (network.arcCount() - first + kRun - 1) / kRun);
        std::vector<std::future<void>> later;
        for (size_t thread = 1; thread < threads; ++thread) {
            later.push_back(std::async(std::launch::async, findEnds, thread, first + thread * kRun));
        }
        findEnds(0, first);
        for (std::future<void>& thread : later) {
            thread.get();
        }
        for (size_t thread = 0; thread < threads; ++thread) {
            const std::span<const NodeId> found(ends[thread]);
            for (size_t piece = 0; piece < found.size(); piece += kPiece) {
                digest = StoredBytes::digestOf(found.subspan(piece, std::min(kPiece, found.size() - piece)), digest);
            }
        }
    }
    return digest;
}

std::vector<uint8_t> bytesOf(const std::vector<bool>& flags) {
    return {flags.begin(), flags.end()};
}

/// The network's fingerprint, and the numbers of arcs, states, turns and times of turns.
constexpr uint64_t kTurnListHead = sizeof(uint64_t) * 5;
/// Whether a state leads to the core, and whether it is reached from it: a byte each.
constexpr uint64_t kFlagBytesOfState = 2;

/// The bytes of kept turns after their number: the counts, the arrays and their digest.
uint64_t turnListLength(uint64_t arcs, uint64_t states, uint64_t turns, uint64_t times) {
    return kTurnListHead + times * sizeof(float) + (states - arcs) * sizeof(Arc) +
           states * (sizeof(uint32_t) + kFlagBytesOfState) + sizeof(uint32_t) + turns * (sizeof(State) + sizeof(Turn)) +
           sizeof(uint64_t);
}

/// Ahead of anything else that is kept of the graph, with the number of its bytes first, so that what follows can be
/// found without reading it.
void saveTurnLists(std::ostream& out, const RoadNetwork& network, Mode mode, const Graph& graph, const TurnTimes& times,
                   const StateArcs& arcOfState, const std::vector<bool>& leadsToCore,
                   const std::vector<bool>& isReachedFromCore) {
    using namespace StoredBytes;
    const std::vector<uint32_t>& rowStart = graph.m_forward.m_rowstart;
    const std::vector<State>& targets = graph.m_forward.m_column;
    const std::vector<Turn>& turns = graph.m_forward.m_edge_properties;
    const std::vector<uint8_t> leads = bytesOf(leadsToCore);
    const std::vector<uint8_t> reached = bytesOf(isReachedFromCore);
    const uint64_t states = arcOfState.size();
    const uint64_t turnCount = targets.size();
    const uint64_t length = turnListLength(network.arcCount(), states, turnCount, times.size());
    write(out, length);
    write(out, fingerprintOf(network, mode));
    write(out, uint64_t(network.arcCount()));
    write(out, states);
    write(out, turnCount);
    write(out, uint64_t(times.size()));
    writeAll(out, times);
    writeAll(out, arcOfState.ofCopies());
    writeAll(out, rowStart);
    writeAll(out, targets);
    writeAll(out, turns);
    writeAll(out, leads);
    writeAll(out, reached);
    write(out, digestOfAll(times, arcOfState.ofCopies(), rowStart, targets, turns, leads, reached));
}

/// Nothing when the bytes were kept for another network or mode, or are damaged; the stream is then left anywhere.
/// Otherwise it is left after them.
std::optional<TurnLists> loadTurnLists(std::istream& in, const RoadNetwork& network, Mode mode) {
    using namespace StoredBytes;
    uint64_t length = 0;
    uint64_t fingerprint = 0;
    uint64_t arcs = 0;
    uint64_t states = 0;
    uint64_t turnCount = 0;
    uint64_t timeCount = 0;
    if (!read(in, length) || !read(in, fingerprint) || !read(in, arcs) || !read(in, states) || !read(in, turnCount) ||
        !read(in, timeCount)) {
        return std::nullopt;
    }
    // The counts must fill the bytes that were written for them exactly, and fit the graph's numbers.
    if (arcs != network.arcCount() || states < arcs || states >= std::numeric_limits<State>::max() ||
        turnCount > std::numeric_limits<uint32_t>::max() || timeCount > kMostTurnTimes ||
        length != turnListLength(arcs, states, turnCount, timeCount) || fingerprint != fingerprintOf(network, mode)) {
        return std::nullopt;
    }
    TurnLists lists;
    std::vector<Arc> arcOfCopy;
    std::vector<uint32_t> rowStart;
    std::vector<State> targets;
    std::vector<Turn> turns;
    std::vector<uint8_t> leads;
    std::vector<uint8_t> reached;
    uint64_t digest = 0;
    if (!readAll(in, lists.times, timeCount) || !readAll(in, arcOfCopy, states - arcs) ||
        !readAll(in, rowStart, states + 1) || !readAll(in, targets, turnCount) || !readAll(in, turns, turnCount) ||
        !readAll(in, leads, states) || !readAll(in, reached, states) || !read(in, digest) ||
        digest != digestOfAll(lists.times, arcOfCopy, rowStart, targets, turns, leads, reached)) {
        return std::nullopt;
    }
    // Whole, so it was written from a sound graph; only a graph of this network is taken, whose copies are of its
    // arcs, and whose turns lead to states that there are.
    const auto isArc = [arcs](Arc arc) { return arc < arcs; };
    const auto isState = [states](State state) { return state < states; };
    const auto isOfKnownTime = [timeCount](Turn turn) { return turn.kind < timeCount; };
    if (!std::all_of(arcOfCopy.begin(), arcOfCopy.end(), isArc) || rowStart.front() != 0 ||
        rowStart.back() != turnCount || !std::is_sorted(rowStart.begin(), rowStart.end()) ||
        !std::all_of(targets.begin(), targets.end(), isState) ||
        !std::all_of(turns.begin(), turns.end(), isOfKnownTime)) {
        return std::nullopt;
    }
    lists.graph = graphOf(std::move(rowStart), std::move(targets), std::move(turns));
    lists.arcOfState = StateArcs(arcs, std::move(arcOfCopy));
    lists.leadsToCore.assign(leads.begin(), leads.end());
    lists.isReachedFromCore.assign(reached.begin(), reached.end());
    return lists;
}

/// Past the kept turns, to what follows them.
void skipTurnLists(std::istream& in) {
    uint64_t length = 0;
    if (StoredBytes::read(in, length)) {
        in.ignore(
            static_cast<std::streamsize>(std::min<uint64_t>(length, std::numeric_limits<std::streamsize>::max())));
    }
}

/// Nothing when no trip can come back to where it began, as on a map of one one-way street.
std::optional<State> stateInCore(const Graph& graph) {
    std::vector<State> componentOf(num_vertices(graph));
    std::vector<size_t> sizes(boost::strong_components(graph, byState(componentOf)));
    for (const State component : componentOf) {
        ++sizes[component];
    }
    const auto largest = std::max_element(sizes.begin(), sizes.end());
    if (*largest == 1) {
        return std::nullopt;
    }
    return std::find(componentOf.begin(), componentOf.end(), largest - sizes.begin()) - componentOf.begin();
}

std::vector<bool> statesReachedFrom(std::optional<State> start, const Graph& graph) {
    std::vector<boost::default_color_type> colours(num_vertices(graph), boost::white_color);
    if (start) {
        boost::breadth_first_visit(graph, *start, boost::color_map(byState(colours)));
    }
    std::vector<bool> reached;
    for (const boost::default_color_type colour : colours) {
        reached.push_back(colour != boost::white_color);
    }
    return reached;
}

std::vector<VertexEdge> edgesOf(const Graph& graph) {
    std::vector<VertexEdge> edges;
    edges.reserve(num_edges(graph));
    for (State state = 0; state < num_vertices(graph); ++state) {
        for (const auto turn : boost::make_iterator_range(out_edges(state, graph))) {
            edges.push_back({state, target(turn, graph)});
        }
    }
    return edges;
}

/// What one search knows of the states that it has met. Each state has room for where its label lies, but the memory
/// of those that no search met is never touched, and a search puts back only those that it met: a route costs what it
/// visits, however large the map. The labels themselves lie together in the order met, so that the pages that
/// searches touch, and that stay with the labels from one search to the next, hold four bytes a state, not seventeen;
/// the queue holds where they lie, and finds their costs among them.
class Labels {
public:
    enum class Colour : uint8_t { Unmet, Met, Queued, Done };
    /// Where the label of a met state lies.
    using Place = uint32_t;
    struct Label {
        double cost;
        /// Where it stands in the queue, which never holds more states than a graph has.
        uint32_t heapIndex;
        State previous;
        State state;
        Colour colour;
    };

    /// How the queue reads the costs of the labels.
    struct CostMap {
        using key_type = Place;
        using value_type = double;
        using reference = double;
        using category = boost::readable_property_map_tag;

        friend double get(const CostMap& map, Place place) { return map.labels->at(place).cost; }

        Labels* labels;
    };
    struct HeapIndexMap {
        using key_type = Place;
        using value_type = size_t;
        using reference = size_t;
        using category = boost::read_write_property_map_tag;

        friend size_t get(const HeapIndexMap& map, Place place) { return map.labels->at(place).heapIndex; }
        friend void put(const HeapIndexMap& map, Place place, size_t index) {
            map.labels->at(place).heapIndex = static_cast<uint32_t>(index);
        }

        Labels* labels;
    };

    /// None of them met.
    explicit Labels(size_t states) : m_positions(states) {}
    Labels(const Labels&) = delete;
    Labels& operator=(const Labels&) = delete;

    /// What was known of the state before; if it was unmet, it is met now, unreached.
    Colour meet(State state) {
        uint32_t& position = m_positions[state];
        if (position == 0) {
            m_met.push_back({kUnreached, 0, state, state, Colour::Met});
            position = static_cast<uint32_t>(m_met.size());
            return Colour::Unmet;
        }
        return m_met[position - 1].colour;
    }
    /// Of met states only, as are the others. A label stays where it is until another state is met.
    Place placeOf(State state) const { return m_positions[state] - 1; }
    Label& at(Place place) { return m_met[place]; }
    void setColour(State state, Colour colour) { labelOf(state).colour = colour; }
    double& cost(State state) { return labelOf(state).cost; }
    State& previous(State state) { return labelOf(state).previous; }
    CostMap costs() { return {this}; }
    HeapIndexMap heapIndexes() { return {this}; }

    /// Forgets every state met. What was met by a search over much of the map goes back to the system.
    void clear() {
        if (m_met.size() > kMostKeptStates) {
            m_positions.release();
        } else {
            for (const Label& label : m_met) {
                m_positions[label.state] = 0;
            }
        }
        m_met.clear();
        if (m_met.capacity() > kMostKeptStates) {
            m_met.shrink_to_fit();
        }
    }

private:
    static constexpr size_t kMostKeptStates = 1 << 16;

    Label& labelOf(State state) { return m_met[placeOf(state)]; }

    /// One more than where the state's label lies; zero while it is unmet.
    ZeroedArray<uint32_t> m_positions;
    PagedVector<Label> m_met;
};

/// Labels that searches of one graph take and give back, so that one after another they find the memory that they
/// need already touched, and there are only as many as there were searches at once.
class LabelPool {
public:
    explicit LabelPool(size_t states) : m_states(states) {}

    std::unique_ptr<Labels> take() {
        {
            const std::lock_guard lock(m_mutex);
            if (!m_free.empty()) {
                std::unique_ptr<Labels> labels = std::move(m_free.back());
                m_free.pop_back();
                return labels;
            }
        }
        return std::make_unique<Labels>(m_states);
    }

    /// Once none of them is met.
    void give(std::unique_ptr<Labels> labels) {
        const std::lock_guard lock(m_mutex);
        m_free.push_back(std::move(labels));
    }

private:
    size_t m_states;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Labels>> m_free;
};

/// Preferences that cost the same on a network count as one: avoiding tolls where no road has one changes nothing.
struct MetricKey {
    RouteType type;
    bool avoidsTolls;
    bool isCarpool;

    auto operator<=>(const MetricKey&) const = default;
};

/// The costs of each set of preferences worked into one technique of search, made once each, when first asked for.
template <typename Metric>
class MetricsBySet {
public:
    using EdgeCosts = std::function<std::vector<double>()>;
    /// Nothing once stop is asked for.
    /// Takes the costs, and may let them go before it is done.
    using Customise = std::function<std::shared_ptr<const Metric>(std::vector<double>, std::stop_token)>;

    /// Made at once, while searches for other sets go on; or, when inBackground, on a thread of its own, and
    /// nothing until it is ready. Nothing either when stop is asked for before it is made, or when these are
    /// destroyed first; it is made again when next asked for.
    std::shared_ptr<const Metric> get(const MetricKey& key, bool inBackground, const EdgeCosts& edgeCosts,
                                      const Customise& customise, const std::stop_token& stop = {}) {
        if (inBackground) {
            std::unique_lock lock(m_mutex);
            if (const auto found = m_metrics.find(key); found != m_metrics.end()) {
                return found->second;
            }
            if (m_made.emplace(key, std::make_shared<std::once_flag>()).second) {
                lock.unlock();
                std::vector<double> costs = edgeCosts();
                lock.lock();
                m_customising.emplace_back(
                    [this, key, customise, costs = std::move(costs)](std::stop_token ended) mutable {
                        std::shared_ptr<const Metric> metric = customise(std::move(costs), std::move(ended));
                        const std::lock_guard done(m_mutex);
                        keep(key, std::move(metric));
                    });
            }
            return nullptr;
        }
        std::shared_ptr<std::once_flag> made;
        {
            const std::lock_guard lock(m_mutex);
            auto& flag = m_made[key];
            if (!flag) {
                flag = std::make_shared<std::once_flag>();
            }
            made = flag;
        }
        std::call_once(*made, [&] {
            std::shared_ptr<const Metric> metric = customise(edgeCosts(), stop);
            const std::lock_guard lock(m_mutex);
            keep(key, std::move(metric));
        });
        const std::lock_guard lock(m_mutex);
        const auto found = m_metrics.find(key);
        return found != m_metrics.end() ? found->second : nullptr;
    }

    /// Made elsewhere, of the same costs.
    void add(const MetricKey& key, std::shared_ptr<const Metric> metric) {
        const std::lock_guard lock(m_mutex);
        m_made[key] = std::make_shared<std::once_flag>();
        std::call_once(*m_made[key], [] {});
        m_metrics[key] = std::move(metric);
    }

private:
    /// A metric left unmade is forgotten, so that the next to ask makes it.
    void keep(const MetricKey& key, std::shared_ptr<const Metric> metric) {
        if (metric) {
            m_metrics[key] = std::move(metric);
        } else {
            m_made.erase(key);
        }
    }

    std::mutex m_mutex;
    std::map<MetricKey, std::shared_ptr<std::once_flag>> m_made;
    std::map<MetricKey, std::shared_ptr<const Metric>> m_metrics;
    /// Last, so that they are finished before anything that they use goes.
    std::vector<std::jthread> m_customising;
};

} // namespace

struct TurnGraph::Turns {
    explicit Turns(size_t states) : labels(states) {}

    MetricKey keyOf(const Preferences& preferences) const {
        const bool isFreewayCostly =
            preferences.type == RouteType::AvoidFreeways || preferences.type == RouteType::NoFreeways;
        return {isFreewayCostly && !hasFreeways ? RouteType::Fastest : preferences.type,
                preferences.avoidsTolls && hasTolls, preferences.isCarpool && hasCarpoolLanes};
    }
    bool isInBackground(const Costs& costs) const {
        return isCustomisedLater && keyOf(costs.preferences()) != keyOf(usualPreferences());
    }
    std::shared_ptr<const TurnHierarchy::Metric> hierarchyMetricFor(const Costs& costs) const {
        return hierarchyMetrics.get(
            keyOf(costs.preferences()), isInBackground(costs), [&] { return edgeCostsOf(costs); },
            [this](const std::vector<double>& edgeCosts, const std::stop_token&) {
                return ownHierarchy->customise(edgeCosts);
            });
    }
    /// Nothing when stop is asked for before the costs are worked in.
    std::shared_ptr<const TurnCells::Metric> cellsMetricFor(const Costs& costs,
                                                            const std::stop_token& stop = {}) const {
        return cellsMetrics.get(
            keyOf(costs.preferences()), isInBackground(costs), [&] { return edgeCostsOf(costs); },
            [this](std::vector<double> edgeCosts, std::stop_token ended) {
                return ownCells->customise(std::move(edgeCosts), cellThreads(), std::move(ended));
            },
            stop);
    }
    /// For the hierarchy, whose making takes memory on each thread.
    static unsigned preparingThreads();
    /// For the cells, whose threads take little memory of their own: every core.
    static unsigned cellThreads();
    /// By turn, in the graph's order.
    std::vector<double> edgeCostsOf(const Costs& costs) const {
        std::vector<double> edgeCosts(num_edges(graph));
        // A run of states at a time on each thread: each turn's cost is its own, worked out wherever it lies.
        static constexpr size_t kRun = size_t(1) << 16;
        const size_t states = arcOfState.size();
        std::atomic<size_t> next{0};
        const auto work = [&] {
            for (size_t first = next.fetch_add(kRun); first < states; first = next.fetch_add(kRun)) {
                writeEdgeCosts(costs, static_cast<State>(first), static_cast<State>(std::min(states, first + kRun)),
                               edgeCosts.data() + graph.m_forward.m_rowstart[first]);
            }
        };
        {
            std::vector<std::jthread> others;
            const size_t runs = (states + kRun - 1) / kRun;
            for (size_t other = 1; other < std::min<size_t>(cellThreads(), runs); ++other) {
                try {
                    others.emplace_back(work);
                } catch (const std::system_error&) {
                    // Out of threads for now: those running do all the runs.
                    break;
                }
            }
            work();
        }
        return edgeCosts;
    }
    /// Those of the turns from the states first to end.
    void appendEdgeCosts(const Costs& costs, State first, State end, std::vector<double>& edgeCosts) const {
        const size_t from = edgeCosts.size();
        edgeCosts.resize(from + graph.m_forward.m_rowstart[end] - graph.m_forward.m_rowstart[first]);
        writeEdgeCosts(costs, first, end, edgeCosts.data() + from);
    }
    /// Writes the costs of the turns from the states first to end, in the graph's order, from out on.
    void writeEdgeCosts(const Costs& costs, State first, State end, double* out) const {
        double* cost = out;
        for (State state = first; state < end; ++state) {
            const double costOfArc = costs.ofArc(arcOfState[state]);
            for (const auto turn : boost::make_iterator_range(out_edges(state, graph))) {
                *cost++ = costOfArc + costs.ofTurn(secondsOf(turn));
            }
        }
    }

    /// States of each copied arc, by arc.
    std::span<const std::pair<Arc, State>> copiesOf(Arc arc) const {
        const auto range = std::equal_range(copies.begin(), copies.end(), std::pair<Arc, State>(arc, 0),
                                            [](const auto& a, const auto& b) { return a.first < b.first; });
        return {range.first, range.second};
    }

    float secondsOf(boost::graph_traits<Graph>::edge_descriptor turn) const { return times[graph[turn].kind]; }

    Graph graph;
    TurnTimes times;
    StateArcs arcOfState;
    std::vector<std::pair<Arc, State>> copies;
    /// By state.
    std::vector<bool> leadsToCore;
    /// By arc.
    std::vector<bool> isReachedFromCore;
    mutable LabelPool labels;

    /// Set once, when the hierarchy or the cells and the usual preferences' costs are ready; searches go through the
    /// whole graph until then.
    const TurnHierarchy* hierarchy() const { return readyHierarchy.load(std::memory_order_acquire); }
    const TurnCells* cells() const { return readyCells.load(std::memory_order_acquire); }
    mutable std::unique_ptr<const TurnHierarchy> ownHierarchy;
    mutable std::atomic<const TurnHierarchy*> readyHierarchy{nullptr};
    mutable std::unique_ptr<const TurnCells> ownCells;
    mutable std::atomic<const TurnCells*> readyCells{nullptr};
    mutable std::atomic<bool> wasLoaded = false;
    /// Whether the turns themselves came from prepared bytes.
    bool wereTurnsLoaded = false;
    /// Whether prepare() has run to its end, whether or not it made a hierarchy or cells.
    mutable std::atomic<bool> isPrepareOver = false;
    bool hasFreeways = false;
    bool hasTolls = false;
    bool hasCarpoolLanes = false;
    const RoadNetwork* network = nullptr;
    Mode mode = Mode::Driving;
    Speedup speedup = Speedup::BySize;
    /// Whether the costs of other preferences than the usual are worked in on a thread of their own, while searches
    /// for them go through the whole graph.
    bool isCustomisedLater = false;
    Preferences usualPreferences() const {
        return mode == Mode::Walking ? Preferences{.type = RouteType::Pedestrian} : Preferences{};
    }
    /// Last, so that their threads are finished before anything that they use goes.
    mutable MetricsBySet<TurnHierarchy::Metric> hierarchyMetrics;
    mutable MetricsBySet<TurnCells::Metric> cellsMetrics;
};

struct TurnGraph::Start {
    ArcPosition position;
    /// The arc's own state, unless the turns that led to it began a restricted sequence.
    State state;
};

namespace {

/// One run of Dijkstra's algorithm, from the arcs after the starts until no cheaper way to a goal can turn up.
/// States leave the queue in the order of a four-ary heap, so that of two equally cheap ways the same one wins on
/// every run.
class Search {
public:
    Search(const RoadNetwork& network, const TurnGraph::Turns& turns, const std::vector<ArcPosition>& goals,
           const Costs& costs)
        : m_network(network), m_turns(turns), m_goals(goals), m_costs(costs), m_ownLabels(turns.labels.take()),
          m_labels(*m_ownLabels) {}
    ~Search() {
        m_labels.clear();
        m_turns.labels.give(std::move(m_ownLabels));
    }
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;

    void startAt(const TurnGraph::Start& from) {
        const ArcPosition& start = from.position;
        for (const ArcPosition& goal : m_goals) {
            const Stretch direct{start.arc, start.alongMetres, goal.alongMetres};
            const double cost = m_costs.ofPart(start.arc, direct.metres());
            if (goal.arc == start.arc && direct.metres() >= 0 && cost < m_bestCost) {
                m_bestCost = cost;
                m_best = Path{{direct}, cost, from.state};
            }
        }
        const Stretch rest{start.arc, start.alongMetres, m_network.metresOf(start.arc)};
        for (const auto turn : boost::make_iterator_range(out_edges(from.state, m_turns.graph))) {
            const State next = target(turn, m_turns.graph);
            const double cost = m_costs.ofPart(start.arc, rest.metres()) + m_costs.ofTurn(m_turns.secondsOf(turn));
            m_labels.meet(next);
            if (cost < m_labels.cost(next)) {
                m_labels.cost(next) = cost;
                m_firstStretchTo[next] = rest;
            }
        }
    }

    /// Nothing but the path so far once the limit of states is settled before the search could end.
    std::optional<Path> run(size_t mostSettled = std::numeric_limits<size_t>::max()) {
        using Place = Labels::Place;
        using Queue = boost::d_ary_heap_indirect<Place, kHeapArity, Labels::HeapIndexMap, Labels::CostMap,
                                                 std::less<double>, PagedVector<Place>>;
        Queue queue(m_labels.costs(), m_labels.heapIndexes());
        for (const auto& first : m_firstStretchTo) {
            m_labels.setColour(first.first, Labels::Colour::Queued);
            queue.push(m_labels.placeOf(first.first));
        }
        size_t settled = 0;
        while (!queue.empty()) {
            if (settled++ == mostSettled) {
                isCutShort = true;
                break;
            }
            const State state = m_labels.at(queue.top()).state;
            queue.pop();
            if (!reach(state)) {
                break;
            }
            const double costHere = m_labels.cost(state);
            for (const auto turn : boost::make_iterator_range(out_edges(state, m_turns.graph))) {
                const State next = target(turn, m_turns.graph);
                const double cost = costHere + (m_costOfCurrentArc + m_costs.ofTurn(m_turns.secondsOf(turn)));
                const Labels::Colour colour = m_labels.meet(next);
                if (colour == Labels::Colour::Done) {
                    continue;
                }
                const Place place = m_labels.placeOf(next);
                Labels::Label& label = m_labels.at(place);
                const bool isCheaper = cost < label.cost;
                if (isCheaper) {
                    label.cost = cost;
                    label.previous = state;
                }
                if (colour == Labels::Colour::Unmet || colour == Labels::Colour::Met) {
                    label.colour = Labels::Colour::Queued;
                    queue.push(place);
                } else if (isCheaper) {
                    queue.update(place);
                }
            }
            m_labels.setColour(state, Labels::Colour::Done);
        }
        return m_best;
    }

    bool isCutShort = false;

private:
    static constexpr size_t kHeapArity = 4;

    /// False once no cheaper way to a goal can turn up.
    bool reach(State state) {
        const double costHere = m_labels.cost(state);
        if (costHere >= m_bestCost) {
            return false;
        }
        const Arc arc = m_turns.arcOfState[state];
        m_costOfCurrentArc = m_costs.ofArc(arc);
        for (const ArcPosition& goal : m_goals) {
            const double cost = goal.arc == arc ? costHere + m_costs.ofPart(arc, goal.alongMetres) : kUnreached;
            if (cost < m_bestCost) {
                m_bestCost = cost;
                m_best = Path{stretchesTo(state, goal), cost, state};
            }
        }
        return true;
    }

    std::vector<Stretch> stretchesTo(State state, const ArcPosition& goal) {
        std::vector<Stretch> stretches{{goal.arc, 0, goal.alongMetres}};
        while (m_labels.previous(state) != state) {
            state = m_labels.previous(state);
            const Arc arc = m_turns.arcOfState[state];
            stretches.push_back({arc, 0, m_network.metresOf(arc)});
        }
        stretches.push_back(m_firstStretchTo.at(state));
        std::reverse(stretches.begin(), stretches.end());
        return stretches;
    }

    const RoadNetwork& m_network;
    const TurnGraph::Turns& m_turns;
    const std::vector<ArcPosition>& m_goals;
    const Costs& m_costs;
    std::unique_ptr<Labels> m_ownLabels;
    Labels& m_labels;
    std::map<State, Stretch> m_firstStretchTo;
    double m_costOfCurrentArc = 0;
    double m_bestCost = kUnreached;
    std::optional<Path> m_best;
};

/// A search of the hierarchy or of the cells, whose path is then costed again along the way as the plain search sums
/// it, so that either finds a path of the same cost to the last place.
class QuickSearch {
public:
    QuickSearch(const RoadNetwork& network, const TurnGraph::Turns& turns, const Costs& costs)
        : m_network(network), m_turns(turns), m_costs(costs) {}

    template <typename Technique>
    std::optional<Path> run(const std::vector<TurnGraph::Start>& starts, const std::vector<ArcPosition>& goals,
                            const Technique& technique, const typename Technique::Metric& metric) {
        std::optional<Path> best = directPath(starts, goals);
        std::vector<typename Technique::End> sources;
        std::vector<Stretch> firstStretches;
        for (const TurnGraph::Start& from : starts) {
            const ArcPosition& start = from.position;
            const Stretch rest{start.arc, start.alongMetres, m_network.metresOf(start.arc)};
            for (const auto turn : boost::make_iterator_range(out_edges(from.state, m_turns.graph))) {
                const double cost = m_costs.ofPart(start.arc, rest.metres()) + m_costs.ofTurn(m_turns.secondsOf(turn));
                sources.push_back({target(turn, m_turns.graph), cost});
                firstStretches.push_back(rest);
            }
        }
        std::vector<typename Technique::End> targets;
        std::vector<const ArcPosition*> goalOfTarget;
        for (const ArcPosition& goal : goals) {
            const double cost = m_costs.ofPart(goal.arc, goal.alongMetres);
            targets.push_back({goal.arc, cost});
            goalOfTarget.push_back(&goal);
            for (const auto& copy : m_turns.copiesOf(goal.arc)) {
                targets.push_back({copy.second, cost});
                goalOfTarget.push_back(&goal);
            }
        }
        const std::optional<typename Technique::Found> found = cheapest(technique, metric, sources, targets);
        if (!found) {
            return best;
        }
        const ArcPosition& goal = *goalOfTarget[found->target];
        Path path{{firstStretches[found->source]}, sources[found->source].cost, targets[found->target].vertex};
        for (auto state = found->vertices.begin(); state + 1 != found->vertices.end(); ++state) {
            const Arc arc = m_turns.arcOfState[*state];
            path.stretches.push_back({arc, 0, m_network.metresOf(arc)});
            path.cost = path.cost + (m_costs.ofArc(arc) + cheapestTurnCost(*state, *(state + 1)));
        }
        path.stretches.push_back({goal.arc, 0, goal.alongMetres});
        path.cost = path.cost + m_costs.ofPart(goal.arc, goal.alongMetres);
        if (!best || path.cost < best->cost) {
            best = std::move(path);
        }
        return best;
    }

private:
    std::optional<TurnHierarchy::Found> cheapest(const TurnHierarchy& hierarchy, const TurnHierarchy::Metric& metric,
                                                 std::span<const TurnHierarchy::End> sources,
                                                 std::span<const TurnHierarchy::End> targets) const {
        return hierarchy.cheapest(metric, sources, targets);
    }
    std::optional<TurnCells::Found> cheapest(const TurnCells& cells, const TurnCells::Metric& metric,
                                             std::span<const TurnCells::End> sources,
                                             std::span<const TurnCells::End> targets) const {
        // The cells keep no costs of the graph's own turns: they are worked out as the plain search does.
        const auto costOf = [this](TurnCells::Vertex from, uint32_t place) {
            const auto turn = out_edges(from, m_turns.graph).first[place];
            return m_costs.ofArc(m_turns.arcOfState[from]) + m_costs.ofTurn(m_turns.secondsOf(turn));
        };
        return cells.cheapest(metric, costOf, sources, targets);
    }

    /// Along one arc from a start to a goal ahead on it.
    std::optional<Path> directPath(const std::vector<TurnGraph::Start>& starts, const std::vector<ArcPosition>& goals) {
        std::optional<Path> best;
        for (const TurnGraph::Start& from : starts) {
            const ArcPosition& start = from.position;
            for (const ArcPosition& goal : goals) {
                const Stretch direct{start.arc, start.alongMetres, goal.alongMetres};
                const double cost = m_costs.ofPart(start.arc, direct.metres());
                if (goal.arc == start.arc && direct.metres() >= 0 && (!best || cost < best->cost)) {
                    best = Path{{direct}, cost, from.state};
                }
            }
        }
        return best;
    }

    double cheapestTurnCost(State from, State to) const {
        double cheapest = kUnreached;
        for (const auto turn : boost::make_iterator_range(out_edges(from, m_turns.graph))) {
            if (target(turn, m_turns.graph) == to) {
                cheapest = std::min(cheapest, m_costs.ofTurn(m_turns.secondsOf(turn)));
            }
        }
        return cheapest;
    }

    const RoadNetwork& m_network;
    const TurnGraph::Turns& m_turns;
    const Costs& m_costs;
};

/// Where each state lies, at the middle of its arc, in metres east and north.
std::vector<TurnHierarchy::Point> pointsOf(const RoadNetwork& network, const StateArcs& arcOfState) {
    std::vector<TurnHierarchy::Point> byArc(network.arcCount());
    double eastScale = kMetresPerDegree;
    for (Arc arc = 0; arc < network.arcCount(); arc += 2) {
        const Line points = network.pointsOf(arc);
        const LatLon middle{(points.front().lat + points.back().lat) / 2, (points.front().lon + points.back().lon) / 2};
        if (arc == 0) {
            eastScale = kMetresPerDegree * std::cos(radians(middle.lat));
        }
        byArc[arc] = byArc[arc + 1] = {middle.lon * eastScale, middle.lat * kMetresPerDegree};
    }
    std::vector<TurnHierarchy::Point> points;
    points.reserve(arcOfState.size());
    for (State state = 0; state < arcOfState.size(); ++state) {
        points.push_back(byArc[arcOfState[state]]);
    }
    return points;
}

/// The junctions that each state leads from and to, numbered from zero, and where each junction lies.
struct JunctionLayout {
    std::vector<TurnCells::Way> ways;
    std::vector<TurnCells::Point> junctions;
};

/// Runs work(first, end) over a few stretches of [0, count) at once.
void inStretches(size_t count, const std::function<void(size_t, size_t)>& work) {
    constexpr size_t kStretches = 4;
    constexpr size_t kLeastStretch = 1 << 16;
    const size_t stretch = std::max(kLeastStretch, (count + kStretches - 1) / kStretches);
    std::vector<std::future<void>> later;
    for (size_t first = stretch; first < count; first += stretch) {
        later.push_back(std::async(std::launch::async, work, first, std::min(count, first + stretch)));
    }
    work(0, std::min(count, stretch));
    for (std::future<void>& part : later) {
        part.get();
    }
}

JunctionLayout junctionsOf(const RoadNetwork& network, const StateArcs& arcOfState) {
    // Junctions are numbered in the order of their nodes, which are numbered densely from zero.
    std::vector<NodeId> ends(network.arcCount());
    inStretches(ends.size(), [&](size_t first, size_t end) {
        for (size_t arc = first; arc < end; ++arc) {
            ends[arc] = network.endOf(static_cast<Arc>(arc));
        }
    });
    const NodeId lastNode = ends.empty() ? 0 : *std::max_element(ends.begin(), ends.end());
    constexpr auto kNoJunction = std::numeric_limits<TurnCells::Junction>::max();
    std::vector<TurnCells::Junction> junctionOfNode(ends.empty() ? 0 : size_t(lastNode) + 1, kNoJunction);
    for (const NodeId node : ends) {
        junctionOfNode[node] = 0;
    }
    TurnCells::Junction junctionCount = 0;
    for (TurnCells::Junction& junction : junctionOfNode) {
        if (junction != kNoJunction) {
            junction = junctionCount++;
        }
    }
    JunctionLayout layout;
    layout.junctions.resize(junctionCount);
    std::vector<TurnCells::Way> wayOfArc(network.arcCount());
    const double eastScale =
        ends.empty() ? kMetresPerDegree : kMetresPerDegree * std::cos(radians(network.endPointOf(1).lat));
    inStretches(ends.size(), [&](size_t first, size_t end) {
        for (size_t arc = first; arc < end; ++arc) {
            wayOfArc[arc] = {junctionOfNode[ends[RoadNetwork::reverseOf(static_cast<Arc>(arc))]],
                             junctionOfNode[ends[arc]]};
        }
    });
    // On one thread: the arcs that meet at a junction all give it the same place.
    for (Arc arc = 0; arc < network.arcCount(); ++arc) {
        const LatLon point = network.endPointOf(arc);
        layout.junctions[wayOfArc[arc].to] = {point.lon * eastScale, point.lat * kMetresPerDegree};
    }
    layout.ways.resize(arcOfState.size());
    inStretches(layout.ways.size(), [&](size_t first, size_t end) {
        for (size_t state = first; state < end; ++state) {
            layout.ways[state] = wayOfArc[arcOfState[static_cast<State>(state)]];
        }
    });
    return layout;
}

/// Cells of about a thousand states at the lowest level, eight of a level to one of the next. Of the layouts measured
/// on grids of streets, this found long routes about as quickly as any, in the least memory.
constexpr TurnCells::Layout kCellLayout{.junctionsPerCell = 256, .cutsPerLevel = 3, .mostLevels = 5};
/// Cells of a junction or two at the lowest level, and a level at each cut, so that every level serves a small map.
constexpr TurnCells::Layout kFineCellLayout{.junctionsPerCell = 2, .cutsPerLevel = 1, .mostLevels = 8};

constexpr unsigned kMostPreparingThreads = 4;
/// A hierarchy larger than this, 700 MB with the usual preferences and 480 MB more for each other set, is not made,
/// and searches go through the whole graph.
constexpr size_t kMostShortcuts = 24'000'000;
/// On a graph with more states than this, working in another set of costs takes seconds.
constexpr size_t kMostStatesCustomisedAtOnce = 100'000;
/// Fewer than this many shortcuts a state is rare but on the smallest maps, so a graph with more states than the
/// largest hierarchy allows for is not tried: the trying would only waste the start's time.
constexpr size_t kLeastShortcutsPerState = 16;
/// States that a search around the start may settle before the hierarchy is asked instead: about what a trip of a
/// kilometre or two in a town meets.
constexpr size_t kMostSettledNearby = 2500;
/// States of a dead end: a street of a few ways that a car enters and can leave only by coming back, with any little
/// streets off it. Each piece of it is driven both ways, so this is some thirty pieces; past it, the way on is taken to
/// lead elsewhere.
constexpr size_t kMostStatesOfADeadEnd = 64;

} // namespace

unsigned TurnGraph::Turns::preparingThreads() {
    return std::clamp(std::thread::hardware_concurrency(), 1U, kMostPreparingThreads);
}

unsigned TurnGraph::Turns::cellThreads() {
    return std::max(std::thread::hardware_concurrency(), 1U);
}

TurnGraph::TurnGraph(const RoadNetwork& network, Mode mode, std::istream* prepared, Speedup speedup)
    : TurnGraph(network, mode, Later{}, speedup, prepared) {
    prepareAfterTurns(prepared, {});
}

TurnGraph::TurnGraph(const RoadNetwork& network, Mode mode, Later, Speedup speedup, std::istream* prepared)
    : m_network(&network) {
    std::optional<TurnLists> kept = prepared ? loadTurnLists(*prepared, network, mode) : std::nullopt;
    const bool isKept = kept.has_value();
    TurnLists lists;
    if (kept) {
        lists = std::move(*kept);
        kept.reset();
    } else {
        TurnLister lister(network, mode);
        lists.graph = graphOf(std::move(lister.rowStart), std::move(lister.targets), std::move(lister.turns));
        lists.times = std::move(lister.times);
        lists.arcOfState =
            StateArcs(network.arcCount(), {lister.arcOfState.begin() + network.arcCount(), lister.arcOfState.end()});
        lister.arcOfState = {};
        const std::optional<State> core = stateInCore(lists.graph);
        lists.leadsToCore = statesLeadingTo(core, lists.graph);
        lists.isReachedFromCore = statesReachedFrom(core, lists.graph);
        for (State copy = network.arcCount(); copy < lists.arcOfState.size(); ++copy) {
            if (lists.isReachedFromCore[copy]) {
                lists.isReachedFromCore[lists.arcOfState[copy]] = true;
            }
        }
    }
    auto turns = std::make_shared<Turns>(lists.arcOfState.size());
    turns->graph = std::move(lists.graph);
    turns->times = std::move(lists.times);
    turns->arcOfState = std::move(lists.arcOfState);
    turns->leadsToCore = std::move(lists.leadsToCore);
    turns->isReachedFromCore = std::move(lists.isReachedFromCore);
    turns->wereTurnsLoaded = isKept;
    for (State copy = network.arcCount(); copy < turns->arcOfState.size(); ++copy) {
        turns->copies.emplace_back(turns->arcOfState[copy], copy);
    }
    std::sort(turns->copies.begin(), turns->copies.end());
    for (Arc arc = 0; arc < network.arcCount(); ++arc) {
        const RoadNetwork::RoadTraits traits = network.traitsOf(arc);
        turns->hasFreeways |= traits.roadClass == RoadClass::Motorway;
        turns->hasTolls |= traits.isToll;
        turns->hasCarpoolLanes |= traits.isCarpoolOnly;
    }
    turns->network = &network;
    turns->mode = mode;
    turns->speedup = speedup;
    if (speedup == Speedup::BySize) {
        // A hierarchy of a larger graph would not be made, or would fill the memory on even grids of streets.
        turns->speedup =
            turns->arcOfState.size() * kLeastShortcutsPerState <= kMostShortcuts ? Speedup::Hierarchy : Speedup::Cells;
    }
    turns->isCustomisedLater = turns->arcOfState.size() >= kMostStatesCustomisedAtOnce;
    m_turns = std::move(turns);
}

void TurnGraph::prepare(std::istream* prepared, std::stop_token stop) const {
    if (prepared) {
        skipTurnLists(*prepared);
    }
    prepareAfterTurns(prepared, stop);
}

void TurnGraph::prepareAfterTurns(std::istream* prepared, const std::stop_token& stop) const {
    const Turns& turns = *m_turns;
    if (isPrepared()) {
        return;
    }
    struct Over {
        const Turns& turns;
        const std::stop_token& stop;
        ~Over() { turns.isPrepareOver = !stop.stop_requested(); }
    } over{turns, stop};
    if (turns.speedup == Speedup::Hierarchy) {
        prepareHierarchy(prepared, stop);
    } else {
        prepareCells(prepared, stop);
    }
}

void TurnGraph::prepareHierarchy(std::istream* prepared, const std::stop_token& stop) const {
    const Turns& turns = *m_turns;
    const std::vector<TurnHierarchy::Edge> edges = edgesOf(turns.graph);
    const Costs usual(*m_network, turns.usualPreferences());
    std::optional<TurnHierarchy> hierarchy;
    std::shared_ptr<const TurnHierarchy::Metric> usualMetric;
    if (prepared) {
        hierarchy = TurnHierarchy::load(*prepared, turns.arcOfState.size(), edges.size());
        if (hierarchy) {
            // Costs that have changed since are worked in again.
            usualMetric = hierarchy->loadMetric(*prepared, turns.edgeCostsOf(usual));
        }
    }
    if (!hierarchy && turns.arcOfState.size() * kLeastShortcutsPerState <= kMostShortcuts) {
        hierarchy = TurnHierarchy::make(turns.arcOfState.size(), edges, pointsOf(*m_network, turns.arcOfState),
                                        Turns::preparingThreads(), kMostShortcuts, stop);
    }
    // Making the hierarchy needed much more memory than it keeps, in many small blocks; give the rest back to the
    // system, as the services do once the world is made.
    giveBackFreedMemory();
    if (!hierarchy || stop.stop_requested()) {
        return;
    }
    turns.ownHierarchy = std::make_unique<const TurnHierarchy>(std::move(*hierarchy));
    if (usualMetric) {
        turns.hierarchyMetrics.add(turns.keyOf(usual.preferences()), std::move(usualMetric));
        turns.wasLoaded = true;
    } else {
        // The usual preferences, so that the first route through the hierarchy is as quick as the others.
        turns.hierarchyMetricFor(usual);
    }
    turns.readyHierarchy.store(turns.ownHierarchy.get(), std::memory_order_release);
}

void TurnGraph::prepareCells(std::istream* prepared, const std::stop_token& stop) const {
    const Turns& turns = *m_turns;
    const Costs usual(*m_network, turns.usualPreferences());
    std::optional<TurnCells> cells;
    std::shared_ptr<const TurnCells::Metric> usualMetric;
    {
        // Gone before the costs are worked in, which is when the most memory is in use.
        const VertexEdges edges{turns.graph.m_forward.m_rowstart, turns.graph.m_forward.m_column};
        std::optional<JunctionLayout> layout = junctionsOf(*m_network, turns.arcOfState);
        if (prepared) {
            cells = TurnCells::load(*prepared, layout->ways, layout->junctions, edges);
            if (cells) {
                // The cells keep what they need of it; the kept costs are read while it would be in the way.
                layout.reset();
                // Costs that have changed since are worked in again. What they are checked against is made a few
                // turns at a time, rather than all at once beside the costs of the cells.
                usualMetric =
                    cells->loadMetric(*prepared, [&turns, &usual](TurnCells::Vertex first, TurnCells::Vertex end,
                                                                  std::vector<double>& costs) {
                        turns.appendEdgeCosts(usual, first, end, costs);
                    });
            }
        }
        if (!cells) {
            cells = TurnCells::make(layout->ways, layout->junctions, edges,
                                    turns.speedup == Speedup::FineCells ? kFineCellLayout : kCellLayout,
                                    Turns::cellThreads(), stop);
        }
    }
    if (!cells || stop.stop_requested()) {
        return;
    }
    turns.ownCells = std::make_unique<const TurnCells>(std::move(*cells));
    if (usualMetric) {
        turns.cellsMetrics.add(turns.keyOf(usual.preferences()), std::move(usualMetric));
        turns.wasLoaded = true;
    } else if (!turns.cellsMetricFor(usual, stop)) {
        // The usual preferences' costs come first, so that the first route across the cells is as quick as the
        // others; stopped while they were worked in, searches keep to the whole graph.
        return;
    }
    giveBackFreedMemory();
    turns.readyCells.store(turns.ownCells.get(), std::memory_order_release);
}

bool TurnGraph::isPrepared() const {
    return m_turns->hierarchy() != nullptr || m_turns->cells() != nullptr;
}

bool TurnGraph::isStillPreparing() const {
    return !m_turns->isPrepareOver && !isPrepared();
}

void TurnGraph::save(std::ostream& out) const {
    saveTurnLists(out, *m_network, m_turns->mode, m_turns->graph, m_turns->times, m_turns->arcOfState,
                  m_turns->leadsToCore, m_turns->isReachedFromCore);
    const Costs usual(*m_network, m_turns->usualPreferences());
    if (const TurnHierarchy* hierarchy = m_turns->hierarchy()) {
        hierarchy->save(out);
        hierarchy->save(out, *m_turns->hierarchyMetricFor(usual), m_turns->edgeCostsOf(usual));
    } else if (const TurnCells* cells = m_turns->cells()) {
        cells->save(out);
        cells->save(out, *m_turns->cellsMetricFor(usual));
    }
}

bool TurnGraph::wasLoaded() const {
    return m_turns->wasLoaded && m_turns->wereTurnsLoaded;
}

bool TurnGraph::leadsToCore(Arc arc) const {
    return m_turns->leadsToCore[arc];
}

bool TurnGraph::isReachedFromCore(Arc arc) const {
    return m_turns->isReachedFromCore[arc];
}

std::optional<uint32_t> TurnGraph::stateAfter(Arc from, Arc to) const {
    const Graph& graph = m_turns->graph;
    for (const auto turn : boost::make_iterator_range(out_edges(from, graph))) {
        if (m_turns->arcOfState[target(turn, graph)] == to) {
            return target(turn, graph);
        }
    }
    return std::nullopt;
}

bool TurnGraph::allowsTurn(Arc from, Arc to) const {
    return stateAfter(from, to).has_value();
}

bool TurnGraph::isRestrictedAfter(Arc from, Arc to) const {
    const std::optional<State> after = stateAfter(from, to);
    return after && *after >= m_network->arcCount();
}

bool TurnGraph::leadsOnlyBack(Arc arc) const {
    const Graph& graph = m_turns->graph;
    const Arc back = RoadNetwork::reverseOf(arc);
    const NodeId entrance = m_network->endOf(back);
    std::vector<State> queue{arc};
    std::set<State> reached{arc};
    while (!queue.empty()) {
        const State state = queue.back();
        queue.pop_back();
        for (const auto turn : boost::make_iterator_range(out_edges(state, graph))) {
            const State next = target(turn, graph);
            const Arc nextArc = m_turns->arcOfState[next];
            if (nextArc == back || !reached.insert(next).second) {
                continue;
            }
            // Back at the entrance by another way, or too far in for a dead end: the way on leads elsewhere.
            if (m_network->endOf(nextArc) == entrance || reached.size() > kMostStatesOfADeadEnd) {
                return false;
            }
            queue.push_back(next);
        }
    }
    return true;
}

TurnGraph::Starts TurnGraph::startsAt(const std::vector<ArcPosition>& positions) const {
    Starts starts;
    for (const ArcPosition& position : positions) {
        // A copy allows no more than the arc's own state, so the arc's own adds nothing where there are copies.
        const std::span<const std::pair<Arc, State>> copies = m_turns->copiesOf(position.arc);
        if (copies.empty()) {
            starts.push_back({position, position.arc});
        }
        for (const auto& copy : copies) {
            starts.push_back({position, copy.second});
        }
    }
    return starts;
}

std::optional<Path> TurnGraph::findPathFromAnyPast(const std::vector<ArcPosition>& positions,
                                                   const std::vector<ArcPosition>& goals, const Costs& costs,
                                                   Finder find) const {
    const Starts starts = startsAt(positions);
    std::optional<Path> path = (this->*find)(starts, goals, costs);
    if (!path || isDrivableFromAnyPast(*path)) {
        return path;
    }
    // Sequences that bar different turns through one arc: what one past allows, another may not. Where no path suits
    // every past, the cheapest path still suits one of them.
    std::optional<Path> best;
    for (const Start& start : starts) {
        std::optional<Path> one = (this->*find)({start}, goals, costs);
        if (one && (!best || one->cost < best->cost) && isDrivableFromAnyPast(*one)) {
            best = std::move(one);
        }
    }
    return best ? best : path;
}

bool TurnGraph::isDrivableFromAnyPast(const Path& path) const {
    const Graph& graph = m_turns->graph;
    const auto drives = [&](State state) {
        for (auto stretch = path.stretches.begin() + 1; stretch != path.stretches.end(); ++stretch) {
            const auto turns = boost::make_iterator_range(out_edges(state, graph));
            const auto turn = std::find_if(turns.begin(), turns.end(), [&](const auto& turn) {
                return m_turns->arcOfState[target(turn, graph)] == stretch->arc;
            });
            if (turn == turns.end()) {
                return false;
            }
            state = target(*turn, graph);
        }
        return true;
    };
    const std::span<const std::pair<Arc, State>> copies = m_turns->copiesOf(path.stretches.front().arc);
    return std::all_of(copies.begin(), copies.end(), [&](const auto& copy) { return drives(copy.second); });
}

TurnGraph::Starts TurnGraph::startsAfter(const Path& before) {
    const Stretch& last = before.stretches.back();
    return {{{last.arc, last.toMetres}, before.endState}};
}

std::optional<Path> TurnGraph::cheapestPath(const std::vector<ArcPosition>& starts,
                                            const std::vector<ArcPosition>& goals, const Costs& costs) const {
    return findPathFromAnyPast(starts, goals, costs, &TurnGraph::findPath);
}

std::optional<Path> TurnGraph::cheapestPathOn(const Path& before, const std::vector<ArcPosition>& goals,
                                              const Costs& costs) const {
    return findPath(startsAfter(before), goals, costs);
}

std::optional<Path> TurnGraph::cheapestPathByHierarchy(const std::vector<ArcPosition>& starts,
                                                       const std::vector<ArcPosition>& goals,
                                                       const Costs& costs) const {
    return findPathFromAnyPast(starts, goals, costs, &TurnGraph::findPathByHierarchy);
}

std::optional<Path> TurnGraph::cheapestPathByHierarchyOn(const Path& before, const std::vector<ArcPosition>& goals,
                                                         const Costs& costs) const {
    return findPathByHierarchy(startsAfter(before), goals, costs);
}

std::optional<Path> TurnGraph::cheapestPathByPlainSearch(const std::vector<ArcPosition>& starts,
                                                         const std::vector<ArcPosition>& goals,
                                                         const Costs& costs) const {
    return findPathFromAnyPast(starts, goals, costs, &TurnGraph::findPathByPlainSearch);
}

std::optional<Path> TurnGraph::cheapestPathByPlainSearchOn(const Path& before, const std::vector<ArcPosition>& goals,
                                                           const Costs& costs) const {
    return findPathByPlainSearch(startsAfter(before), goals, costs);
}

std::optional<Path> TurnGraph::findPath(const Starts& starts, const std::vector<ArcPosition>& goals,
                                        const Costs& costs) const {
    // What the core cannot reach, nothing that it reaches can; a search would comb the whole network to learn that.
    const auto isReached = [this](const ArcPosition& position) { return isReachedFromCore(position.arc); };
    const auto isStartReached = [&](const Start& start) { return isReached(start.position); };
    if (std::all_of(starts.begin(), starts.end(), isStartReached) &&
        std::none_of(goals.begin(), goals.end(), isReached)) {
        return std::nullopt;
    }
    if (!isPrepared()) {
        return findPathByPlainSearch(starts, goals, costs);
    }
    // A short trip is found sooner around its start than across the whole map.
    {
        Search search(*m_network, *m_turns, goals, costs);
        for (const Start& start : starts) {
            search.startAt(start);
        }
        std::optional<Path> path = search.run(kMostSettledNearby);
        if (!search.isCutShort) {
            return path;
        }
    }
    return findPathByHierarchy(starts, goals, costs);
}

std::optional<Path> TurnGraph::findPathByHierarchy(const Starts& starts, const std::vector<ArcPosition>& goals,
                                                   const Costs& costs) const {
    if (const TurnHierarchy* hierarchy = m_turns->hierarchy()) {
        if (const std::shared_ptr<const TurnHierarchy::Metric> metric = m_turns->hierarchyMetricFor(costs)) {
            return QuickSearch(*m_network, *m_turns, costs).run(starts, goals, *hierarchy, *metric);
        }
    } else if (const TurnCells* cells = m_turns->cells()) {
        if (const std::shared_ptr<const TurnCells::Metric> metric = m_turns->cellsMetricFor(costs)) {
            return QuickSearch(*m_network, *m_turns, costs).run(starts, goals, *cells, *metric);
        }
    }
    return findPathByPlainSearch(starts, goals, costs);
}

std::optional<Path> TurnGraph::findPathByPlainSearch(const Starts& starts, const std::vector<ArcPosition>& goals,
                                                     const Costs& costs) const {
    Search search(*m_network, *m_turns, goals, costs);
    for (const Start& start : starts) {
        search.startAt(start);
    }
    return search.run();
}

} // namespace Services
