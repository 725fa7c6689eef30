#include "KTNav/tiles/TiledMapManager.h"

#include "KTCore/Errors.h"
#include "KTCore/file/FileCache.h"
#include "KTCore/task/TaskQueue.h"
#include "KTNav/KTNav.h"
#include "KTNav/tiles/TaskMatch.h"
#include "KTNav/tiles/TileRules.h"
#include "KTNav/tiles/TiledMapRequest.h"
#include "KTNav/tiles/TiledMapView.h"

#include <memory>
#include <utility>

namespace KTNav {
namespace {

using RequestMatch = TaskMatch<TiledMapRequest>;

constexpr int kCachedPriority = 101;
constexpr int kDownloadPriority = 100;
constexpr int kExtraLayerPriority = 94;

/// By MapStyle.
constexpr char kStyleLetters[] = "RAHP";

std::unique_ptr<TiledMapManager> g_manager;

bool isCached(TiledMapView* view, int x, int y, int zoom) {
    const KTCore::FileCache* cache = getCache(view->getCacheType());
    return cache && cache->doesExist(TiledMapManager::buildCacheFilename(view, x, y, zoom).c_str());
}

bool isOutdated(const TiledMapRequest& request) {
    return request.useCache && request.cacheType != CacheType::None &&
           request.cacheVersion < static_cast<unsigned>(request.view->getCacheVersion());
}

} // namespace

int TiledMapManager::initialize(KTCore::Config*) {
    if (!g_manager) {
        g_manager = std::make_unique<TiledMapManager>();
    }
    return KTCore::ERROR_NONE;
}

void TiledMapManager::shutdown() {
    cancelRequests(nullptr, true);
    g_manager.reset();
}

void TiledMapManager::requestTile(TiledMapView* view, int x, int y, int zoom, unsigned flags) {
    if (g_manager) {
        g_manager->queueRequest(view, x, y, zoom, true, flags);
    }
}

void TiledMapManager::queueRequest(TiledMapView* view, int x, int y, int zoom, bool useCache, unsigned flags) {
    if (view->createTileWithLayersDelegate.isNull()) {
        flags &= kBaseLayerMask;
    }
    if (flags == 0) {
        return;
    }
    // What is on the screen is all needed at once; the rest is there for when the map moves or turns.
    const int penalty =
        view->isInShownArea(x, y, zoom) ? 0 : distancePenalty(KTCore::Vector2i(x, y), view->getCenterTile());
    int priority = kDownloadPriority - penalty;

    TiledMapRequest* pending = nullptr;
    if (isRequestPending(view, x, y, zoom, firstLayersOf(flags), &pending)) {
        pending->setPriority(std::max(priority, pending->getPriority()));
        return;
    }
    if (isRequestPending(view, x, y, zoom, flags)) {
        return;
    }

    unsigned mask = flags;
    if (useCache && view->getCacheType() != CacheType::None) {
        if (isCached(view, x, y, zoom)) {
            priority = (flags == kBaseLayerMask ? kCachedPriority : kExtraLayerPriority) - penalty;
        } else if (!view->isShowingTile(x, y, zoom)) {
            // A shown tile that the cache failed to keep gets all its layers, or the view would ask for ever.
            mask = firstLayersOf(flags);
        }
    }

    const auto request = KTCore::makeRef<TiledMapRequest>(view, x, y, zoom, mask, useCache);
    request->setPriority(priority);
    request->setDelegate({this, &TiledMapManager::onTaskComplete});
    getTaskQueue()->enqueueFirst(request, m_suspended);
}

void TiledMapManager::onTaskComplete(KTCore::TaskQueue* queue, KTCore::Task* task) {
    auto& request = static_cast<TiledMapRequest&>(*task);
    void* tile = std::exchange(request.tile, nullptr);
    if (request.getError() == KTCore::ERROR_NONE) {
        if (isOutdated(request)) {
            queueRequest(request.view, request.x, request.y, request.zoom, false, request.mask);
        }
        request.view->onMapTile(tile, request.x, request.y, request.zoom, request.mask);
        return;
    }
    if (tile) {
        request.view->destroyMapTile(tile);
    }
    if (request.getError() != KTCore::ERROR_CANCELLED) {
        request.cacheType = CacheType::None;
        request.setDelay(kTileRetryDelayMs);
        queue->enqueueLast(task, m_suspended);
    }
}

void TiledMapManager::cancelRequests(TiledMapView* view, bool wait) {
    if (g_manager) {
        const auto isOfView = [view](const TiledMapRequest& request) { return !view || request.view == view; };
        getTaskQueue()->cancel(RequestMatch(g_manager.get(), isOfView), wait);
    }
}

void TiledMapManager::cancelRequests(TiledMapView* view, const KTCore::Bounds2i& keep, bool wait) {
    if (g_manager) {
        const auto isOutside = [&](const TiledMapRequest& request) {
            return request.view == view && !keep.contains(KTCore::Vector2i(request.x, request.y));
        };
        getTaskQueue()->cancel(RequestMatch(g_manager.get(), isOutside), wait);
    }
}

void TiledMapManager::suspendRequests() {
    if (g_manager && !std::exchange(g_manager->m_suspended, true)) {
        getTaskQueue()->suspend(KTCore::TaskFilter(g_manager.get()));
    }
}

void TiledMapManager::resumeRequests() {
    if (g_manager && std::exchange(g_manager->m_suspended, false)) {
        getTaskQueue()->resume(KTCore::TaskFilter(g_manager.get()));
    }
}

bool TiledMapManager::isRequestPending(TiledMapView* view, int x, int y, int zoom, unsigned mask,
                                       TiledMapRequest** request) {
    if (!g_manager) {
        return false;
    }
    const auto isWanted = [&](const TiledMapRequest& other) {
        return other.view == view && other.x == x && other.y == y && other.zoom == zoom && other.mask == mask &&
               !other.isCancelled();
    };
    KTCore::Task* found = getTaskQueue()->find(RequestMatch(g_manager.get(), isWanted), nullptr);
    if (request) {
        *request = static_cast<TiledMapRequest*>(found);
    }
    return found != nullptr;
}

int TiledMapManager::fetchTile(TiledMapView* view, int x, int y, int zoom, bool useCache, KTCore::Stream** image,
                               CacheType* cacheType, unsigned* cacheVersion) {
    const CacheType type = view->getCacheType();
    KTCore::FileCache* cache = getCache(type);
    const KTCore::String name = buildCacheFilename(view, x, y, zoom);
    if (cache && useCache &&
        (image ? cache->openFileRead(name.c_str(), image, cacheVersion) == KTCore::ERROR_NONE
               : cache->doesExist(name.c_str()))) {
        if (cacheType) {
            *cacheType = type;
        }
        return KTCore::ERROR_NONE;
    }

    KTCore::Stream* download = nullptr;
    // The grid may run on across the 180th meridian; the provider knows only its own columns.
    if (const int error = view->fetchTile(view->wrapTileX(x, zoom), y, zoom, &download)) {
        return error;
    }
    if (!download) {
        // A tile source may come back empty-handed, but there is no tile without its base image.
        return KTCore::ERROR_HTTP_FAILURE;
    }
    int storeResult = KTCore::ERROR_NONE;
    if (cache) {
        const int start = download->getPosition();
        storeResult = cache->addFile(name.c_str(), download, view->getCacheVersion());
        download->seekBegin(start);
    }
    if (!image) {
        download->release();
        return storeResult;
    }
    *image = download;
    return KTCore::ERROR_NONE;
}

int TiledMapManager::fetchTileLayer(TiledMapView* view, int x, int y, int zoom, MapLayer layer,
                                    KTCore::Stream** image) {
    return view->fetchTileLayer(view->wrapTileX(x, zoom), y, zoom, layer, image);
}

void TiledMapManager::removeFromCache(TiledMapView* view, int x, int y, int zoom) {
    if (KTCore::FileCache* cache = getCache(view->getCacheType())) {
        cache->removeFile(buildCacheFilename(view, x, y, zoom).c_str());
    }
}

KTCore::String TiledMapManager::buildCacheFilename(TiledMapView* view, int x, int y, int zoom) {
    return KTCore::String::formatted("map_%s_X%dY%dZ%d_S%c", Context::typeToString(view->getContext()),
                                     view->wrapTileX(x, zoom), y, zoom,
                                     kStyleLetters[static_cast<int>(view->getStyle())]);
}

} // namespace KTNav
