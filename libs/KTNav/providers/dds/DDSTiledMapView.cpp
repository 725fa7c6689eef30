#include "KTNav/providers/dds/DDSTiledMapView.h"

#include "KTNav/providers/ServiceRequest.h"
#include "KTNav/providers/TileDownload.h"
#include "KTNav/providers/dds/DDSConfig.h"
#include "KTNav/providers/dds/DDSRequestBuilder.h"
#include "KTNav/providers/dds/DDSResponseParser.h"
#include "KTNav/providers/dds/DDSUtils.h"

namespace KTNav {

DDSTiledMapView::~DDSTiledMapView() {
    shutdown();
}

KTCore::String DDSTiledMapView::buildTileAddress(const char* urlTemplate, int x, int y, int zoom) {
    const DDSUtils::TileExtent& extent = DDSUtils::ZoomInfo[zoom - DDSUtils::kMinZoom];
    return KTCore::String::formatted("%s&LLMAX=%20.18f,%20.18f&N=%d&E=%d", urlTemplate, extent.northLatitude,
                                     extent.widthDegrees, -y, x);
}

int DDSTiledMapView::queryTileSize() const {
    return kTilePixels;
}

int DDSTiledMapView::queryZoomMin() const {
    return DDSUtils::kMinZoom;
}

int DDSTiledMapView::queryZoomMax() const {
    return DDSUtils::kMaxZoom;
}

int DDSTiledMapView::queryCacheVersion() const {
    return DDSUtils::getConfigGroup(getContext()).getInt32(DDSConfigMapCacheVersion, 1);
}

int DDSTiledMapView::queryCaps() const {
    return kTiledMapCaps;
}

int DDSTiledMapView::fetchTile(int x, int y, int zoom, KTCore::Stream** image) {
    if (hasSourceForLayer(MapLayer::Base)) {
        return fetchTileFromSource(x, y, zoom, MapLayer::Base, image);
    }
    if (getStyle() != MapStyle::Road && getStyle() != MapStyle::Perspective) {
        return KTCore::ERROR_NOT_SUPPORTED;
    }
    const char* configurationKey = getStyle() == MapStyle::Perspective ? DDSConfigClientConfig3D : nullptr;
    return fetchFrom(m_baseTemplate, configurationKey, x, y, zoom, image);
}

int DDSTiledMapView::fetchTileLayer(int x, int y, int zoom, MapLayer layer, KTCore::Stream** image) {
    if (hasSourceForLayer(layer)) {
        return fetchTileFromSource(x, y, zoom, layer, image);
    }
    if (layer != MapLayer::Traffic) {
        return KTCore::ERROR_NOT_SUPPORTED;
    }
    return fetchFrom(m_trafficTemplate, DDSConfigClientConfigTraffic, x, y, zoom, image);
}

int DDSTiledMapView::obtainTemplate(AddressTemplate& stored, const char* configurationKey, KTCore::String& text) {
    const std::lock_guard lock(stored.mutex);
    if (stored.text.isEmpty()) {
        DDSPortrayMapResponse response;
        if (const int error = sendAndRead(DDSRequestBuilder::portrayMapRequest(getContext(), configurationKey),
                                          DDSResponseParser::portrayMapResponse, &response)) {
            return error;
        }
        stored.text = response.urlTemplate;
    }
    text = stored.text;
    return text.isEmpty() ? KTCore::ERROR_HTTP_FAILURE : KTCore::ERROR_NONE;
}

int DDSTiledMapView::fetchFrom(AddressTemplate& stored, const char* configurationKey, int x, int y, int zoom,
                               KTCore::Stream** image) {
    if (zoom < DDSUtils::kMinZoom || zoom > DDSUtils::kMaxZoom) {
        return KTCore::ERROR_NOT_SUPPORTED;
    }
    KTCore::String urlTemplate;
    if (const int error = obtainTemplate(stored, configurationKey, urlTemplate)) {
        return error;
    }
    const auto request = newTileRequest(buildTileAddress(urlTemplate.c_str(), x, y, zoom).c_str());
    if (DDSUtils::getConfigGroup(getContext()).getBool(DDSConfigKeepAlive, true)) {
        request->setRequestHeader("Connection", "Keep-Alive");
    }
    return downloadTile(request, image);
}

double DDSTiledMapView::convertLonToX(double longitude) {
    return DDSUtils::convertLonToX(longitude);
}

double DDSTiledMapView::convertLatToY(double latitude) {
    return DDSUtils::convertLatToY(latitude);
}

double DDSTiledMapView::convertXToLon(double x) {
    return wrapLongitude(DDSUtils::convertXToLon(x));
}

double DDSTiledMapView::convertYToLat(double y) {
    return wrapLatitude(DDSUtils::convertYToLat(y));
}

int DDSTiledMapView::convertXToTileX(double x, int zoom) {
    return DDSUtils::convertXToTileX(x, zoom);
}

int DDSTiledMapView::convertYToTileY(double y, int zoom) {
    return DDSUtils::convertYToTileY(y, zoom);
}

double DDSTiledMapView::convertTileXToX(int tileX, int zoom) {
    return DDSUtils::convertTileXToX(tileX, zoom);
}

double DDSTiledMapView::convertTileYToY(int tileY, int zoom) {
    return DDSUtils::convertTileYToY(tileY, zoom);
}

} // namespace KTNav
