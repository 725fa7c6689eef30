#include "server/routing/TurnGraph.h"

#include "server/routing/BannedTurns.h"

#define BOOST_ALLOW_DEPRECATED_HEADERS
#include <boost/graph/breadth_first_search.hpp>
#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>
#include <boost/graph/strong_components.hpp>
#include <boost/property_map/function_property_map.hpp>
#include <boost/range/iterator_range_core.hpp>

#include <algorithm>
#include <limits>
#include <map>
#include <numeric>

namespace Services {
namespace {

/// A vertex of the graph: the start of an arc. States below the number of arcs are those arcs. The others are copies
/// of arcs, reached along the beginning of a banned sequence, which lack the turn that would complete it.
using State = uint32_t;

struct Turn {
    float seconds = 0;
};

using Graph =
    boost::compressed_sparse_row_graph<boost::directedS, boost::no_property, Turn, boost::no_property, State, uint32_t>;
using Edges = std::vector<std::pair<State, State>>;

constexpr double kUnreached = std::numeric_limits<double>::infinity();

template <typename Value>
auto byState(std::vector<Value>& values) {
    return boost::make_iterator_property_map(values.begin(), boost::typed_identity_property_map<State>());
}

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
        for (Arc arc = 0; arc < network.arcCount(); ++arc) {
            listTurns(arc, {arc});
        }
        for (const auto& copy : m_copies) {
            listTurns(copy.second, copy.first);
        }
    }

    std::vector<Arc> arcOfState;
    Edges edges;
    std::vector<Turn> turns;

private:
    void listTurns(State state, const ArcSequence& history) {
        const Arc arc = history.back();
        if (!m_network.allows(arc, m_mode)) {
            return;
        }
        const Arc back = RoadNetwork::reverseOf(arc);
        const size_t before = edges.size();
        if (m_mode == Mode::Walking || !m_network.map().carBarriers.contains(m_network.endOf(arc))) {
            for (const Arc next : m_network.arcsAfter(arc)) {
                if (next != back) {
                    addTurn(state, history, next);
                }
            }
        }
        if (edges.size() == before) {
            addTurn(state, history, back);
        }
    }

    void addTurn(State state, const ArcSequence& history, Arc next) {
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
        edges.emplace_back(state, nextState);
        turns.push_back({static_cast<float>(Costs::turnSeconds(m_network, history.back(), next, m_mode))});
    }

    const RoadNetwork& m_network;
    Mode m_mode;
    std::set<ArcSequence> m_banned;
    std::map<ArcSequence, State> m_copies;
};

Graph graphOf(const Edges& edges, const TurnLister& lister) {
    return {boost::edges_are_unsorted_multi_pass, edges.begin(), edges.end(), lister.turns.begin(),
            static_cast<State>(lister.arcOfState.size())};
}

Graph reversedGraphOf(const TurnLister& lister) {
    Edges edges = lister.edges;
    for (auto& edge : edges) {
        std::swap(edge.first, edge.second);
    }
    return graphOf(edges, lister);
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

} // namespace

struct TurnGraph::Turns {
    Graph graph;
    std::vector<Arc> arcOfState;
    /// By state.
    std::vector<bool> leadsToCore;
    /// By arc.
    std::vector<bool> isReachedFromCore;
};

namespace {

/// One run of Dijkstra's algorithm, from the arcs after the starts until no cheaper way to a goal can turn up.
class Search {
public:
    Search(const RoadNetwork& network, const TurnGraph::Turns& turns, const std::vector<ArcPosition>& goals,
           const Costs& costs)
        : m_network(network), m_turns(turns), m_goals(goals), m_costs(costs),
          m_costTo(turns.arcOfState.size(), kUnreached), m_previous(turns.arcOfState.size()) {
        std::iota(m_previous.begin(), m_previous.end(), 0);
    }

    void startAt(const ArcPosition& start) {
        for (const ArcPosition& goal : m_goals) {
            const Stretch direct{start.arc, start.alongMetres, goal.alongMetres};
            const double cost = m_costs.ofPart(start.arc, direct.metres());
            if (goal.arc == start.arc && direct.metres() >= 0 && cost < m_bestCost) {
                m_bestCost = cost;
                m_best = Path{{direct}, cost};
            }
        }
        const Stretch rest{start.arc, start.alongMetres, m_network.metresOf(start.arc)};
        for (const auto turn : boost::make_iterator_range(out_edges(start.arc, m_turns.graph))) {
            const State next = target(turn, m_turns.graph);
            const double cost = m_costs.ofPart(start.arc, rest.metres()) + m_costs.ofTurn(m_turns.graph[turn].seconds);
            if (cost < m_costTo[next]) {
                m_costTo[next] = cost;
                m_firstStretchTo[next] = rest;
            }
        }
    }

