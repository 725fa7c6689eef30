#include "server/routing/Router.h"

#include "server/map/PreparedData.h"
#include "server/routing/PieceWriter.h"
#include "server/routing/StopOrder.h"
#include "server/routing/StoredBytes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <future>
#include <istream>
#include <memory>
#include <numeric>
#include <ostream>
#include <span>
#include <streambuf>

namespace Services {
namespace {

constexpr double kFirstSnapMetres = 120;
/// Roads that are about as near as the nearest all serve, so that a point on a junction is on each of its roads.
constexpr double kEquallyNearMetres = 1;
/// How much nearer a road must be to be preferred when it is an unlikely place to be, or runs across the heading.
constexpr double kUnlikelyRoadMetres = 15;
constexpr double kWrongHeadingMetres = 50;
/// How near the end of a road a point must be to lie at the junction there: the start of a road ahead serves as well
/// as that end only within this of it.
constexpr double kAtAJunctionMetres = kEquallyNearMetres;
constexpr double kNoWayCost = 1e12;

using Positions = std::vector<ArcPosition>;

/// The kept turns of the graph for driving, its hierarchy or cells, and the usual costs worked into them.
const std::string kKeptSection = "turns";
constexpr uint32_t kKeptVersion = 6;

/// Reads kept bytes where they lie, letting go of them as they are read when they are a prepared file's: arrays of
/// gigabytes are copied out of it, and would otherwise be in memory twice until the last of them was read.
class BytesReader : public std::streambuf, public StoredBytes::BytesInPlace {
public:
    explicit BytesReader(std::string_view bytes, const PreparedData* prepared = nullptr)
        : m_prepared(prepared), m_holder(prepared ? prepared->holderOf(bytes) : nullptr), m_letGoUpTo(bytes.data()) {
        // Only read: the get area is never written through.
        char* first = const_cast<char*>(bytes.data());
        setg(first, first, first + bytes.size());
    }

    std::span<const char> rest() const override { return {gptr(), egptr()}; }
    void pass(size_t bytes) override {
        setg(eback(), gptr() + std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(bytes), egptr() - gptr()), egptr());
    }
    std::shared_ptr<const void> holder() const override { return m_holder; }
    void letGo(std::span<const char> bytes) const override {
        if (m_prepared) {
            m_prepared->letGo({bytes.data(), bytes.size()});
        }
    }

protected:
    std::streamsize xsgetn(char* to, std::streamsize count) override {
        const std::streamsize taken = std::min<std::streamsize>(count, egptr() - gptr());
        // A window at a time, so that no more than a window of what was copied stays in memory twice.
        for (std::streamsize done = 0; done < taken;) {
            const std::streamsize piece = std::min(taken - done, kWindowBytes);
            copy(to + done, gptr(), static_cast<size_t>(piece));
            setg(eback(), gptr() + piece, egptr());
            done += piece;
            if (m_prepared && gptr() - m_letGoUpTo >= kLetGoBytes) {
                // Whole pages only: the one at the read's end, which the next read may need, stays.
                m_prepared->letGo({m_letGoUpTo, static_cast<size_t>(gptr() - m_letGoUpTo)});
                m_letGoUpTo = gptr();
            }
        }
        return taken;
    }

private:
    /// An array of hundreds of megabytes is copied in a few stretches at once, as reading it from the file is slow
    /// for one thread alone.
    static void copy(char* to, const char* from, size_t bytes) {
        if (bytes < kCopiedApartBytes) {
            std::memcpy(to, from, bytes);
            return;
        }
        const size_t stretch = bytes / kStretches;
        std::array<std::future<void>, kStretches - 1> later;
        for (size_t i = 1; i < kStretches; ++i) {
            const size_t length = i + 1 == kStretches ? bytes - i * stretch : stretch;
            later[i - 1] =
                std::async(std::launch::async, [=] { std::memcpy(to + i * stretch, from + i * stretch, length); });
        }
        std::memcpy(to, from, stretch);
        for (std::future<void>& part : later) {
            part.get();
        }
    }

    static constexpr size_t kCopiedApartBytes = size_t(64) << 20;
    static constexpr std::streamsize kWindowBytes = std::streamsize(256) << 20;
    static constexpr size_t kStretches = 4;
    static constexpr std::ptrdiff_t kLetGoBytes = 16 << 20;
    const PreparedData* m_prepared;
    std::shared_ptr<const void> m_holder;
    const char* m_letGoUpTo;
};

/// Whether a point may snap to any road, or only to one that is connected with the core of the network.
enum class Snapping { Nearest, Connected };

/// One try at a request.
class Attempt {
public:
    Attempt(const RoadNetwork& network, const TurnGraph& graph, const TripRequest& request, Snapping snapping)
        : m_network(network), m_graph(graph), m_request(request), m_snapping(snapping),
          m_costs(network, request.preferences) {
        m_places.push_back(snap(request.origin, std::nullopt, true, false));
        for (const LatLon& stop : request.stops) {
            m_places.push_back(snap(stop, std::nullopt, &stop != &request.stops.back(), true));
        }
    }

