#include "server/routing/Maneuver.h"

#include "server/base/Text.h"

#include <algorithm>
#include <cmath>

namespace Services {
namespace {

bool shareName(const Road& a, const Road& b) {
    const bool shareRoute =
        std::find_first_of(a.routes.begin(), a.routes.end(), b.routes.begin(), b.routes.end()) != a.routes.end();
    return shareRoute || (!a.name.empty() && a.name == b.name);
}

bool readAlike(const Road& a, const Road& b) {
    return a.name == b.name && a.routes == b.routes && a.roadClass == b.roadClass && a.isLink == b.isLink &&
           a.isRoundabout == b.isRoundabout && b.exitNumber.empty();
}

/// Whether anyone coming from `from` would take `taken` rather than `other` without being told.
bool outshines(const Road& taken, const Road& other, const Road& from) {
    if (other.roadClass >= RoadClass::Service && taken.roadClass < RoadClass::Service) {
        return true;
    }
    if (other.isLink != taken.isLink) {
        return other.isLink && !from.isLink;
    }
    return shareName(from, taken) && !shareName(from, other) && other.roadClass > taken.roadClass;
}

void findFork(Maneuver& maneuver, const RoadNetwork& network, Arc from, Arc to, Mode mode) {
    if (std::abs(maneuver.angle) > Maneuver::kTurnDegrees) {
        return;
    }
    std::vector<Maneuver::Branch> branches;
    for (const Arc other : network.arcsAfter(from)) {
        const Maneuver::Branch branch{network.turnAngle(from, other), &network.roadOf(other)};
        const bool isRival = other != to && network.allows(other, mode) &&
                             std::abs(branch.angle) <= Maneuver::kTurnDegrees &&
                             !outshines(*maneuver.nextRoad, *branch.road, network.roadOf(from));
        if (isRival) {
            branches.push_back(branch);
        }
    }
    if (branches.empty()) {
        return;
    }
    std::sort(branches.begin(), branches.end(), [](const auto& a, const auto& b) { return a.angle < b.angle; });
    maneuver.forkIndex = std::count_if(branches.begin(), branches.end(),
                                       [&](const Maneuver::Branch& branch) { return branch.angle < maneuver.angle; });
    branches.insert(branches.begin() + maneuver.forkIndex, {maneuver.angle, maneuver.nextRoad});
    maneuver.fork = std::move(branches);
}

/// Whether the maneuver bears off where another branch of the fork runs more nearly straight on: the lanes straight
/// ahead lead there.
bool isBesideStraightOn(const Maneuver& maneuver) {
    return std::abs(maneuver.angle) > Maneuver::kStraightDegrees &&
           std::any_of(maneuver.fork.begin(), maneuver.fork.end(), [&](const Maneuver::Branch& branch) {
               return std::abs(branch.angle) < std::abs(maneuver.angle);
           });
}

/// The arrows that can mean this maneuver, the likeliest first.
std::vector<std::string> arrowsFor(const Maneuver& maneuver) {
    const bool forks = !maneuver.fork.empty();
    const bool isOuterBranch = forks && (maneuver.forkIndex == 0 || maneuver.forkIndex + 1 == maneuver.fork.size());
    const std::string side = (forks ? maneuver.forkIndex > 0 : maneuver.angle > 0) ? "right" : "left";
    const double degrees = std::abs(maneuver.angle);
    if (degrees > Maneuver::kTurningBackDegrees) {
        return {"reverse", "left"};
    }
    if (degrees > Maneuver::kTurnDegrees) {
        return {side, "sharp_" + side, "slight_" + side};
    }
    if (isOuterBranch && (maneuver.nextRoad->isLink || isBesideStraightOn(maneuver))) {
        return {"slight_" + side, side, "through"};
    }
    if (isOuterBranch || (!forks && degrees > Maneuver::kStraightDegrees)) {
        return {"slight_" + side, "through", side};
    }
    return {"through"};
}

bool shows(const std::string& lane, const std::string& arrow) {
    const std::vector<std::string> arrows = split(lane, ";");
    return std::count(arrows.begin(), arrows.end(), arrow) > 0 || (arrow == "through" && isOneOf(lane, {"", "none"}));
}

std::optional<Maneuver::Lanes> lanesFor(const Maneuver& maneuver, const std::vector<std::string>& lanes) {
    for (const std::string& arrow : arrowsFor(maneuver)) {
        const auto fits = [&](const std::string& lane) { return shows(lane, arrow); };
        const auto first = std::find_if(lanes.rbegin(), lanes.rend(), fits);
        if (first != lanes.rend()) {
            const auto end = std::find_if_not(first, lanes.rend(), fits);
            return Maneuver::Lanes{static_cast<int>(lanes.size()), static_cast<int>(first - lanes.rbegin()),
                                   static_cast<int>(end - lanes.rbegin()) - 1};
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<Maneuver> Maneuver::between(const RoadNetwork& network, Arc from, Arc to, Mode mode) {
    const Road& road = network.roadOf(from);
    Maneuver maneuver;
    maneuver.nextRoad = &network.roadOf(to);
    maneuver.nextCarriageway = &network.carriagewayOf(to);
    if (road.isRoundabout && maneuver.nextRoad->isRoundabout) {
        return std::nullopt;
    }
    const bool turnsBack = to == RoadNetwork::reverseOf(from);
    const bool atRoundabout = road.isRoundabout || maneuver.nextRoad->isRoundabout;
    maneuver.angle = turnsBack ? -kHalfCircle : network.turnAngle(from, to);
    maneuver.isAtJunction = network.endsAtJunction(from, mode) || turnsBack || atRoundabout;
    findFork(maneuver, network, from, to, mode);

    const bool turns = maneuver.isAtJunction && std::abs(maneuver.angle) > kTurnDegrees;
    if (!turns && maneuver.fork.empty()) {
        if (readAlike(road, *maneuver.nextRoad)) {
            return std::nullopt;
        }
        if (shareName(road, *maneuver.nextRoad) && !atRoundabout) {
            maneuver.angle = 0;
        }
    }
    if (mode == Mode::Driving && maneuver.isAtJunction) {
        maneuver.lanes = lanesFor(maneuver, network.carriagewayOf(from).turnLanes());
    }
    return maneuver;
}

void Maneuver::turnThroughRoundabout(const RoadNetwork& network, Arc from, double degrees, Mode mode) {
    angle = degrees;
    // The branches of the way round are no choice of the driver's.
    fork.clear();
    forkIndex = 0;
    if (mode == Mode::Driving) {
        lanes = lanesFor(*this, network.carriagewayOf(from).turnLanes());
    }
}

} // namespace Services
