#pragma once

#include "server/routing/Costs.h"

#include <iosfwd>
#include <memory>
#include <optional>
#include <stop_token>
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
    /// Where the turns stand after the last stretch, for the graph that found the path alone: whether they are part
    /// way through a restricted sequence, and which.
    uint32_t endState = 0;
};

/// The turns that are allowed from arc to arc in one mode of travel. Cars turn back only at dead ends.
/// Any thread may search it.
///
/// Searches go through a hierarchy of the turns, or across cells of the junctions on a graph too large for one, either
/// of which finds long routes while visiting a small part of the map. It is prepared when the graph is made, unless
/// prepared bytes of the same network are given; the first search for a set of preferences works their costs into it,
/// which takes a moment on a large map.
class TurnGraph {
public:
    /// How long routes are found quickly: through a hierarchy of the turns, or, on a graph too large for one, across
    /// cells within cells of the junctions, whose memory grows with their borders. FineCells makes the cells so small
    /// that every level of them serves a map of a few streets.
    enum class Speedup { BySize, Hierarchy, Cells, FineCells };

    /// Prepares the hierarchy or the cells at once. Prepared bytes that save() wrote for another network, or none that
    /// can be read, are ignored.
    TurnGraph(const RoadNetwork& network, Mode mode, std::istream* prepared = nullptr,
              Speedup speedup = Speedup::BySize);
    /// Leaves the hierarchy or the cells to prepare(); searches go through the whole graph until they are ready. The
    /// turns themselves are read from the start of the bytes that save() wrote for this network, when they are given
    /// and can be read, and are listed anew otherwise; prepare() is then given those bytes from their start again.
    struct Later {};
    TurnGraph(const RoadNetwork& network, Mode mode, Later, Speedup speedup = Speedup::BySize,
              std::istream* prepared = nullptr);

    /// Reads the hierarchy or the cells back from the bytes that save() wrote for this network, or makes them when
    /// there are none such, while any thread searches; searches take them once they are whole. Stops soon, leaving
    /// them unmade, once stop is asked for. Not on two threads at once.
    void prepare(std::istream* prepared, std::stop_token stop = {}) const;
    bool isPrepared() const;
    /// False once prepare() has run to its end, with or without a hierarchy or cells for this graph.
    bool isStillPreparing() const;
    /// The turns, and what preparing the graph made, for a later start on the same network: the turns alone when it
    /// is not prepared.
    /// Versioned; the machine's byte order.
    void save(std::ostream& out) const;
    /// Whether the turns, the hierarchy or the cells and their costs for the usual preferences all came from prepared
    /// bytes.
    bool wasLoaded() const;

    /// The core is the largest part of the network in which every arc can be reached from every other.
    bool leadsToCore(Arc arc) const;
    bool isReachedFromCore(Arc arc) const;
    /// Whether a trip that sets off on `from` may turn onto `to` where it ends, restrictions and one-way roads heeded.
    /// A car turns back onto the reverse of `from`, or onto the other carriageway where a divided road ends without a
    /// junction, only where nothing else is allowed there.
    bool allowsTurn(Arc from, Arc to) const;
    /// Whether the turn begins or continues a restricted sequence of turns, so that what is allowed after `to` depends
    /// on having come from `from`.
    bool isRestrictedAfter(Arc from, Arc to) const;
    /// Whether every way on from `arc` comes back along its reverse within a few streets: it leads into a dead end,
    /// of one way or of several.
    bool leadsOnlyBack(Arc arc) const;

    /// A short trip is found by a search outwards from the starts, as the plain search below finds it; a longer one
    /// through the hierarchy, which of two equally cheap paths takes the one that it meets first. Either way the cost
    /// is summed along the path, in the order of travel. Where a restricted sequence of turns leads along a start's
    /// arc, the path does not complete it: nothing tells whether the trip began it on the way to the start. Where
    /// sequences through one arc bar different turns and the cheapest way that each allows is barred by another, the
    /// path completes one of them, even where a dearer way would complete none.
    std::optional<Path> cheapestPath(const std::vector<ArcPosition>& starts, const std::vector<ArcPosition>& goals,
                                     const Costs& costs) const;
    /// The same from where `before` ends, by a trip that came along it: what its last turns began, a restricted
    /// sequence of turns, the way on does not complete. `before` was found by this graph.
    std::optional<Path> cheapestPathOn(const Path& before, const std::vector<ArcPosition>& goals,
                                       const Costs& costs) const;
    /// The same through the hierarchy or the cells alone, whatever the length of the trip.
    std::optional<Path> cheapestPathByHierarchy(const std::vector<ArcPosition>& starts,
                                                const std::vector<ArcPosition>& goals, const Costs& costs) const;
    std::optional<Path> cheapestPathByHierarchyOn(const Path& before, const std::vector<ArcPosition>& goals,
                                                  const Costs& costs) const;
    /// The same by a search of the whole graph outwards from the starts, which visits much more of a large map.
    std::optional<Path> cheapestPathByPlainSearch(const std::vector<ArcPosition>& starts,
                                                  const std::vector<ArcPosition>& goals, const Costs& costs) const;
    std::optional<Path> cheapestPathByPlainSearchOn(const Path& before, const std::vector<ArcPosition>& goals,
                                                    const Costs& costs) const;

    struct Turns;
    /// A position to set off from, and where the turns stand there.
    struct Start;

private:
    using Starts = std::vector<Start>;
    using Finder = std::optional<Path> (TurnGraph::*)(const Starts&, const std::vector<ArcPosition>&,
                                                      const Costs&) const;
    /// Each position in the states that a trip may have reached it in: those of the restricted sequences that lead
    /// along its arc, each of which allows no more than the arc's own, or else the arc's own.
    Starts startsAt(const std::vector<ArcPosition>& positions) const;
    std::optional<Path> findPathFromAnyPast(const std::vector<ArcPosition>& positions,
                                            const std::vector<ArcPosition>& goals, const Costs& costs,
                                            Finder find) const;
    /// Whether a trip may drive the path however it came to its start.
    bool isDrivableFromAnyPast(const Path& path) const;
    static Starts startsAfter(const Path& before);
    std::optional<Path> findPath(const Starts& starts, const std::vector<ArcPosition>& goals, const Costs& costs) const;
    std::optional<Path> findPathByHierarchy(const Starts& starts, const std::vector<ArcPosition>& goals,
                                            const Costs& costs) const;
    std::optional<Path> findPathByPlainSearch(const Starts& starts, const std::vector<ArcPosition>& goals,
                                              const Costs& costs) const;
    /// The state that the turn leads to, where it is allowed.
    std::optional<uint32_t> stateAfter(Arc from, Arc to) const;
    void prepareAfterTurns(std::istream* prepared, const std::stop_token& stop) const;
    void prepareHierarchy(std::istream* prepared, const std::stop_token& stop) const;
    void prepareCells(std::istream* prepared, const std::stop_token& stop) const;

    const RoadNetwork* m_network;
    std::shared_ptr<const Turns> m_turns;
};

} // namespace Services
