#include "server/routing/Itinerary.h"

#include <algorithm>
#include <cmath>

namespace Services {
namespace {

/// Clients end a leg at its first point within 5 m of its maneuver, so a shorter one would confuse them.
constexpr double kShortestLegMetres = 8;
/// Coordinates are sent in steps of about a metre; between closer points the direction would be mere rounding.
constexpr double kClosestPointsMetres = 2.5;
/// Clients end a leg at its first point within 5 m of its end; a point a little farther may arrive within it, as
/// coordinates are sent in steps of about a metre.
constexpr double kLegEndReachMetres = 6;
constexpr double kBesideRoadMetres = 3;
/// A stop nearer straight on than this lies past the end of the road, as at a dead end: ahead, on neither side.
constexpr double kAheadDegrees = 45;
/// Roads often bend over their last few tens of metres to meet a roundabout's ring along it, and are offset from
/// one another where they meet it: the way a road leads is judged beyond that bend.
constexpr double kRoundaboutBendMetres = 30;
constexpr double kRoundaboutRoadSightMetres = 100;
/// How far along the ring its direction at the way in is judged: a small ring turns much within a few metres.
constexpr double kRingSightMetres = 5;
/// Further than this from where it began, a ring is taken not to close: a mapping's mistake, or no ring at all.
constexpr size_t kMostArcsOfARing = 64;
/// A road that joins a ring nearly along it still bears onto it, the way round; so much at least is shown.
constexpr double kBearingOntoRingDegrees = (Maneuver::kStraightDegrees + Maneuver::kTurnDegrees) / 2;

struct Cut {
    /// The maneuver comes before this stretch.
    size_t stretch;
    Maneuver maneuver;
};

/// What happens between the stretches of a stage: both are found in one pass over its junctions, as what a junction's
/// roads hold lies far apart in memory on a large map and is looked at by each.
struct Turns {
    std::vector<Cut> maneuvers;
    /// By stretch, the time lost in turning onto it from the one before; nothing for the first.
    std::vector<double> seconds;
};

double metresOf(std::span<const Stretch> stretches) {
    double metres = 0;
    for (const Stretch& stretch : stretches) {
        metres += stretch.metres();
    }
    return metres;
}

/// Makes one maneuver of two that follow each other at once.
void absorb(Maneuver& later, const Maneuver& earlier) {
    later.angle = turnBetween(0, earlier.angle + later.angle);
    later.isAtJunction |= earlier.isAtJunction;
    later.lanes = earlier.lanes;
    later.fork.clear();
}

/// The bearing on which a line leads away from its first point, beyond the bend with which it may leave it; empty
/// for a line too short to tell.
std::optional<double> bearingAwayAlong(LineView line) {
    const double farMetres = std::min(kRoundaboutRoadSightMetres, lengthOf(line));
    const double nearMetres = std::min(kRoundaboutBendMetres, farMetres / 2);
    if (farMetres - nearMetres < kClosestPointsMetres) {
        return std::nullopt;
    }
    return bearingBetween(pointAlong(line, nearMetres), pointAlong(line, farMetres));
}

/// Twice the area that a closed line rings, in square degrees: positive for one drawn anticlockwise.
double signedAreaOf(LineView ring) {
    double area = 0;
    for (size_t i = 1; i < ring.size(); ++i) {
        area += ring[i - 1].lon * ring[i].lat - ring[i].lon * ring[i - 1].lat;
    }
    return area;
}

/// The bearing on which a line leads up to its last point, judged before the bend with which it may reach it.
std::optional<double> approachBearing(LineView line) {
    const Line back(line.rbegin(), line.rend());
    const std::optional<double> away = bearingAwayAlong(back);
    return away ? std::optional(*away + kHalfCircle) : std::nullopt;
}

Side sideOf(LatLon stop, LineView leg) {
    const LatLon end = leg.back();
    if (metresBetween(end, stop) < kBesideRoadMetres) {
        return Side::Unknown;
    }
    const double turn = turnBetween(bearingBetween(leg[leg.size() - 2], end), bearingBetween(end, stop));
    if (std::abs(turn) < kAheadDegrees) {
        return Side::Unknown;
    }
    return turn < 0 ? Side::Left : Side::Right;
}

class Describer {
public:
    Describer(const RoadNetwork& network, Mode mode) : m_network(network), m_mode(mode) {}

