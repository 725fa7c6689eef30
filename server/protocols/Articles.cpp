#include "server/protocols/Protocols.h"
#include "server/protocols/Wire.h"
#include "server/tiles/TileRenderer.h"

#include <algorithm>

namespace Services {
namespace {

constexpr size_t kLargestPicturePixels = 640;
constexpr int kPictureZoom = 16;

bool hasArticle(const Place& place) {
    return !place.description.empty() || !place.encyclopediaPage.empty();
}

std::string textAbout(const Place& place) {
    return place.description.empty() ? join({place.name, place.address.oneLine()}, ", ") : place.description;
}

/// The encyclopedia's page if the map names one, else the server's own.
std::string pageAbout(const Place& place, const std::string& ownPage) {
    const size_t colon = place.encyclopediaPage.find(':');
    if (colon == std::string::npos) {
        return ownPage;
    }
    return "https://" + percentEncoded(place.encyclopediaPage.substr(0, colon)) + ".wikipedia.org/wiki/" +
           percentEncoded(place.encyclopediaPage.substr(colon + 1));
}

void addResult(pugi::xml_node results, const Place& place, const std::string& page, const std::string& picture) {
    pugi::xml_node result = results.append_child("result");
    addElement(result, "name", place.name);
    addElement(result, "lat", degreesText(place.address.point.lat));
    addElement(result, "lon", degreesText(place.address.point.lon));
    const pugi::xml_node address = result.append_child("addr");
    addElement(address, "street", place.address.streetLine());
    addElement(address, "city", place.address.city);
    addElement(address, "state", place.address.state);
    addElement(address, "zip", place.address.postalCode);
    addElement(result, "phone", place.phone);
    addElement(result, "text", textAbout(place));
    addElement(result, "image", picture);
    addElement(result, "url", pageAbout(place, page));
}

Response search(const PlaceSearch& places, const Request& request) {
    const pugi::xml_document document = parseXml(request.body);
    const pugi::xml_node search = requiredElement(document, "search");
    const pugi::xml_node size = search.child("imagesize");
    PlaceQuery query;
    query.centre = pointFrom(search.child("location").child_value("lat"), search.child("location").child_value("lon"));
    query.radiusMetres = numberFrom(search.child("bounds").child_value("radius"));
    query.filter = hasArticle;
    query.skip = countFrom(search.child_value("index"), PlaceQuery::kFarthestSkip);
    query.count = countFrom(search.child_value("count"), PlaceQuery::kLargestPage);
    const PlacePage page = places.find(query);

    pugi::xml_document reply;
    const pugi::xml_node results = reply.append_child("results");
    addAttribute(results, "more", page.hasMore ? "true" : "false");
    for (const Place* place : page.places) {
        const std::string id = places.idOf(*place);
        addResult(results, *place, request.origin + "/articles/pages/" + id,
                  format("%s/articles/pictures/%s-%ux%u.png", request.origin.c_str(), id.c_str(),
                         size.attribute("maxwidth").as_uint(Scale::kTilePixels),
                         size.attribute("maxheight").as_uint(Scale::kTilePixels)));
    }
    return xmlResponse(reply);
}

const Place& placeFrom(const PlaceSearch& places, const std::string& id) {
    const Place* place = places.withId(id);
    if (!place) {
        throw HttpError(kNotFound, "no such article");
    }
    return *place;
}

/// "ID-WIDTHxHEIGHT.png". The map holds no photographs, so the picture is of the place's surroundings.
Response picture(const Sources& sources, const std::string& name) {
    std::vector<std::string> fields = split(name, "-x.");
    fields.resize(3);
    const auto pixels = [](const std::string& text) {
        return std::max(1, static_cast<int>(countFrom(text, kLargestPicturePixels)));
    };
    const View view = View::around(placeFrom(sources.world.places, fields[0]).address.point,
                                   {Projection::Spherical, kPictureZoom}, pixels(fields[1]), pixels(fields[2]));
    return Response::png(sources.tiles.png(view, TileStyle::Unlabelled));
}

Response page(const Place& place) {
    return Response::page(place.name, "<p>" + escapeMarkup(textAbout(place)) + "</p>\n<p>" +
                                          escapeMarkup(join({place.address.oneLine(), place.phone}, " · ")) + "</p>");
}

} // namespace

void addArticles(Endpoints& endpoints, const Sources& sources) {
    const PlaceSearch& places = sources.world.places;
    endpoints.post("/articles", [&places](const Request& request) { return search(places, request); });
    endpoints.get("/articles/pages/",
                  [&places](const Request& request) { return page(placeFrom(places, request.rest)); });
    endpoints.get("/articles/pictures/", [&sources](const Request& request) { return picture(sources, request.rest); });
}

} // namespace Services
