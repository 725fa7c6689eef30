#include "server/base/Digests.h"
#include "server/protocols/Protocols.h"
#include "server/protocols/bing/Operations.h"

namespace Services {
namespace Bing {
namespace {

using Operation = void (*)(const World&, pugi::xml_node, pugi::xml_node);

const std::map<std::string, Operation> kOperations = {
    {"CalculateRoute", answerCalculateRoute},
    {"Geocode", answerGeocode},
    {"ReverseGeocode", answerReverseGeocode},
    {"Search", answerSearch},
};

Response answer(const Sources& sources, const Request& http) {
    std::string action = http.headers["SOAPAction"];
    std::erase(action, '"');
    const std::string name = action.substr(action.rfind('/') + 1);
    const auto operation = kOperations.find(name);
    if (operation == kOperations.end()) {
        throw HttpError(kBadRequest, "no such action: " + action);
    }
    const pugi::xml_document envelope = parseXml(http.body);
    const pugi::xml_node request = requiredElement(requiredElement(envelope, name), "request");
    if (!sameSecret(trimmed(requiredElement(request, "ApplicationId").child_value()),
                    sources.settings.value("Bing", "accountkey"))) {
        throw HttpError(kForbidden, "wrong account key");
    }

    pugi::xml_document reply;
    pugi::xml_node root = reply.append_child("s:Envelope");
    addAttribute(root, "xmlns:s", "http://schemas.xmlsoap.org/soap/envelope/");
    addAttribute(root, "xmlns:a", "urn:velm-services");
    pugi::xml_node response = root.append_child("s:Body").append_child((name + "Response").c_str());
    operation->second(sources.world, request, response.append_child((name + "Result").c_str()));
    return xmlResponse(reply);
}

} // namespace

LatLon locationFrom(pugi::xml_node element) {
    return pointFrom(element.child_value("Latitude"), element.child_value("Longitude"));
}

void addLocation(pugi::xml_node parent, const char* name, LatLon point) {
    const pugi::xml_node location = parent.append_child(name);
    addElement(location, "a:Latitude", degreesText(point.lat));
    addElement(location, "a:Longitude", degreesText(point.lon));
}

} // namespace Bing

void addBing(Endpoints& endpoints, const Sources& sources) {
    for (const char* path : {"/bing/route", "/bing/geocode", "/bing/search"}) {
        endpoints.post(path, [&sources](const Request& request) { return Bing::answer(sources, request); });
    }
}

} // namespace Services