    void addStage(const Stage& stage, LatLon stop) {
        const std::span<const Stretch> stretches = stage.path.stretches;
        Turns turns = turnsOf(stretches);
        const std::span<const double> turnSeconds = turns.seconds;
        std::vector<Cut> cuts = cutsOf(std::move(turns.maneuvers), stretches);
        size_t first = 0;
        for (size_t i = 0; i < cuts.size(); ++i) {
            Cut& cut = cuts[i];
            const size_t count = cut.stretch - first;
            Leg& leg = addLeg(stretches.subspan(first, count), turnSeconds.subspan(first, count));
            leg.seconds += turnSeconds[cut.stretch];
            leg.maneuver = std::move(cut.maneuver);
            const size_t next = i + 1 < cuts.size() ? cuts[i + 1].stretch : stretches.size();
            noteRoundabout(stretches.first(next), first, cut.stretch);
            first = cut.stretch;
        }
        Leg& last = addLeg(stretches.subspan(first), turnSeconds.subspan(first));
        last.stop = stage.stop;
        last.sideOfStop = sideOf(stop, last.points);
    }

    Itinerary legs;

private:
    std::vector<Cut> cutsOf(std::vector<Cut> maneuvers, std::span<const Stretch> stretches) const {
        std::vector<Cut> cuts;
        for (Cut& candidate : withoutLastBeforeAPass(std::move(maneuvers), stretches)) {
            const size_t i = candidate.stretch;
            const size_t previous = cuts.empty() ? 0 : cuts.back().stretch;
            if (metresOf(stretches.subspan(previous, i - previous)) >= kShortestLegMetres) {
                cuts.push_back(std::move(candidate));
            } else if (!cuts.empty()) {
                absorb(candidate.maneuver, cuts.back().maneuver);
                cuts.back() = std::move(candidate);
            }
        }
        return cuts;
    }

    Turns turnsOf(std::span<const Stretch> stretches) const {
        Turns turns;
        turns.seconds.resize(stretches.size());
        for (size_t i = 1; i < stretches.size(); ++i) {
            const Arc from = stretches[i - 1].arc;
            const Arc to = stretches[i].arc;
            std::optional<Maneuver> maneuver = Maneuver::between(m_network, from, to, m_mode);
            turns.seconds[i] = Costs::turnSeconds(m_network, from, to, m_mode);
            if (maneuver && metresOf(stretches.subspan(i)) >= kShortestLegMetres) {
                turns.maneuvers.push_back({i, std::move(*maneuver)});
            }
        }
        return turns;
    }

    /// Drops the last maneuvers while the way on from them passes near the end before it comes back there, as round a
    /// roundabout just after its way in: clients would end the leg to the stop at that pass, too short to arrive on.
    std::vector<Cut> withoutLastBeforeAPass(std::vector<Cut> maneuvers, std::span<const Stretch> stretches) const {
        const std::vector<double> passes = earlierPassesOf(stretches);
        while (!maneuvers.empty()) {
            const double before = metresOf(stretches.first(maneuvers.back().stretch));
            const auto pass = std::upper_bound(passes.begin(), passes.end(), before);
            if (pass == passes.end() || *pass - before >= kShortestLegMetres) {
                break;
            }
            maneuvers.pop_back();
        }
        return maneuvers;
    }

    /// How far along the stretches lie the points at which they pass near their end before the way in to it.
    std::vector<double> earlierPassesOf(std::span<const Stretch> stretches) const {
        std::vector<std::pair<double, LatLon>> points;
        double along = 0;
        for (const Stretch& stretch : stretches) {
            const Line line = slice(m_network.pointsOf(stretch.arc), stretch.fromMetres, stretch.toMetres);
            double within = 0;
            for (size_t k = 0; k < line.size(); ++k) {
                within += k == 0 ? 0 : metresBetween(line[k - 1], line[k]);
                points.emplace_back(along + within, line[k]);
            }
            along += stretch.metres();
        }
        if (points.empty()) {
            return {};
        }
        const LatLon end = points.back().second;
        const auto isNear = [end](const auto& point) { return metresBetween(point.second, end) < kLegEndReachMetres; };
        size_t approach = points.size() - 1;
        while (approach > 0 && isNear(points[approach - 1])) {
            --approach;
        }
        std::vector<double> passes;
        for (size_t k = 0; k < approach; ++k) {
            if (isNear(points[k])) {
                passes.push_back(points[k].first);
            }
        }
        return passes;
    }

    /// Given the time lost in turning onto each of the stretches.
    Leg& addLeg(std::span<const Stretch> stretches, std::span<const double> turnSeconds) {
        Leg leg;
        const auto longest =
            std::max_element(stretches.begin(), stretches.end(),
                             [](const Stretch& a, const Stretch& b) { return a.metres() < b.metres(); });
        leg.road = &m_network.roadOf(longest->arc);
        if (!legs.empty()) {
            leg.points = {legs.back().points.back()};
            if (legs.back().stop) {
                legs.back().maneuver.nextRoad = leg.road;
            }
        }
        for (size_t i = 0; i < stretches.size(); ++i) {
            addStretch(leg, stretches[i]);
            leg.seconds += i == 0 ? 0 : turnSeconds[i];
        }
        endAt(leg, pointAlong(m_network.pointsOf(stretches.back().arc), stretches.back().toMetres));
        return legs.emplace_back(std::move(leg));
    }