    std::optional<Path> run() {
        std::vector<State> sources;
        for (const auto& first : m_firstStretchTo) {
            sources.push_back(first.first);
        }
        const auto weights = boost::make_function_property_map<Graph::edge_descriptor>(
            [this](auto turn) { return m_costOfCurrentArc + m_costs.ofTurn(m_turns.graph[turn].seconds); });
        try {
            boost::dijkstra_shortest_paths_no_init(m_turns.graph, sources.begin(), sources.end(), byState(m_previous),
                                                   byState(m_costTo), weights, get(boost::vertex_index, m_turns.graph),
                                                   std::less<>(), std::plus<>(), 0.0, Visitor(*this));
        } catch (const Finished&) {
            // Throwing is the library's way to end a search early.
        }
        return m_best;
    }

private:
    struct Finished {};

    struct Visitor : boost::default_dijkstra_visitor {
        explicit Visitor(Search& search) : search(&search) {}
        void examine_vertex(State state, const Graph&) const { search->reach(state); }
        Search* search;
    };

    void reach(State state) {
        if (m_costTo[state] >= m_bestCost) {
            throw Finished();
        }
        const Arc arc = m_turns.arcOfState[state];
        m_costOfCurrentArc = m_costs.ofArc(arc);
        for (const ArcPosition& goal : m_goals) {
            const double cost = goal.arc == arc ? m_costTo[state] + m_costs.ofPart(arc, goal.alongMetres) : kUnreached;
            if (cost < m_bestCost) {
                m_bestCost = cost;
                m_best = Path{stretchesTo(state, goal), cost};
            }
        }
    }

    std::vector<Stretch> stretchesTo(State state, const ArcPosition& goal) const {
        std::vector<Stretch> stretches{{goal.arc, 0, goal.alongMetres}};
        while (m_previous[state] != state) {
            state = m_previous[state];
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
    std::vector<double> m_costTo;
    std::vector<State> m_previous;
    std::map<State, Stretch> m_firstStretchTo;
    double m_costOfCurrentArc = 0;
    double m_bestCost = kUnreached;
    std::optional<Path> m_best;
};

} // namespace

TurnGraph::TurnGraph(const RoadNetwork& network, Mode mode) : m_network(&network) {
    const TurnLister lister(network, mode);
    auto turns = std::make_shared<Turns>();
    turns->graph = graphOf(lister.edges, lister);
    turns->arcOfState = lister.arcOfState;
    const std::optional<State> core = stateInCore(turns->graph);
    turns->leadsToCore = statesReachedFrom(core, reversedGraphOf(lister));
    turns->isReachedFromCore = statesReachedFrom(core, turns->graph);
    for (State copy = network.arcCount(); copy < lister.arcOfState.size(); ++copy) {
        if (turns->isReachedFromCore[copy]) {
            turns->isReachedFromCore[lister.arcOfState[copy]] = true;
        }
    }
    m_turns = std::move(turns);
}

bool TurnGraph::leadsToCore(Arc arc) const {
    return m_turns->leadsToCore[arc];
}

bool TurnGraph::isReachedFromCore(Arc arc) const {
    return m_turns->isReachedFromCore[arc];
}

std::optional<Path> TurnGraph::cheapestPath(const std::vector<ArcPosition>& starts,
                                            const std::vector<ArcPosition>& goals, const Costs& costs) const {
    // What the core cannot reach, nothing that it reaches can; a search would comb the whole network to learn that.
    const auto isReached = [this](const ArcPosition& position) { return isReachedFromCore(position.arc); };
    if (std::all_of(starts.begin(), starts.end(), isReached) && std::none_of(goals.begin(), goals.end(), isReached)) {
        return std::nullopt;
    }
    Search search(*m_network, *m_turns, goals, costs);
    for (const ArcPosition& start : starts) {
        search.startAt(start);
    }
    return search.run();
}

} // namespace Services
