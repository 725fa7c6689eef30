#include "KTNav/guidance/RouteEnd.h"

namespace KTNav {

namespace {

/// As far as the services look for a road at first, and more than a house or a car park usually lies from its road.
constexpr double kAtTheDestinationMetres = 120;

} // namespace

double metresShortOfDestination(const Route& route) {
    if (route.getWaypointCount() == 0 || route.getGeometry().getPointCount() == 0) {
        return 0;
    }
    const double metres = route.getLastPoint().calcDistance(route.getDestination().getPoint());
    return metres > kAtTheDestinationMetres ? metres : 0;
}

} // namespace KTNav