    void addStretch(Leg& leg, const Stretch& stretch) {
        if (stretch.metres() >= kClosestPointsMetres) {
            noteLimit(leg, m_network.carriagewayOf(stretch.arc).limit);
        }
        for (const LatLon point : slice(m_network.pointsOf(stretch.arc), stretch.fromMetres, stretch.toMetres)) {
            if (leg.points.empty() || metresBetween(leg.points.back(), point) >= kClosestPointsMetres) {
                leg.points.push_back(point);
            }
        }
        if (stretch.metres() > 0) {
            leg.seconds +=
                m_network.secondsOf(stretch.arc, m_mode) * stretch.metres() / m_network.metresOf(stretch.arc);
        }
    }

    static void endAt(Leg& leg, LatLon end) {
        if (leg.points.size() == 1) {
            leg.points.push_back(end);
        }
        leg.points.back() = end;
    }

    void noteLimit(Leg& leg, const SpeedLimit& limit) {
        if (m_mode == Mode::Walking || limit == m_limit) {
            return;
        }
        m_limit = limit;
        Leg& holder = leg.points.size() == 1 && !legs.empty() ? legs.back() : leg;
        holder.limits.push_back({holder.points.empty() ? 0 : holder.points.size() - 1, limit});
    }

    /// Given the stretches of a stage up to the next maneuver, and those of the leg just added among them, which ends
    /// before `end`.
    void noteRoundabout(std::span<const Stretch> stage, size_t first, size_t end) {
        if (!legs.back().road->isRoundabout) {
            return;
        }
        const bool hasEntry = first > 0 && legs.size() > 1 && !legs[legs.size() - 2].stop;
        // A stop just before the ring, or on it just past the way in, leaves no room for a maneuver between: the road
        // to the stop is the way in, and the stop's own maneuver bends onto the ring.
        Leg* stopAtWayIn = nullptr;
        if (first == 0 && legs.size() > 1) {
            Leg& previous = legs[legs.size() - 2];
            stopAtWayIn = previous.stop && !previous.road->isRoundabout ? &previous : nullptr;
        }
        noteRoundaboutExit(stage.subspan(first, end - first));
        const Arc before = stage[hasEntry ? first - 1 : first].arc;
        const std::optional<double> approach =
            hasEntry || stopAtWayIn ? approachBearing(legs[legs.size() - 2].points) : std::nullopt;
        const double through = turnThrough(approach, before, stage.subspan(end));
        legs.back().maneuver.turnThroughRoundabout(m_network, stage[end - 1].arc, through, m_mode);
        if (stopAtWayIn && approach) {
            const size_t onRing = firstOnRing(stage, first, end);
            stopAtWayIn->maneuver.angle =
                turnOnto(approach, stage[onRing > 0 ? onRing - 1 : 0].arc, stage.subspan(onRing, end - onRing));
        }
        if (hasEntry) {
            Maneuver& entry = legs[legs.size() - 2].maneuver;
            entry.turnThroughRoundabout(m_network, before, through, m_mode);
            // Its lanes lead where the driver goes on; its arrow bends the way round, as the car does on the way in.
            entry.angle = turnOnto(approach, before, stage.subspan(first, end - first));
        }
    }

    /// The first of the stretches from `first` up to `end` that goes round the ring: a stop may lie a little before it.
    size_t firstOnRing(std::span<const Stretch> stage, size_t first, size_t end) const {
        size_t onRing = first;
        while (onRing + 1 < end && !m_network.roadOf(stage[onRing].arc).isRoundabout) {
            ++onRing;
        }
        return onRing;
    }

    /// From the road that leads up to a roundabout, along `before`, to the road on which `after` leads away.
    double turnThrough(std::optional<double> approach, Arc before, std::span<const Stretch> after) const {
        if (after.front().arc == RoadNetwork::reverseOf(before)) {
            return -kHalfCircle;
        }
        const std::optional<double> departure = bearingAwayAlong(pathOf(after, kRoundaboutRoadSightMetres));
        if (!approach || !departure) {
            return m_network.turnAngle(before, after.front().arc);
        }
        return turnBetween(*approach, *departure);
    }

