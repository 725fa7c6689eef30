#include "KTNav/tiles/TiledMapRequest.h"

#include "KTCore/Errors.h"
#include "KTCore/stream/Stream.h"
#include "KTNav/tiles/TileRules.h"
#include "KTNav/tiles/TiledMapManager.h"
#include "KTNav/tiles/TiledMapView.h"

#include <array>

namespace KTNav {

int TiledMapRequest::execute() {
    std::array<KTCore::Stream*, kMaxMapLayers> images{};
    std::array<KTCore::ObjectRef<KTCore::Stream>, kMaxMapLayers> owners;
    for (int index = 0; index < kMaxMapLayers && !isCancelled(); ++index) {
        const auto layer = static_cast<MapLayer>(index);
        if (!(mask & mapLayerMask(layer))) {
            continue;
        }
        if (layer != MapLayer::Base) {
            // The tile is still worth showing without this layer.
            TiledMapManager::fetchTileLayer(view, x, y, zoom, layer, &images[index]);
        } else if (const int error = TiledMapManager::fetchTile(view, x, y, zoom, useCache, &images[index], &cacheType,
                                                                &cacheVersion)) {
            return error;
        }
        owners[index].consume(images[index]);
    }
    if (isCancelled()) {
        return KTCore::ERROR_CANCELLED;
    }

    const int error = mask == kBaseLayerMask ? view->createTileDelegate(images.front(), &tile)
                                             : view->createTileWithLayersDelegate(mask, images.data(), &tile);
    if (error) {
        TiledMapManager::removeFromCache(view, x, y, zoom);
    }
    return error;
}

} // namespace KTNav
