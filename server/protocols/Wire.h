#pragma once

#include "server/base/Geo.h"
#include "server/http/Http.h"

#include <pugixml.hpp>

#include <string>
#include <string_view>

/// What the protocols have in common. Whatever reads a request throws HttpError 400 when it is malformed.
namespace Services {

/// The elements' names lose their namespace prefixes.
pugi::xml_document parseXml(const std::string& text);
/// The name of the document's outermost element without its prefix, found without parsing the rest; empty when the
/// text does not begin as a document does.
std::string rootElementName(std::string_view text);
/// The first element of that name anywhere below the node.
pugi::xml_node requiredElement(pugi::xml_node node, std::string_view name);

double numberFrom(std::string_view text);
/// A whole number from 0 to `most`; a larger one counts as `most`.
size_t countFrom(std::string_view text, size_t most);
/// A whole number from `lowest` to `highest`.
int wholeNumberFrom(std::string_view text, int lowest, int highest);
LatLon pointFrom(std::string_view lat, std::string_view lon);
/// Latitude and longitude with a comma, blanks or a bar between them. What follows them is ignored.
LatLon pointFrom(std::string_view text);

pugi::xml_node addElement(pugi::xml_node parent, const char* name, const std::string& text);
void addAttribute(pugi::xml_node element, const char* name, const std::string& value);
std::string degreesText(double degrees);
Response xmlResponse(const pugi::xml_document& document);

} // namespace Services