    /// From the road that leads up to a roundabout, along `before`, onto the ring: the way round, whichever way the
    /// roads' bends would make it look.
    double turnOnto(std::optional<double> approach, Arc before, std::span<const Stretch> ring) const {
        const Line way = pathOf(ring, kRingSightMetres);
        const double bend = approach && lengthOf(way) > 0
                                ? turnBetween(*approach, bearingBetween(way.front(), pointAlong(way, kRingSightMetres)))
                                : m_network.turnAngle(before, ring.front().arc);
        const std::optional<bool> anticlockwise = goesRoundAnticlockwise(ring.front().arc);
        if (!anticlockwise) {
            return bend;
        }
        // A ring driven round to the left is joined to the right, and the other way round.
        const double side = *anticlockwise ? 1 : -1;
        return side * std::max(side * bend, kBearingOntoRingDegrees);
    }

    /// Whether the ring of the roundabout that `arc` goes round is driven anticlockwise; empty where it does not
    /// close.
    std::optional<bool> goesRoundAnticlockwise(Arc arc) const {
        const NodeId start = m_network.endOf(RoadNetwork::reverseOf(arc));
        Line ring;
        Arc along = arc;
        for (size_t count = 0; count < kMostArcsOfARing; ++count) {
            const Line points = m_network.pointsOf(along);
            ring.insert(ring.end(), points.begin() + (ring.empty() ? 0 : 1), points.end());
            if (m_network.endOf(along) == start) {
                return signedAreaOf(ring) > 0;
            }
            const std::span<const Arc> onward = m_network.arcsAfter(along);
            const auto next = std::find_if(onward.begin(), onward.end(), [&](Arc other) {
                return other != RoadNetwork::reverseOf(along) && m_network.allows(other, m_mode) &&
                       m_network.roadOf(other).isRoundabout;
            });
            if (next == onward.end()) {
                return std::nullopt;
            }
            along = *next;
        }
        return std::nullopt;
    }

    /// The points of the stretches, until they have run for at least `metres`.
    Line pathOf(std::span<const Stretch> stretches, double metres) const {
        Line line;
        double run = 0;
        for (auto stretch = stretches.begin(); stretch != stretches.end() && run < metres; ++stretch) {
            const Line part = slice(m_network.pointsOf(stretch->arc), stretch->fromMetres, stretch->toMetres);
            line.insert(line.end(), part.begin() + (line.empty() ? 0 : 1), part.end());
            run += stretch->metres();
        }
        return line;
    }

    void noteRoundaboutExit(std::span<const Stretch> stretches) {
        const auto passesExit = [this](const Stretch& stretch) {
            const std::span<const Arc> onward = m_network.arcsAfter(stretch.arc);
            return m_network.roadOf(stretch.arc).isRoundabout &&
                   std::any_of(onward.begin(), onward.end(), [this](Arc arc) {
                       return m_network.allows(arc, m_mode) && !m_network.roadOf(arc).isRoundabout;
                   });
        };
        const int exit = static_cast<int>(std::count_if(stretches.begin(), stretches.end(), passesExit));
        legs.back().maneuver.roundaboutExit = exit;
        if (legs.size() > 1 && !legs[legs.size() - 2].stop) {
            legs[legs.size() - 2].maneuver.roundaboutExit = exit;
        }
    }

    const RoadNetwork& m_network;
    Mode m_mode;
    SpeedLimit m_limit;
};

bool isAnnounced(const Leg& leg) {
    const Maneuver& maneuver = leg.maneuver;
    return leg.stop || (maneuver.isAtJunction && (maneuver.angle != 0 || !maneuver.fork.empty() ||
                                                  maneuver.nextRoad->title() != leg.road->title()));
}

} // namespace

Itinerary planItinerary(const Router& router, const TripRequest& request) {
    Describer describer(router.network(), request.preferences.mode());
    for (const Stage& stage : router.route(request)) {
        describer.addStage(stage, request.stops[stage.stop]);
    }
    return lengthOf(lineOf(describer.legs)) < kShortestLegMetres ? Itinerary() : std::move(describer.legs);
}

Itinerary announcedLegs(const Itinerary& itinerary) {
    Itinerary announced;
    bool continues = false;
    for (const Leg& leg : itinerary) {
        Leg joined = leg;
        joined.limits.clear();
        if (continues) {
            const Leg& before = announced.back();
            joined.points.insert(joined.points.begin(), before.points.begin(), before.points.end() - 1);
            joined.seconds += before.seconds;
            joined.road = before.road;
            announced.pop_back();
        }
        announced.push_back(std::move(joined));
        continues = !isAnnounced(leg);
    }
    return announced;
}

Line lineOf(const Itinerary& itinerary) {
    Line line;
    for (const Leg& leg : itinerary) {
        line.insert(line.end(), leg.points.begin() + (line.empty() ? 0 : 1), leg.points.end());
    }
    return line;
}

} // namespace Services