    std::vector<Stage> route() const {
        std::vector<Stage> stages;
        Positions ahead;
        if (m_request.heading && mode() == Mode::Driving) {
            ahead = snap(m_request.origin, m_request.heading, true, false);
        }
        size_t from = 0;
        for (const size_t to : order()) {
            // A car goes on from a stop the way it came, and a restricted sequence of turns that it began on its way
            // there is still one that it may not complete.
            std::optional<Path> path = stages.empty() || mode() != Mode::Driving
                                           ? m_graph.cheapestPath(ahead, m_places[to], m_costs)
                                           : m_graph.cheapestPathOn(stages.back().path, m_places[to], m_costs);
            if (!path) {
                path = m_graph.cheapestPath(m_places[from], m_places[to], m_costs);
            }
            if (!path) {
                return {};
            }
            stages.push_back({to - 1, std::move(*path)});
            from = to;
        }
        return stages;
    }

private:
    Mode mode() const { return m_request.preferences.mode(); }

    std::vector<size_t> order() const {
        if (m_request.mayReorderStops) {
            return cheapestOrder(m_places.size(), [this](size_t from, size_t to) {
                const std::optional<Path> path = m_graph.cheapestPath(m_places[from], m_places[to], m_costs);
                return path ? path->cost : kNoWayCost;
            });
        }
        std::vector<size_t> asGiven(m_request.stops.size());
        std::iota(asGiven.begin(), asGiven.end(), 1);
        return asGiven;
    }

    Positions snap(LatLon point, std::optional<double> heading, bool isLeft, bool isReached) const {
        const auto isUsable = [&](Arc arc) {
            const bool isConnected =
                (!isLeft || m_graph.leadsToCore(arc)) && (!isReached || m_graph.isReachedFromCore(arc));
            return m_network.allows(arc, mode()) && (m_snapping == Snapping::Nearest || isConnected);
        };
        const Positions near = snapWithin(std::min(kFirstSnapMetres, m_request.snapMetres), point, heading, isUsable);
        return near.empty() ? snapWithin(m_request.snapMetres, point, heading, isUsable) : near;
    }

    Positions snapWithin(double metres, LatLon point, std::optional<double> heading,
                         const std::function<bool(Arc)>& isUsable) const {
        std::multimap<double, ArcPosition> byMisfit;
        for (const RoadId road : m_network.map().roadIndex.touching(Box::around(point, metres))) {
            for (const Arc arc : m_network.arcsOf(road)) {
                const NearestPoint nearest = isUsable(arc) ? m_network.nearestOn(arc, point) : NearestPoint();
                if (nearest.awayMetres <= metres) {
                    byMisfit.emplace(misfitOf(arc, nearest, heading), ArcPosition{arc, nearest.alongMetres});
                }
            }
        }
        Positions positions;
        for (const auto& candidate : byMisfit) {
            if (candidate.first <= byMisfit.begin()->first + kEquallyNearMetres) {
                positions.push_back(candidate.second);
            }
        }
        if (heading) {
            keepAheadOfJunctions(positions);
        }
        return positions;
    }

    /// A point at the junction where one road ends and another that runs the same way starts is taken as on the one
    /// ahead where the car may go on through the junction to it: from the end of the one behind, a route could begin
    /// with a turn there, hidden in the departure and too late to take. Where the car may not go on, it is taken as
    /// still on the road behind, to turn at the junction where it may; and where the road ahead leads only into a dead
    /// end, as on either, so that a turn at the junction serves in place of one at the dead end's far end. Where going
    /// on begins a restricted sequence of turns, it is taken as on the road behind too: a route from the road ahead
    /// keeps clear of completing every sequence that may have begun behind it, which may bar more than this one.
    void keepAheadOfJunctions(Positions& positions) const {
        const Positions fitting = positions;
        const auto meets = [&](const ArcPosition& behind, const ArcPosition& ahead) {
            const std::span<const Arc> after = m_network.arcsAfter(behind.arc);
            return m_network.metresOf(behind.arc) - behind.alongMetres < kAtAJunctionMetres &&
                   ahead.arc != RoadNetwork::reverseOf(behind.arc) &&
                   std::find(after.begin(), after.end(), ahead.arc) != after.end();
        };
        const auto passes = [&](const ArcPosition& behind, const ArcPosition& ahead) {
            return meets(behind, ahead) && m_graph.allowsTurn(behind.arc, ahead.arc);
        };
        const auto isRestricted = [&](const ArcPosition& behind, const ArcPosition& ahead) {
            return passes(behind, ahead) && m_graph.isRestrictedAfter(behind.arc, ahead.arc);
        };
        const auto anyFitting = [&](const auto& fits) { return std::any_of(fitting.begin(), fitting.end(), fits); };
        std::erase_if(positions, [&](const ArcPosition& position) {
            const bool goesThrough = anyFitting([&](const ArcPosition& ahead) {
                return passes(position, ahead) && !isRestricted(position, ahead) && !m_graph.leadsOnlyBack(ahead.arc);
            });
            // Only at the junction: a point that lies some way along the road ahead may have passed it.
            const bool isAtJunction = position.alongMetres < kAtAJunctionMetres;
            const bool isBarred = isAtJunction &&
                                  anyFitting([&](const ArcPosition& behind) { return meets(behind, position); }) &&
                                  !anyFitting([&](const ArcPosition& behind) { return passes(behind, position); });
            return goesThrough || isBarred;
        });
    }

