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

Response tile(const TileRenderer& tiles, const View& view, TileStyle style, const Request& request) {
    try {
        return Response::png(tiles.png(view, style, request.abandoned));
    } catch (const PaintingStopped& stopped) {
        throw HttpError(kRequestTimeout, stopped.what());
    }
}

/// "STYLE/SERVER/QUADKEY.png"
Response quadkeyTile(const TileRenderer& tiles, const Request& request) {
    const std::optional<View> view = View::ofQuadkey(std::filesystem::path(request.rest).stem().string());
    if (!view) {
        throw HttpError(kBadRequest, "no such tile");
    }
    return tile(tiles, *view, styleNamed(request.rest.substr(0, request.rest.find('/'))), request);
}

} // namespace

void addTiles(Endpoints& endpoints, const Sources& sources) {
    endpoints.get("/grid-tiles", [&sources](const Request& request) {
        return tile(sources.tiles, gridViewFrom(request.query), styleNamed(request.query["style"]), request);
    });
    endpoints.get("/bing/tiles/", [&sources](const Request& request) { return quadkeyTile(sources.tiles, request); });
}

} // namespace Services
