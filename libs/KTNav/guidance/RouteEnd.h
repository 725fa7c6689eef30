#pragma once

#include "KTNav/route/Route.h"

namespace KTNav {

/// A route ends where the roads come nearest to its destination when none leads there: the destination lies far from
/// every road that the start connects with. The distance from such an end to the destination, in metres; 0 for a route
/// that ends at its destination, or no farther from it than a door usually lies from its road.
double metresShortOfDestination(const Route& route);

} // namespace KTNav