    double misfitOf(Arc arc, const NearestPoint& nearest, std::optional<double> heading) const {
        if (heading) {
            const double offCourse = radians(turnBetween(*heading, nearest.bearing));
            return nearest.awayMetres + kWrongHeadingMetres * (1 - std::cos(offCourse)) / 2;
        }
        const Road& road = m_network.roadOf(arc);
        const bool isUnlikely = road.roadClass == RoadClass::Motorway || road.isTunnel;
        return nearest.awayMetres + (isUnlikely ? std::min(nearest.awayMetres, kUnlikelyRoadMetres) : 0);
    }

    const RoadNetwork& m_network;
    const TurnGraph& m_graph;
    const TripRequest& m_request;
    Snapping m_snapping;
    Costs m_costs;
    /// The origin, then the stops.
    std::vector<Positions> m_places;
};

} // namespace

Router::Router(const Map& map, std::istream* prepared)
    : m_network(map), m_driving(m_network, Mode::Driving, prepared), m_walking([this] { return walkingGraph(); }) {}

Router::Router(const Map& map, Later, const PreparedData* prepared)
    : m_network(map), m_driving(drivingGraph(prepared)), m_walking([this] { return walkingGraph(); }) {}

TurnGraph Router::drivingGraph(const PreparedData* prepared) const {
    // The turns check themselves as they are read; the rest of the section is checked while the routes prepare.
    const std::optional<std::string_view> kept =
        prepared ? prepared->uncheckedSection(kKeptSection, kKeptVersion) : std::nullopt;
    if (!kept) {
        return {m_network, Mode::Driving, TurnGraph::Later{}};
    }
    BytesReader bytes(*kept, prepared);
    std::istream in(&bytes);
    return {m_network, Mode::Driving, TurnGraph::Later{}, TurnGraph::Speedup::BySize, &in};
}

TurnGraph Router::walkingGraph() const {
    // The first walk on a large map would wait seconds for the graph's preparing; until it is done, walks are found
    // by the plain search, with the same answers.
    TurnGraph walking(m_network, Mode::Walking, TurnGraph::Later{});
    m_preparingWalking = std::jthread([walking](const std::stop_token& stop) { walking.prepare(nullptr, stop); });
    return walking;
}

void Router::save(std::ostream& out) const {
    m_driving.save(out);
}

void Router::prepare(const PreparedData& prepared, std::stop_token stop) const {
    // Read through for its checksum here, while routes are already found without it: damaged bytes are not taken.
    const std::optional<std::string_view> kept = prepared.section(kKeptSection, kKeptVersion);
    if (!kept) {
        m_driving.prepare(nullptr, std::move(stop));
        return;
    }
    // Bytes of another map are not taken: the graph is prepared anew then.
    BytesReader bytes(*kept, &prepared);
    std::istream in(&bytes);
    m_driving.prepare(&in, std::move(stop));
    prepared.letGo(*kept);
}

bool Router::keep(PreparedData& prepared) const {
    if (!m_driving.isPrepared()) {
        return false;
    }
    if (!prepared.isKept() || m_driving.wasLoaded()) {
        return true;
    }
    try {
        prepared.save(kKeptSection, kKeptVersion, [&](const auto& write) {
            PieceWriter pieces(write);
            std::ostream out(&pieces);
            // The stream would otherwise take a failed write for no more than a bad state, and say nothing of it.
            out.exceptions(std::ios::badbit);
            m_driving.save(out);
            out.flush();
        });
        return true;
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "velm-services: the prepared routes are not kept: %s\n", error.what());
        return false;
    }
}

std::vector<Stage> Router::route(const TripRequest& request) const {
    const TurnGraph& graph = request.preferences.mode() == Mode::Walking ? *m_walking : m_driving;
    std::vector<Stage> stages = Attempt(m_network, graph, request, Snapping::Nearest).route();
    return stages.empty() ? Attempt(m_network, graph, request, Snapping::Connected).route() : stages;
}

} // namespace Services
