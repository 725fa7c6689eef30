#include "server/base/Digests.h"
#include "server/protocols/Protocols.h"
#include "server/protocols/dds/Operations.h"

#include <memory>

namespace Services {
namespace Dds {
namespace {

/// The setting that names each configuration, and the style of its tiles.
const std::map<std::string, std::string> kTileStyles = {
    {"clientconfig", "road"}, {"clientconfig3d", "unlabelled"}, {"ClientConfigTraffic", "traffic"}};

/// Requests that each cost a search. The client sends one a body, beside its probe uploads: those cost nothing to take,
/// and the client sends one for each probe taken since the last upload, as many as its pace and the wait allow, so
/// only the body's size bounds them.
constexpr size_t kMostRequestsPerBody = 256;
/// Each route holds a thread for the whole search, and the client asks for one route a body.
constexpr size_t kMostRoutesPerBody = 1;

bool asksForARoute(pugi::xml_node request) {
    const std::string method = request.attribute("methodName").value();
    return method == "DetermineRouteRequest" ||
           (method == "DDSXMLRequest" &&
            std::string_view(requiredElement(request, method).attribute("queryToken").value()) == "RMAN");
}

bool uploadsAProbe(pugi::xml_node request) {
    const std::string_view method = request.attribute("methodName").value();
    if (method != "DDSXMLRequest") {
        return false;
    }
    const pugi::xml_node keywords = requiredElement(request, method);
    return std::string_view(keywords.attribute("queryToken").value()) == "PNBT" &&
           KeywordRequest(keywords).input.has("PROBEID");
}

/// Before any is answered, so that a body of too many costs no more than reading it.
void checkRequestCount(pugi::xml_node first) {
    size_t searches = 0;
    size_t routes = 0;
    for (pugi::xml_node one = first; one; one = one.next_sibling("Request")) {
        searches += !uploadsAProbe(one);
        routes += asksForARoute(one);
    }
    if (searches > kMostRequestsPerBody || routes > kMostRoutesPerBody) {
        throw HttpError(kBadRequest, "too many requests in one body");
    }
}

class Service {
public:
    explicit Service(const Sources& sources) : m_world(sources.world), m_settings(sources.settings) {}

    Response answer(const Request& http) {
        const pugi::xml_document request = parseXml(http.body);
        const pugi::xml_node header = requiredElement(request, "RequestHeader");
        checkClient(header);

        pugi::xml_document reply;
        pugi::xml_node root = reply.append_child("xls:XLS");
        addAttribute(root, "xmlns:xls", "http://www.opengis.net/xls");
        addAttribute(root, "xmlns:gml", "http://www.opengis.net/gml");
        root.append_child("xls:ResponseHeader");
        const pugi::xml_node first = requiredElement(request, "Request");
        checkRequestCount(first);
        for (pugi::xml_node one = first; one; one = one.next_sibling("Request")) {
            const pugi::xml_node response = root.append_child("xls:Response");
            const std::string method = one.attribute("methodName").value();
            if (method == "PortrayMapRequest") {
                answerPortrayMap(header.attribute("configuration").value(), http.origin, response);
            } else {
                answerMethod(method, one, response);
            }
        }
        return xmlResponse(reply);
    }

private:
    void checkClient(pugi::xml_node header) const {
        if (header.attribute("clientName").value() != m_settings.value("dds", "clientname") ||
            !sameSecret(header.attribute("clientPassword").value(), m_settings.value("dds", "clientpassword"))) {
            throw HttpError(kForbidden, "wrong client name or password");
        }
    }

    void answerMethod(const std::string& method, pugi::xml_node request, pugi::xml_node response) {
        if (method == "DDSXMLRequest") {
            answerKeywords(requiredElement(request, method), response);
        } else if (method == "GeocodeRequest") {
            answerGeocode(m_world, request, response);
        } else if (method == "ReverseGeocodeRequest") {
            answerReverseGeocode(m_world, request, response);
        } else if (method == "DetermineRouteRequest") {
            answerDetermineRoute(m_world, m_recentRoutes, request, response);
        } else {
            throw HttpError(kBadRequest, "no such method: " + method);
        }
    }

    void answerKeywords(pugi::xml_node element, pugi::xml_node response) {
        const std::string query = element.attribute("queryToken").value();
        const KeywordRequest request(element);
        const KeywordReply reply(response);
        if (query == "RMAN") {
            answerRoute(m_world, m_recentRoutes, request, reply);
        } else if (query == "MRVW") {
            answerStreets(m_world, request, reply);
        } else if (query == "PNBT") {
            answerTraffic(m_world, m_recentRoutes, request, reply);
        } else {
            throw HttpError(kBadRequest, "no such query: " + query);
        }
    }

    void answerPortrayMap(const std::string& configuration, const std::string& origin, pugi::xml_node response) const {
        for (const auto& style : kTileStyles) {
            if (m_settings.value("dds", style.first) == configuration) {
                pugi::xml_node grid = response.append_child("xls:PortrayMapResponse").append_child("xls:TileGrid");
                addAttribute(grid.append_child("xls:GridLayer"), "name", "deCarta");
                addElement(grid.append_child("xls:Tile").append_child("xls:Map").append_child("xls:Content"), "xls:URL",
                           origin + "/grid-tiles?style=" + style.second);
                return;
            }
        }
        throw HttpError(kBadRequest, "no such configuration: " + configuration);
    }

    const World& m_world;
    const Settings& m_settings;
    RecentRoutes m_recentRoutes;
};

} // namespace
} // namespace Dds

void addDds(Endpoints& endpoints, const Sources& sources) {
    endpoints.post("/dds", [service = std::make_shared<Dds::Service>(sources)](const Request& request) {
        return service->answer(request);
    });
}

} // namespace Services
