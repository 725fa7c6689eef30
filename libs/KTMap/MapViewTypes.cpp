#include "KTMap/MapViewTypes.h"

#include "KTNav/route/Route.h"

namespace KTNav {

std::vector<ManeuverArrow> maneuverArrows(const Route* route, Maneuver* current, bool all) {
    if (!all || !route) {
        if (current && !current->isStop()) {
            return {{current, true}};
        }
        return {};
    }
    std::vector<ManeuverArrow> arrows;
    for (int index = route->getManeuverCount() - 2; index > 0; --index) {
        Maneuver* maneuver = route->getManeuver(index);
        if (maneuver->isStop() || maneuver->isImmediateCompound()) {
            continue;
        }
        const Maneuver* next = maneuver->getNext();
        const bool showsNextToo = next && next->isImmediateCompound();
        arrows.push_back({maneuver, maneuver == current || (showsNextToo && next == current)});
    }
    return arrows;
}

} // namespace KTNav
