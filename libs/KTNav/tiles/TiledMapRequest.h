#pragma once

#include "KTCore/task/Task.h"
#include "KTNav/MapTypes.h"

namespace KTNav {

class TiledMapView;

/// The task that gathers the images of one tile and has the renderer make a tile object of them.
/// TiledMapManager fills it in and reads the outcome.
class TiledMapRequest : public KTCore::Task {
public:
    /// The view waits for its requests before it goes, so no reference is held.
    TiledMapRequest(TiledMapView* requester, int tileX, int tileY, int tileZoom, unsigned layers, bool mayUseCache)
        : view(requester), x(tileX), y(tileY), zoom(tileZoom), mask(layers), useCache(mayUseCache) {}

    int execute() override;

    TiledMapView* const view;
    const int x;
    const int y;
    const int zoom;
    const unsigned mask;
    const bool useCache;

    /// The renderer's tile object.
    void* tile = nullptr;
    /// The cache that the base image came from, and the version it was stored under.
    CacheType cacheType = CacheType::None;
    unsigned cacheVersion = 1;
};

} // namespace KTNav
