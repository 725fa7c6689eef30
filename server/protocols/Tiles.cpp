#include "server/base/Text.h"
#include "server/protocols/Protocols.h"
#include "server/protocols/Wire.h"
#include "server/tiles/TileRenderer.h"

#include <cmath>

namespace Services {
namespace {

/// The style, the server's letter and the quadkey with its extension.
constexpr size_t kQuadkeyPathParts = 3;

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

/// LLMAX is the north-east corner of the tile at the origin, so its longitude is the width of every tile. The grid
/// counts tiles east and north of latitude and longitude zero, half the world's columns and rows on either side.
/// Clients wrap columns round the date line, but a map that shows a pole asks also for the rows of its grid past the
/// world's edge, which are drawn empty.
View gridViewFrom(const Fields& query) {
    const double zoom = std::round(std::log2(kFullCircle / pointFrom(query["LLMAX"]).lon));
    if (!(zoom >= Scale::kLowestZoom && zoom <= Scale::kHighestZoom)) {
        throw HttpError(kBadRequest, "no such tile");
    }
    const int half = 1 << (static_cast<int>(zoom) - 1);
    const int whole = 2 * half;
    const int east = wholeNumberFrom(query["E"], -half, half - 1);
    const int north = wholeNumberFrom(query["N"], -whole, whole);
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
    const std::filesystem::path path(request.rest);
    const std::vector<std::string> parts = split(request.rest, "/");
    const std::optional<View> view = parts.size() == kQuadkeyPathParts && path.extension() == ".png"
                                         ? View::ofQuadkey(path.stem().string())
                                         : std::nullopt;
    if (!view) {
        throw HttpError(kBadRequest, "no such tile");
    }
    return tile(tiles, *view, styleNamed(parts.front()), request);
}

} // namespace

void addTiles(Endpoints& endpoints, const Sources& sources) {
    endpoints.get("/grid-tiles", [&sources](const Request& request) {
        return tile(sources.tiles, gridViewFrom(request.query), styleNamed(request.query["style"]), request);
    });
    endpoints.get("/bing/tiles/", [&sources](const Request& request) { return quadkeyTile(sources.tiles, request); });
}

} // namespace Services
