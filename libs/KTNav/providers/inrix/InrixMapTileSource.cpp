#include "KTNav/providers/inrix/InrixMapTileSource.h"

#include "KTCore/config/Config.h"
#include "KTCore/system/Console.h"
#include "KTNav/KTNav.h"
#include "KTNav/providers/TileDownload.h"
#include "KTNav/providers/inrix/InrixConfig.h"
#include "KTNav/providers/inrix/InrixForm.h"
#include "KTNav/providers/inrix/InrixTokenService.h"
#include "KTNav/tiles/TiledMapView.h"
#include "KTNetwork/NetworkManager.h"

#include <algorithm>
#include <numeric>
#include <string>

namespace KTNav {
namespace {

using KTCore::String;

/// How the flow is drawn up to a zoom.
struct FlowStyle {
    int lastZoom;
    const char* roadClasses;
    int penWidthPixels;
};

constexpr int kFirstZoom = 5;
constexpr FlowStyle kFlowStyles[] = {
    {6, "1", 5}, {8, "1", 7}, {12, "1,2", 9}, {14, "1,2,3", 11}, {15, "1,2,3,4", 14}, {16, "1,2,3,4", 16},
};

String centerText(TiledMapView& view, int x, int y, int zoom) {
    const double middleY = std::midpoint(view.convertTileYToY(y, zoom), view.convertTileYToY(y + 1, zoom));
    const double middleX = std::midpoint(view.convertTileXToX(x, zoom), view.convertTileXToX(x + 1, zoom));
    return String::formatted("%20.18f|%20.18f", view.convertYToLat(middleY), view.convertXToLon(middleX));
}

} // namespace

InrixMapTileSource::InrixMapTileSource()
    : m_coverage(getConfig()->getString(InrixConfigGroup, InrixCoverage, "8")),
      m_speedBucketId(getConfig()->getString(InrixConfigGroup, InrixSpeedbucketId)) {}

int InrixMapTileSource::fetchTileLayer(TiledMapView* view, int x, int y, int zoom, MapLayer, KTCore::Stream** image) {
    if (zoom < kFirstZoom) {
        return KTCore::ERROR_NOT_ACTIVE;
    }
    const FlowStyle* style = std::find_if(std::begin(kFlowStyles), std::end(kFlowStyles),
                                          [zoom](const FlowStyle& row) { return zoom <= row.lastZoom; });
    if (style == std::end(kFlowStyles)) {
        return KTCore::ERROR_FAILED;
    }
    InrixTokenService::fetchToken();
    const String address = InrixTokenService::getTTSURL();
    if (address.isEmpty()) {
        return KTCore::ERROR_HTTP_FAILURE;
    }

    InrixForm form("Mobile.Tile");
    form.add("Token", InrixTokenService::getToken())
        .add("Layers", "T")
        .add("Coverage", m_coverage)
        .add("Format", "PNG")
        .add("Opacity", "75")
        .addVerbatim("Center", centerText(*view, x, y, zoom))
        .add("Zoom", std::to_string(zoom))
        .add("width", std::to_string(view->queryTileSize()))
        .add("height", std::to_string(view->queryTileSize()))
        .add("PenWidth", std::to_string(style->penWidthPixels))
        .add("FRCLevel", style->roadClasses);
    if (!m_speedBucketId.isEmpty()) {
        form.add("SpeedBucketID", m_speedBucketId);
    }

    const auto request = form.requestTo(address);
    if (const int error = KTNetwork::NetworkManager::sendRequest(request)) {
        return error;
    }
    if (request->getStatusCode() != KTNetwork::HTTPRequest::kStatusOK) {
        KTCore::Console::print(InrixLogCategory, "Bad traffic tile result");
        KTCore::Console::print(InrixLogCategory, request->getResponseStream());
    } else if (isTileImage(*request->getResponseStream())) {
        *image = KTCore::ObjectRef(request->getResponseStream()).detach();
    } else {
        KTCore::Console::print(InrixLogCategory, "Traffic tile result is no tile's picture");
    }
    return KTCore::ERROR_NONE;
}

} // namespace KTNav
