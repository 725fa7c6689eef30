#include "KTNav/guidance/RouteEnd.h"

namespace KTNav {

namespace {

/// Less is no farther than a house or a car park usually lies from its road.
constexpr double kWorthTellingMetres = 100;

} // namespace

double metresShortOfDestination(const Route& route) {
    const double metres = route.getMetresShortOfDestination();
    return metres > kWorthTellingMetres ? metres : 0;
}

} // namespace KTNav
