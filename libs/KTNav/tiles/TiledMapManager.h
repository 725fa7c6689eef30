#pragma once

#include "KTCore/math/Bounds.h"
#include "KTCore/string/String.h"
#include "KTNav/MapTypes.h"

namespace KTCore {
class Config;
class Stream;
class Task;
class TaskQueue;
} // namespace KTCore

namespace KTNav {

class TiledMapRequest;
class TiledMapView;

/// Turns the wishes of all tiled map views into tasks on the navigation queue, nearest tiles first, and keeps the
/// base images in the views' caches. A failed request is repeated until it succeeds or is cancelled.
///
/// Requests are made and cancelled on the main thread, and are ignored before initialize(). The fetch and cache
/// operations block and are meant for workers.
class TiledMapManager {
public:
    /// Returns 0.
    static int initialize(KTCore::Config* config);
    /// Cancels every request and waits for those that run.
    static void shutdown();

    /// The tile reaches TiledMapView::onMapTile(), with the base layer alone when that had to be downloaded.
    /// Repeating a wish can only raise its priority.
    static void requestTile(TiledMapView* view, int x, int y, int zoom, unsigned flags);
    /// A null view means all views.
    static void cancelRequests(TiledMapView* view, bool wait);
    /// Spares the tiles inside `keep`, both of whose corners count.
    static void cancelRequests(TiledMapView* view, const KTCore::Bounds2i& keep, bool wait);
    /// Until resumeRequests() no request starts; those that run go on.
    static void suspendRequests();
    static void resumeRequests();
    static bool isRequestPending(TiledMapView* view, int x, int y, int zoom, unsigned mask,
                                 TiledMapRequest** request = nullptr);

    /// A base image, from the cache or else downloaded and cached. With a null `image` it only fills the cache.
    /// `cacheType` and `cacheVersion` may be null, and are set only when the cache answered.
    static int fetchTile(TiledMapView* view, int x, int y, int zoom, bool useCache, KTCore::Stream** image,
                         CacheType* cacheType, unsigned* cacheVersion);
    /// Further layers are never cached.
    static int fetchTileLayer(TiledMapView* view, int x, int y, int zoom, MapLayer layer, KTCore::Stream** image);
    static void removeFromCache(TiledMapView* view, int x, int y, int zoom);
    /// A column beyond the grid's edge is named as the column it stands for across the 180th meridian.
    static KTCore::String buildCacheFilename(TiledMapView* view, int x, int y, int zoom);

private:
    void queueRequest(TiledMapView* view, int x, int y, int zoom, bool useCache, unsigned flags);
    void onTaskComplete(KTCore::TaskQueue* queue, KTCore::Task* task);

    bool m_suspended = false;
};

} // namespace KTNav
