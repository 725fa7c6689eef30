#include "KTNav/tiles/TiledMapPrecacher.h"

#include "KTCore/Errors.h"
#include "KTCore/config/Config.h"
#include "KTCore/event/EventManager.h"
#include "KTCore/task/FunctionTask.h"
#include "KTCore/task/TaskQueue.h"
#include "KTNav/KTNav.h"
#include "KTNav/NavEvents.h"
#include "KTNav/guidance/GuidanceInfo.h"
#include "KTNav/guidance/GuidanceManager.h"
#include "KTNav/route/Route.h"
#include "KTNav/tiles/TileRules.h"
#include "KTNav/tiles/TiledMapManager.h"
#include "KTNav/tiles/TiledMapView.h"

#include <algorithm>
#include <utility>

namespace KTNav {

using KTCore::Vector2i;

namespace {

constexpr int kDefaultTileLimit = 350;
/// A route holds its first point twice.
constexpr int kFirstRoadPoint = 1;

std::int64_t squared(std::int64_t value) {
    return value * value;
}

} // namespace

TiledMapPrecacher::TiledMapPrecacher(TiledMapView* view) : m_view(view) {
    const int tileLimit = getConfig()->getInt32(MapConfigGroup, "autoprecachetilelimit", 0);
    m_squaredTileLimit = squared(tileLimit != 0 ? tileLimit : kDefaultTileLimit);
    for (const int event : {EVENT_PERSISTENT_CACHE_CLEARED, EVENT_GUIDANCE_INFO_UPDATED, EVENT_GUIDANCE_END}) {
        KTCore::EventManager::subscribeEvent(this, event);
    }
}

TiledMapPrecacher::TiledMapPrecacher(TiledMapView* view, Route* route, int zoom)
    : m_view(view), m_zoom(zoom), m_route(route) {
    KTCore::EventManager::subscribeEvent(this, EVENT_PERSISTENT_CACHE_CLEARED);
    reset();
}

TiledMapPrecacher::~TiledMapPrecacher() {
    cancelFetches(true);
}

void TiledMapPrecacher::setZoom(int zoom) {
    if (zoom != m_zoom) {
        m_zoom = zoom;
        reset();
    }
}

void TiledMapPrecacher::cancelFetches(bool wait) {
    getTaskQueue()->cancel(KTCore::TaskFilter(this), wait);
    m_inFlight = 0;
}

void TiledMapPrecacher::reset() {
    cancelFetches(false);
    m_progress = 0;
    m_point = 0;
    m_walk.coverNeighbourhood();

    if (followsGuidance()) {
        m_route.null();
        if (GuidanceManager::isGuidanceActive()) {
            onNewGuidanceInfo(GuidanceManager::getGuidanceInfo());
        }
    } else if (m_route && m_route->getSegmentCount() > 0 && m_zoom >= 0) {
        m_point = kFirstRoadPoint;
        m_walk.moveTo(tileOfPoint(*m_route, m_point));
        fetchNext();
    }
}

bool TiledMapPrecacher::isDone() const {
    return m_inFlight == 0 || !m_route;
}

void TiledMapPrecacher::onEvent(int id, long first, long) {
    if (id == EVENT_GUIDANCE_INFO_UPDATED) {
        onNewGuidanceInfo(KTCore::fromParam<GuidanceInfo>(first));
    } else {
        reset();
    }
}

void TiledMapPrecacher::onNewGuidanceInfo(const GuidanceInfo* info) {
    Route* route = info ? info->getRoute() : nullptr;
    if (!route || m_zoom < 0) {
        m_route.null();
        return;
    }
    const int vehicleSegment = std::clamp(info->getRoutePosition().segment, 0, route->getSegmentCount());
    m_anchor = tileOfPoint(*route, vehicleSegment);
    if (route != m_route || m_point < vehicleSegment) {
        m_route = route;
        m_point = vehicleSegment;
        m_walk.moveTo(m_anchor);
    }
    fetchNext();
}

void TiledMapPrecacher::fetchNext() {
    while (m_inFlight < getTaskQueue()->getMaxThreads()) {
        const std::optional<Vector2i> tile = advanceNext();
        if (!tile) {
            return;
        }
        const auto task = KTCore::makeRef<KTCore::FunctionTask>([view = m_view, tile = *tile, zoom = m_zoom] {
            return TiledMapManager::fetchTile(view, tile.x, tile.y, zoom, true, nullptr, nullptr, nullptr);
        });
        task->setPriority(kBackgroundTilePriority);
        task->setDelegate({this, &TiledMapPrecacher::onTaskComplete});
        ++m_inFlight;
        getTaskQueue()->enqueueLast(task, false);
    }
}

std::optional<Vector2i> TiledMapPrecacher::advanceNext() {
    if (m_zoom < 0 || !m_route || m_view->getCacheType() != CacheType::Persistent) {
        return std::nullopt;
    }
    if (const std::optional<Vector2i> tile = m_walk.takeTile()) {
        return tile;
    }
    if (m_walk.isAtTarget() && !beginNextLine()) {
        return std::nullopt;
    }
    m_walk.step();
    return m_walk.takeTile();
}

bool TiledMapPrecacher::beginNextLine() {
    if (isTooFarAhead()) {
        return false;
    }
    for (; !hasWalkedWholeRoute(); ++m_point) {
        if (const Vector2i tile = besideWalk(tileOfPoint(*m_route, m_point)); tile != m_walk.current()) {
            m_walk.headFor(tile);
            return true;
        }
    }
    return false;
}

bool TiledMapPrecacher::isTooFarAhead() const {
    return followsGuidance() && (m_walk.current() - besideWalk(m_anchor)).lengthSquared() >= *m_squaredTileLimit;
}

bool TiledMapPrecacher::hasWalkedWholeRoute() const {
    return m_point > m_route->getSegmentCount();
}

int TiledMapPrecacher::percentWalked() const {
    const double totalMetres = m_route->getTotalDistance();
    if (totalMetres <= 0) {
        return 0;
    }
    const Route::Position position(std::min(m_point, m_route->getSegmentCount() - 1));
    const auto shareLeft = static_cast<float>(m_route->distanceFromPositionToDestination(position) / totalMetres);
    return std::clamp(static_cast<int>((1 - shareLeft) * kComplete), 0, kComplete - 1);
}

Vector2i TiledMapPrecacher::tileOfPoint(const Route& route, int point) const {
    return m_view->tileAt(route.getGeometry()[point], m_zoom);
}

Vector2i TiledMapPrecacher::besideWalk(const Vector2i& tile) const {
    return Vector2i(m_view->tileXBeside(tile.x, m_walk.current().x, m_zoom), tile.y);
}

void TiledMapPrecacher::onTaskComplete(KTCore::TaskQueue* queue, KTCore::Task* task) {
    if (task->isCancelled()) {
        // Either the walk has started again without this task, or the library is shutting down and takes no more.
        return;
    }
    if (task->getError() != KTCore::ERROR_NONE) {
        task->setDelay(kTileRetryDelayMs);
        queue->enqueueFirst(task, false);
        return;
    }
    --m_inFlight;
    if (!m_route) {
        return;
    }
    int percent = percentWalked();
    fetchNext();
    if (m_inFlight == 0 && hasWalkedWholeRoute()) {
        percent = kComplete;
    }
    if (std::exchange(m_progress, percent) != percent) {
        // Last, because the listener may delete this precacher.
        progressDelegate(percent);
    }
}

} // namespace KTNav
