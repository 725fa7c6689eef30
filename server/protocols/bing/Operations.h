#pragma once

#include "server/World.h"
#include "server/protocols/Wire.h"

/// The operations of the Bing services. Each reads the request element and writes into the result element.
namespace Services::Bing {

void answerCalculateRoute(const World& world, pugi::xml_node request, pugi::xml_node result);
void answerGeocode(const World& world, pugi::xml_node request, pugi::xml_node result);
void answerReverseGeocode(const World& world, pugi::xml_node request, pugi::xml_node result);
void answerSearch(const World& world, pugi::xml_node request, pugi::xml_node result);

/// Reads or writes an element's Latitude and Longitude children.
LatLon locationFrom(pugi::xml_node element);
void addLocation(pugi::xml_node parent, const char* name, LatLon point);

} // namespace Services::Bing
