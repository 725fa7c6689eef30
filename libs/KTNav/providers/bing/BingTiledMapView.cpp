#include "KTNav/providers/bing/BingTiledMapView.h"

#include "KTCore/Errors.h"
#include "KTCore/containers/Dictionary.h"
#include "KTCore/math/Math.h"
#include "KTCore/math/Truncate.h"
#include "KTNav/providers/TileDownload.h"
#include "KTNav/providers/bing/BingConfig.h"

#include <cmath>
#include <numbers>

namespace KTNav {
namespace {

using KTCore::Math::Double::deg2rad;
using KTCore::Math::Double::rad2deg;
using std::numbers::pi;

constexpr int kMinZoom = 4;
constexpr int kMaxZoom = 17;
constexpr int kLargestMeasurableZoom = 22;
constexpr double kHalfPixel = 0.5;
constexpr double kMapMiddle = 0.5;
constexpr double kFullTurnDegrees = 360;

const char* addressKeyOf(MapStyle style) {
    switch (style) {
    case MapStyle::Road:
        return BingConfigRoadTileServerURL;
    case MapStyle::Aerial:
        return BingConfigAerialTileServerURL;
    case MapStyle::Hybrid:
        return BingConfigHybridTileServerURL;
    default:
        return nullptr;
    }
}

char digit(int value) {
    return static_cast<char>('0' + value);
}

} // namespace

BingTiledMapView::~BingTiledMapView() {
    shutdown();
}

int BingTiledMapView::getMapSize(int zoom) {
    return zoom >= 0 && zoom <= kLargestMeasurableZoom ? kTilePixels << zoom : 0;
}

KTCore::String BingTiledMapView::getQuadKey(int x, int y, int zoom) {
    KTCore::String key;
    for (int bit = zoom - 1; bit >= 0; --bit) {
        key += digit((x >> bit & 1) | (y >> bit & 1) << 1);
    }
    return key;
}

KTCore::String BingTiledMapView::buildTileAddress(const char* format, char server, const char* quadKey) {
    KTCore::String address;
    for (std::string_view rest = format; !rest.empty();) {
        const std::string_view conversion = rest.substr(0, 2);
        if (conversion == "%c") {
            address += server;
        } else if (conversion == "%s") {
            address += quadKey;
        } else if (conversion == "%%") {
            address += '%';
        } else {
            address += rest.front();
            rest.remove_prefix(1);
            continue;
        }
        rest.remove_prefix(conversion.size());
    }
    return address;
}

int BingTiledMapView::queryTileSize() const {
    return kTilePixels;
}

int BingTiledMapView::queryZoomMin() const {
    return kMinZoom;
}

int BingTiledMapView::queryZoomMax() const {
    return kMaxZoom;
}

CacheType BingTiledMapView::queryCacheType() const {
    const bool isKept =
        getStyle() == MapStyle::Road && getBingConfigGroup(getContext()).getBool(BingConfigMapCachePersistent, true);
    return isKept ? CacheType::Persistent : CacheType::Session;
}

int BingTiledMapView::queryCacheVersion() const {
    return getBingConfigGroup(getContext()).getInt32(BingConfigMapCacheVersion, 1);
}

int BingTiledMapView::queryCaps() const {
    return kTiledMapCaps;
}

int BingTiledMapView::fetchTile(int x, int y, int zoom, KTCore::Stream** image) {
    if (hasSourceForLayer(MapLayer::Base)) {
        return fetchTileFromSource(x, y, zoom, MapLayer::Base, image);
    }
    const char* formatKey = addressKeyOf(getStyle());
    if (!formatKey) {
        return KTCore::ERROR_NOT_SUPPORTED;
    }
    const KTCore::String quadKey = getQuadKey(x, y, zoom);
    return fetchFrom(formatKey, quadKey.at(zoom - 1), quadKey.c_str(), image);
}

int BingTiledMapView::fetchTileLayer(int x, int y, int zoom, MapLayer layer, KTCore::Stream** image) {
    if (hasSourceForLayer(layer)) {
        return fetchTileFromSource(x, y, zoom, layer, image);
    }
    if (layer != MapLayer::Traffic) {
        return KTCore::ERROR_FAILED;
    }
    return fetchFrom(BingConfigTrafficTileServerURL, digit(x & 1), getQuadKey(x, y, zoom).c_str(), image);
}

int BingTiledMapView::fetchFrom(const char* formatKey, char server, const char* quadKey, KTCore::Stream** image) {
    const char* format = getBingConfigGroup(getContext()).getString(formatKey);
    return downloadTile(newTileRequest(buildTileAddress(format, server, quadKey).c_str()), image);
}

double BingTiledMapView::convertLonToX(double longitude) {
    return longitude / kFullTurnDegrees + kMapMiddle;
}

double BingTiledMapView::convertLatToY(double latitude) {
    return kMapMiddle - std::atanh(std::sin(deg2rad(latitude))) / (2 * pi);
}

double BingTiledMapView::convertXToLon(double x) {
    return wrapLongitude((x - kMapMiddle) * kFullTurnDegrees);
}

double BingTiledMapView::convertYToLat(double y) {
    const double northwards = kMapMiddle - KTCore::Math::Double::normalize(y, 1, 0);
    return wrapLatitude(rad2deg(std::atan(std::sinh(northwards * 2 * pi))));
}

int BingTiledMapView::convertXToTileX(double x, int zoom) {
    return KTCore::truncateToInt32((x * getMapSize(zoom) + kHalfPixel) / kTilePixels);
}

double BingTiledMapView::convertTileXToX(int tileX, int zoom) {
    return (static_cast<double>(tileX) * kTilePixels - kHalfPixel) / getMapSize(zoom);
}

} // namespace KTNav
