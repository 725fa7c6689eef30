#include "server/protocols/Protocols.h"
#include "server/protocols/Wire.h"
#include "server/tiles/TileRenderer.h"

#include <cmath>

namespace Services {
namespace {

TileStyle styleNamed(const std::string& name) {
    static const std::map<std::string, TileStyle> styles = {{"road", TileStyle::Road},
                                                            {"unlabelled", TileStyle::Unlabelled},
                                                            {"aerial", TileStyle::Aerial},
                                                            {"hybrid", TileStyle::Hybrid},
                                                            {"traffic", TileStyle::Traffic}};
    const auto style = styles.find(name);
    if (style == styles.end()) {
        throw HttpError(kBadRequest, "no such style: " + name);
    }
    return style->second;
}

/// LLMAX is the north-east corner of the tile at the origin, so its longitude is the width of every tile.
View gridViewFrom(const Fields& query) {
    const double zoom = std::round(std::log2(kFullCircle / pointFrom(query["LLMAX"]).lon));
    const double east = numberFrom(query["E"]);
    const double north = numberFrom(query["N"]);
    const bool isDrawn = zoom >= Scale::kLowestZoom && zoom <= Scale::kHighestZoom;
    if (!isDrawn || std::max(std::abs(east), std::abs(north)) > std::exp2(zoom)) {
        throw HttpError(kBadRequest, "no such tile");
    }
    return View::ofGridTile(static_cast<int>(zoom), east, north);
}

/// "STYLE/SERVER/QUADKEY.png"
Response quadkeyTile(const TileRenderer& tiles, const std::string& path) {
    const std::optional<View> view = View::ofQuadkey(std::filesystem::path(path).stem().string());
    if (!view) {
        throw HttpError(kBadRequest, "no such tile");
    }
    return Response::png(tiles.png(*view, styleNamed(path.substr(0, path.find('/')))));
}

} // namespace

void addTiles(Endpoints& endpoints, const Sources& sources) {
    endpoints.get("/grid-tiles", [&sources](const Request& request) {
        return Response::png(sources.tiles.png(gridViewFrom(request.query), styleNamed(request.query["style"])));
    });
    endpoints.get("/bing/tiles/",
                  [&sources](const Request& request) { return quadkeyTile(sources.tiles, request.rest); });
}

} // namespace Services
