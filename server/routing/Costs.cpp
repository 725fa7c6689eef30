#include "server/routing/Costs.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Services {
namespace {

constexpr double kRefusedFactor = 1000;
constexpr double kAvoidedFactor = 4;
constexpr double kLocalOnlyFactor = 10;
constexpr double kServiceRoadFactor = 2;
/// The shortest route counts distance at this speed, and time a little, lest it zigzag to save a metre.
constexpr double kShortestMetresPerSecond = 12;
constexpr double kShortestShareOfTime = 0.15;

constexpr double kTurnDegrees = 40;
constexpr double kTurningBackDegrees = 150;
constexpr double kRightTurnSeconds = 6;
constexpr double kLeftTurnSeconds = 10;
constexpr double kTurningBackSeconds = 45;
constexpr double kCrossingSeconds = 1.5;
constexpr double kWalkingTurnSeconds = 3;

} // namespace

double Costs::turnSeconds(const RoadNetwork& network, Arc from, Arc to, Mode mode) {
    const double angle = network.turnAngle(from, to);
    if (mode == Mode::Walking) {
        return std::abs(angle) > kTurnDegrees ? kWalkingTurnSeconds : 0;
    }
    if (std::abs(angle) > kTurningBackDegrees) {
        return kTurningBackSeconds;
    }
    if (!network.endsAtJunction(from, mode) || network.roadOf(from).isRoundabout) {
        return 0;
    }
    double seconds = network.roadOf(from).roadClass == RoadClass::Motorway ? 0 : kCrossingSeconds;
    if (std::abs(angle) > kTurnDegrees) {
        seconds = angle > 0 ? kRightTurnSeconds : kLeftTurnSeconds;
    }
    return network.roadOf(to).isRoundabout ? seconds : std::min(seconds, leavingAtOnceSeconds(network, from, to, mode));
}

double Costs::leavingAtOnceSeconds(const RoadNetwork& network, Arc from, Arc to, Mode mode) {
    const double angle = network.turnAngle(from, to);
    for (const Arc ring : network.arcsAfter(from)) {
        if (!network.roadOf(ring).isRoundabout || !network.allows(ring, mode)) {
            continue;
        }
        // The way out must leave on the outer side of the way on round the ring: one on its inner side is reached
        // only by going round.
        const double ringAngle = network.turnAngle(from, ring);
        if (ringAngle >= 0 ? angle >= ringAngle : angle <= ringAngle) {
            return turnSeconds(network, from, ring, mode);
        }
    }
    return std::numeric_limits<double>::infinity();
}

double Costs::ofArc(Arc arc) const {
    double cost = m_network.secondsOf(arc, m_preferences.mode());
    if (m_preferences.type == RouteType::Pedestrian) {
        return cost;
    }
    if (m_preferences.type == RouteType::Shortest) {
        cost = std::lerp(m_network.metresOf(arc) / kShortestMetresPerSecond, cost, kShortestShareOfTime);
    }
    const RoadNetwork::RoadTraits road = m_network.traitsOf(arc);
    const bool isFreeway = road.roadClass == RoadClass::Motorway;
    if ((isFreeway && m_preferences.type == RouteType::NoFreeways) || (road.isToll && m_preferences.avoidsTolls) ||
        (road.isCarpoolOnly && !m_preferences.isCarpool)) {
        return cost * kRefusedFactor;
    }
    if (isFreeway && m_preferences.type == RouteType::AvoidFreeways) {
        return cost * kAvoidedFactor;
    }
    if (road.carAccess == CarAccess::LocalOnly) {
        return cost * kLocalOnlyFactor;
    }
    return road.roadClass == RoadClass::Service ? cost * kServiceRoadFactor : cost;
}

double Costs::ofPart(Arc arc, double metres) const {
    return metres > 0 ? ofArc(arc) * std::min(1.0, metres / m_network.metresOf(arc)) : 0;
}

double Costs::ofTurn(double seconds) const {
    return m_preferences.type == RouteType::Shortest ? seconds * kShortestShareOfTime : seconds;
}

} // namespace Services
