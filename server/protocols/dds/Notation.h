#pragma once

#include "server/map/Road.h"
#include "server/protocols/Trips.h"

#include <pugixml.hpp>

#include <string>

/// How DDS writes lines, roads and signs.
namespace Services::Dds {

/// "n,lat,lon,dlat,dlon,..." in steps of 0.00001 degrees.
std::string vectorString(LineView line);
/// "lat lon"
std::string positionText(LatLon point);
/// The point of the first "pos" element below the node, which holds the two numbers of positionText().
LatLon positionIn(pugi::xml_node node);
std::string roadUseOf(const Road& road);
/// The road's name, route numbers, and exit number or ramp mark, with backslashes between them.
std::string namesOf(const Road& road);
/// The routes and places on the signpost, in the same form; empty without one.
std::string signpostOf(const Carriageway& carriageway);
/// Why a trip has no route, as a client tells the user: "ORIGIN_OFF_ROAD", "WAYPOINT_OFF_ROAD" or
/// "DESTINATION_OFF_ROAD"; empty when no end lies far from the roads.
std::string offRoadReason(FarPlace place);

} // namespace Services::Dds
