#pragma once

#include "server/map/Road.h"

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

} // namespace Services::Dds
