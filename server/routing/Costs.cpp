#include "server/routing/Costs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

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
    std::vector<Arc> onward;
    std::vector<Arc> back;
    for (const Arc arc : network.arcsAfter(from)) {
        if (!network.roadOf(arc).isRoundabout) {
            continue;
        }
        if (network.allows(arc, mode)) {
            onward.push_back(arc);
        } else if (network.allows(RoadNetwork::reverseOf(arc), mode)) {
            back.push_back(arc);
        }
    }
    // A ring that may be driven both ways, or two that touch here, give no one side to leave on.
    if (onward.size() != 1 || back.size() != 1) {
        return std::numeric_limits<double>::infinity();
    }
    // Leaving at once, a car meets the ways out that lie between the ring's way on and the way in, on the side away
    // from the ring's way back, whichever way the ring turns: the others it reaches only by going round.
    const double onwardAngle = network.turnAngle(from, onward.front());
    const double angle = network.turnAngle(from, to);
    const bool isAtOnce =
        network.turnAngle(from, back.front()) < onwardAngle ? angle >= onwardAngle : angle <= onwardAngle;
    return isAtOnce ? turnSeconds(network, from, onward.front(), mode) : std::numeric_limits<double>::infinity();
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
