#pragma once

#include "KTNav/providers/dds/ManeuverRules.h"

namespace KTNav {
class Route;
}

/// Readers of the compound values in a leg of a route reply. A value that makes no sense changes nothing.
namespace KTNav::DDS {

/// LANECON: how many lanes arrive at the maneuver, and which of them to take.
void parse_lanecon(const char* text, ManeuverInfo* info);

/// FORK: the branches at the maneuver. There is no fork unless the route's own branch is one of them.
void parseFork(const char* text, ManeuverInfo* info);

/// SPEEDLIMITVI, such as "3:7,55MPH": a limit from one vertex of the leg to another. `legStart` is the number of
/// points that the route had before the leg.
void parseSpeedLimit(const char* text, int legStart, Route* route);

/// TURN: the service's own words for the turn.
Maneuver::Type parseTurn(const char* text);

} // namespace KTNav::DDS
