#include "KTNav/tiles/TiledMapView.h"

#include "KTCore/Errors.h"
#include "KTCore/config/Config.h"
#include "KTCore/event/EventManager.h"
#include "KTCore/task/TaskQueue.h"
#include "KTNav/Factories.h"
#include "KTNav/KTNav.h"
#include "KTNav/NavEvents.h"
#include "KTNav/tiles/MapTileSource.h"
#include "KTNav/tiles/TileRules.h"
#include "KTNav/tiles/TiledMapManager.h"
#include "KTNav/tiles/TiledMapPrecacher.h"
#include "KTPlatform/Clock.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <utility>

namespace KTNav {

using KTCore::Vector2i;

namespace {

constexpr int kDefaultTrafficUpdateTimeMinMs = 30000;
constexpr int kDefaultTrafficUpdateTimeMaxMs = 300000;
constexpr std::int64_t kShortestLayerTimerMs = 1000;
constexpr int kStartingZoomBelowMax = 2;
constexpr int kMarginSlots = 2;

/// Odd, so that the centre tile has a middle slot.
int slotsToCover(int pixels, int tilePixels) {
    return (pixels / tilePixels + kMarginSlots) | 1;
}

} // namespace

/// Locked, because the main thread may replace a source while a worker downloads through it.
struct TiledMapView::SourceSlots {
    std::mutex mutex;
    std::array<KTCore::ObjectRef<MapTileSource>, kMaxMapLayers> byLayer;
};

TiledMapView::TiledMapView(Context::Type context, MapStyle style)
    : m_context(context), m_style(style), m_sources(std::make_unique<SourceSlots>()) {}

TiledMapView::~TiledMapView() {
    panEnd();
    for (const Tile& tile : m_tiles) {
        TiledMapView::destroyMapTile(tile.object);
    }
}

int TiledMapView::initialize(bool precache) {
    const KTCore::Dictionary& settings = getConfig()->getGroup(MapConfigGroup);
    m_trafficUpdateTimeMinMs = settings.getInt32("TrafficUpdateTimeMin", kDefaultTrafficUpdateTimeMinMs);
    m_trafficUpdateTimeMaxMs = settings.getInt32("TrafficUpdateTimeMax", kDefaultTrafficUpdateTimeMaxMs);

    KTCore::EventManager::subscribeEvent(this, EVENT_PERSISTENT_CACHE_CLEARED);
    KTCore::EventManager::subscribeEvent(this, EVENT_CACHES_CLEARED);

    m_zoomMin = queryZoomMin();
    m_zoomMax = queryZoomMax();
    m_zoom = m_zoomMax - kStartingZoomBelowMax;
    m_tileExtents.clear();
    for (int zoom = m_zoomMin; zoom <= m_zoomMax; ++zoom) {
        m_tileExtents.emplace_back(convertTileXToX(1, zoom) - convertTileXToX(0, zoom),
                                   convertTileYToY(1, zoom) - convertTileYToY(0, zoom));
    }
    m_tilePixels = queryTileSize();

    if (precache && getCacheType() == CacheType::Persistent) {
        enablePrecache(true);
    }
    return KTCore::ERROR_NONE;
}

void TiledMapView::shutdown() {
    m_precacher.reset();
    KTCore::EventManager::unsubscribeAllEvents(this);
    TiledMapManager::cancelRequests(this, true);
}

void TiledMapView::setSize(int widthPixels, int heightPixels) {
    if (widthPixels <= 0 || heightPixels <= 0) {
        return;
    }
    const Vector2i oldGridSize = m_gridSize;
    m_size = Vector2i(widthPixels, heightPixels);
    m_tileSize = Vector2i(queryTileSize(), queryTileSize());
    m_gridSize = Vector2i(slotsToCover(widthPixels, m_tileSize.x), slotsToCover(heightPixels, m_tileSize.y));
    m_gridHalf = Vector2i(m_gridSize.x / 2, m_gridSize.y / 2);
    m_canvasSize = Vector2i(m_gridSize.x * m_tileSize.x, m_gridSize.y * m_tileSize.y);

    const bool isNewGrid = m_gridSize != oldGridSize;
    if (isNewGrid) {
        TiledMapManager::cancelRequests(this, false);
        destroyAllObjects();
        m_tiles.assign(m_gridSize.x * m_gridSize.y, Tile());
        m_centerTile = Vector2i();
    }
    updateTiles(isNewGrid);
}

void TiledMapView::setCenter(const GeoPoint& center) {
    m_center = center;
    updateTiles(false);
}

void TiledMapView::setZoom(int zoom) {
    zoom = std::clamp(zoom, m_zoomMin, m_zoomMax);
    if (zoom != m_zoom) {
        m_zoom = zoom;
        updateTiles(true);
    }
    if (m_precacher) {
        m_precacher->setZoom(zoom);
    }
}

void TiledMapView::setCanvasAutoCenter(bool autoCenter) {
    m_canvasAutoCenter = autoCenter;
    updateTiles(true);
}

void TiledMapView::enableLayer(MapLayer layer, bool enabled) {
    unsigned mask = enabled ? m_layerMask | mapLayerMask(layer) : m_layerMask & ~mapLayerMask(layer);
    if (createTileWithLayersDelegate.isNull()) {
        mask &= kBaseLayerMask;
    }
    if (mask == m_layerMask) {
        return;
    }
    m_layerMask = mask;
    updateLayers();
    updateLayerTimer(false);
}

void TiledMapView::enablePrecache(bool enabled) {
    if (!enabled) {
        m_precacher.reset();
    } else if (!m_precacher) {
        m_precacher = std::make_unique<TiledMapPrecacher>(this);
        m_precacher->setZoom(m_zoom);
    }
}

void TiledMapView::setDormant(bool dormant) {
    if (std::exchange(m_dormant, dormant) == dormant) {
        return;
    }
    if (dormant) {
        TiledMapManager::cancelRequests(this, false);
        destroyAllObjects();
        std::fill(m_tiles.begin(), m_tiles.end(), Tile());
        // What was on its way will not come, so nobody should be left waiting for it.
        updateActivity();
    } else {
        updateTiles(true);
    }
}

void TiledMapView::setShownArea(const KTCore::Bounds2i& canvasPixels) {
    if (m_shownArea == canvasPixels) {
        return;
    }
    m_shownArea = canvasPixels;
    if (!hasGrid()) {
        return;
    }
    // Asking again for a tile that is on its way only raises its priority.
    const KTCore::TaskQueue::Hold shownSlots(getTaskQueue());
    for (int column = 0; column < m_gridSize.x; ++column) {
        for (int row = 0; row < m_gridSize.y; ++row) {
            if (!getTile(column, row)->object && isSlotShown(column, row)) {
                requestSlot(column, row, firstLayersOf(m_layerMask));
            }
        }
    }
}

void TiledMapView::panBegin() {
    TiledMapManager::suspendRequests();
}

void TiledMapView::panEnd() {
    TiledMapManager::resumeRequests();
}

TiledMapView::Tile* TiledMapView::getTile(int column, int row) {
    const bool isInGrid = column >= 0 && column < m_gridSize.x && row >= 0 && row < m_gridSize.y;
    return isInGrid ? &m_tiles[column + row * m_gridSize.x] : nullptr;
}

void TiledMapView::clearTile(int column, int row) {
    if (Tile* tile = getTile(column, row)) {
        *tile = Tile();
    }
}

TiledMapView::Tile* TiledMapView::findSlot(int x, int y, int zoom) {
    return zoom == m_zoom ? getTile(x - m_centerTile.x + m_gridHalf.x, y - m_centerTile.y + m_gridHalf.y) : nullptr;
}

bool TiledMapView::isShowingTile(int x, int y, int zoom) {
    const Tile* tile = findSlot(x, y, zoom);
    return tile && tile->object;
}

bool TiledMapView::isSlotShown(int column, int row) const {
    if (!m_shownArea) {
        return false;
    }
    // Edges that only touch the area show nothing of the slot.
    const KTCore::Vector2i corner(column * m_tileSize.x, row * m_tileSize.y);
    const KTCore::Bounds2i slot(corner, corner + m_tileSize - KTCore::Vector2i(1, 1));
    return slot.intersects(*m_shownArea);
}

bool TiledMapView::isInShownArea(int x, int y, int zoom) const {
    return zoom == m_zoom && isSlotShown(x - m_centerTile.x + m_gridHalf.x, y - m_centerTile.y + m_gridHalf.y);
}

void TiledMapView::updateTiles(bool force) {
    if (!hasGrid()) {
        return;
    }
    const Vector2i oldCenterTile = m_centerTile;
    placeGrid();
    if (force) {
        reloadAllSlots();
        viewChangedDelegate();
    } else if (m_centerTile != oldCenterTile) {
        shiftSlots(oldCenterTile);
        viewChangedDelegate();
    }
    updateActivity();
}

void TiledMapView::reloadAllSlots() {
    // The grid is asked for corner first; the queue must see all of it before the first download starts.
    const KTCore::TaskQueue::Hold wholeGrid(getTaskQueue());
    TiledMapManager::cancelRequests(this, false);
    destroyAllObjects();
    for (int column = 0; column < m_gridSize.x; ++column) {
        for (int row = 0; row < m_gridSize.y; ++row) {
            clearTile(column, row);
            requestSlot(column, row, firstLayersOf(m_layerMask));
        }
    }
}

void TiledMapView::shiftSlots(const Vector2i& oldCenterTile) {
    TiledMapManager::cancelRequests(this, KTCore::Bounds2i(m_centerTile - m_gridHalf, m_centerTile + m_gridHalf),
                                    false);

    const Vector2i move = m_centerTile - oldCenterTile;
    std::vector<Tile> shifted(m_tiles.size());
    for (int column = 0; column < m_gridSize.x; ++column) {
        for (int row = 0; row < m_gridSize.y; ++row) {
            Tile* old = getTile(column + move.x, row + move.y);
            if (old && old->object) {
                shifted[column + row * m_gridSize.x] = std::exchange(*old, Tile());
            }
        }
    }
    destroyAllObjects();
    m_tiles = std::move(shifted);

    const KTCore::TaskQueue::Hold newSlots(getTaskQueue());
    for (int column = 0; column < m_gridSize.x; ++column) {
        for (int row = 0; row < m_gridSize.y; ++row) {
            if (!getTile(column, row)->object) {
                requestSlot(column, row, firstLayersOf(m_layerMask));
            }
        }
    }
}

void TiledMapView::requestSlot(int column, int row, unsigned mask) {
    TiledMapManager::requestTile(this, m_centerTile.x + column - m_gridHalf.x, m_centerTile.y + row - m_gridHalf.y,
                                 m_zoom, mask);
}

void TiledMapView::destroyAllObjects() {
    for (Tile& tile : m_tiles) {
        if (tile.object) {
            destroyMapTile(std::exchange(tile.object, nullptr));
        }
    }
}

void TiledMapView::updateActivity() {
    const bool wasLoading = m_emptyCount > 0;
    // A dormant view asks for nothing, so its empty slots are not missing tiles.
    m_emptyCount = m_dormant ? 0 : static_cast<int>(std::count_if(m_tiles.begin(), m_tiles.end(), [](const Tile& tile) {
        return !tile.object;
    }));
    if (const bool isLoading = m_emptyCount > 0; isLoading != wasLoading) {
        activityChangedDelegate(isLoading);
    }
}

void TiledMapView::onMapTile(void* object, int x, int y, int zoom, unsigned flags) {
    Tile* tile = findSlot(x, y, zoom);
    if (!tile || m_dormant) {
        destroyMapTile(object);
        return;
    }
    destroyMapTile(tile->object);
    *tile = Tile{object, std::nullopt, flags};
    if (flags & mapLayerMask(MapLayer::Traffic)) {
        tile->timeMs = KTPlatform::Clock::monotonicMs();
    }

    if (flags != m_layerMask) {
        TiledMapManager::requestTile(this, x, y, zoom, m_layerMask);
    } else if (isLayerEnabled(MapLayer::Traffic) && !m_layerTimer.isRunning()) {
        startLayerTimer(m_trafficUpdateTimeMaxMs);
    }
    if (tileArrivedDelegate.isNull()) {
        viewChangedDelegate();
    } else {
        tileArrivedDelegate(x - m_centerTile.x + m_gridHalf.x, y - m_centerTile.y + m_gridHalf.y);
    }
    updateActivity();
}

void TiledMapView::destroyMapTile(void* object) {
    if (object) {
        destroyTileDelegate(object);
    }
}

void TiledMapView::updateLayers() {
    if (!hasGrid()) {
        return;
    }
    const std::int64_t nowMs = KTPlatform::Clock::monotonicMs();
    const KTCore::TaskQueue::Hold renewals(getTaskQueue());
    for (int column = 0; column < m_gridSize.x; ++column) {
        for (int row = 0; row < m_gridSize.y; ++row) {
            Tile& tile = *getTile(column, row);
            const bool wasReleased = !tile.object && tile.flags != 0;
            const bool isFresh =
                tile.timeMs && nowMs - *tile.timeMs <= m_trafficUpdateTimeMaxMs - m_trafficUpdateTimeMinMs;
            if (!wasReleased && (tile.flags != m_layerMask || !isFresh)) {
                tile.timeMs.reset();
                requestSlot(column, row, m_layerMask);
            }
        }
    }
}

void TiledMapView::updateLayerTimer(bool force) {
    if (!force && m_layerTimer.isRunning()) {
        return;
    }
    m_layerTimer.stop();
    if (!isLayerEnabled(MapLayer::Traffic)) {
        return;
    }
    const std::int64_t nowMs = KTPlatform::Clock::monotonicMs();
    std::int64_t oldestAgeMs = 0;
    for (const Tile& tile : m_tiles) {
        if (tile.object && tile.timeMs) {
            oldestAgeMs = std::max(oldestAgeMs, nowMs - *tile.timeMs);
        }
    }
    startLayerTimer(m_trafficUpdateTimeMaxMs - oldestAgeMs);
}

void TiledMapView::startLayerTimer(std::int64_t intervalMs) {
    m_layerTimer.startOnce(static_cast<int>(std::max(intervalMs, kShortestLayerTimerMs)), [this] {
        updateLayers();
        updateLayerTimer(true);
    });
}

int TiledMapView::fetchTileLayer(int, int, int, MapLayer, KTCore::Stream**) {
    return KTCore::ERROR_NOT_SUPPORTED;
}

int TiledMapView::setTileSource(MapLayer layer, Context::Type type) {
    MapTileSource* source = MapTileSource_alloc(type);
    const std::lock_guard lock(m_sources->mutex);
    m_sources->byLayer[static_cast<int>(layer)].consume(source);
    return source ? KTCore::ERROR_NONE : KTCore::ERROR_NO_CONTEXT;
}

KTCore::ObjectRef<MapTileSource> TiledMapView::sourceOf(MapLayer layer) const {
    const std::lock_guard lock(m_sources->mutex);
    return m_sources->byLayer[static_cast<int>(layer)];
}

bool TiledMapView::hasSourceForLayer(MapLayer layer) const {
    return !sourceOf(layer).isNull();
}

int TiledMapView::fetchTileFromSource(int x, int y, int zoom, MapLayer layer, KTCore::Stream** image) {
    const KTCore::ObjectRef<MapTileSource> source = sourceOf(layer);
    return source ? source->fetchTileLayer(this, x, y, zoom, layer, image) : KTCore::ERROR_NO_CONTEXT;
}

void TiledMapView::onEvent(int id, long, long) {
    if (id == EVENT_PERSISTENT_CACHE_CLEARED) {
        updateTiles(true);
    } else if (id == EVENT_CACHES_CLEARED) {
        destroyAllObjects();
    }
}

} // namespace KTNav
