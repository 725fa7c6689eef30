#include "KTNav/providers/TileDownload.h"

#include "KTCore/math/Math.h"
#include "KTCore/stream/MemoryStream.h"
#include "KTNetwork/NetworkManager.h"
#include "KTPlatform/ImageCodec.h"

namespace KTNav {
namespace {

constexpr int kImageStepBytes = 8192;
constexpr double kLargestLongitude = 180;
constexpr double kLargestLatitude = 90;
/// Tiles made for the densest screens are four times as wide and as high as an ordinary tile.
constexpr int kLargestTileSide = 4 * kTilePixels;

} // namespace

KTCore::ObjectRef<KTNetwork::HTTPRequest> newTileRequest(const char* url) {
    auto request = KTCore::adoptRef(KTNetwork::HTTPRequest::alloc());
    request->setURL(url);
    request->setMethod("GET");
    request->setResponseStream(KTCore::makeRef<KTCore::MemoryStream>(kImageStepBytes, kImageStepBytes));
    return request;
}

bool isTileImage(KTCore::Stream& reply) {
    const std::optional<KTPlatform::ImageCodec::Size> size = KTPlatform::ImageCodec::measure(reply.contents());
    return size && size->width <= kLargestTileSide && size->height <= kLargestTileSide;
}

int downloadTile(KTNetwork::HTTPRequest* request, KTCore::Stream** image) {
    if (const int error = KTNetwork::NetworkManager::sendRequest(request)) {
        return error;
    }
    KTCore::ObjectRef<KTCore::Stream> reply = request->getResponseStream();
    if (request->getStatusCode() != KTNetwork::HTTPRequest::kStatusOK || reply->getSize() == 0 ||
        !isTileImage(*reply)) {
        return KTCore::ERROR_HTTP_FAILURE;
    }
    *image = reply.detach();
    return KTCore::ERROR_NONE;
}

double wrapLongitude(double degrees) {
    return KTCore::Math::Double::normalize(degrees, kLargestLongitude, -kLargestLongitude);
}

double wrapLatitude(double degrees) {
    return KTCore::Math::Double::normalize(degrees, kLargestLatitude, -kLargestLatitude);
}

} // namespace KTNav
