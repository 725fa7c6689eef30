#pragma once

#include "KTNav/route/Route.h"

namespace KTNav {

/// Where the provider could not reach a route's destination, the route ends where the roads that it can reach come
/// nearest. How far from the destination that is, in metres, when it is far enough to tell the user; otherwise 0.
double metresShortOfDestination(const Route& route);

} // namespace KTNav
