#pragma once

#include "KTCore/event/EventDelegate.h"
#include "KTCore/object/Delegate.h"
#include "KTCore/object/ObjectRef.h"
#include "KTNav/tiles/TileWalk.h"

#include <cstdint>
#include <optional>

namespace KTCore {
class Task;
class TaskQueue;
} // namespace KTCore

namespace KTNav {

class GuidanceInfo;
class Route;
class TiledMapView;

/// Downloads the tiles along a route, and the eight around each, into a view's persistent cache: a few at a time,
/// behind all other work, repeating what fails. It does nothing for a view without a persistent cache.
/// Main thread only. The view must outlive it.
class TiledMapPrecacher : public KTCore::EventDelegate {
public:
    static constexpr int kNoZoom = -1;
    static constexpr int kComplete = 100;

    /// Hears each new percentage, and kComplete once, when the last tile is in the cache. It is never called from
    /// inside a call to the precacher, and may set another zoom or delete the precacher.
    KTCore::DelegateTemplate1<void, int> progressDelegate;

    /// Follows the guided route, a limited distance ahead of the vehicle, once it has a zoom.
    explicit TiledMapPrecacher(TiledMapView* view);
    /// Walks the whole of one route.
    TiledMapPrecacher(TiledMapView* view, Route* route, int zoom);
    TiledMapPrecacher(const TiledMapPrecacher&) = delete;
    TiledMapPrecacher& operator=(const TiledMapPrecacher&) = delete;
    ~TiledMapPrecacher() override;

    /// Another zoom starts the walk again.
    void setZoom(int zoom);
    /// Starts the walk again.
    void reset();
    /// True when nothing is being fetched or waits for another attempt.
    bool isDone() const;

    void onEvent(int id, long first, long second) override;

private:
    bool followsGuidance() const { return m_squaredTileLimit.has_value(); }
    void cancelFetches(bool wait);
    void onNewGuidanceInfo(const GuidanceInfo* info);
    void fetchNext();
    std::optional<KTCore::Vector2i> advanceNext();
    bool beginNextLine();
    bool isTooFarAhead() const;
    bool hasWalkedWholeRoute() const;
    int percentWalked() const;
    KTCore::Vector2i tileOfPoint(const Route& route, int point) const;
    /// The same tile, in the column nearest the walk's: a route across the 180th meridian is walked the short way,
    /// not round the world, and the columns beyond the grid's edge are fetched as those they stand for.
    KTCore::Vector2i besideWalk(const KTCore::Vector2i& tile) const;
    void onTaskComplete(KTCore::TaskQueue* queue, KTCore::Task* task);

    TiledMapView* m_view;
    int m_zoom = kNoZoom;
    KTCore::ObjectRef<Route> m_route;
    /// The route point that the walk has reached or is heading for.
    int m_point = 0;
    TileWalk m_walk;
    /// The vehicle's tile, and how far from it the walk may go.
    KTCore::Vector2i m_anchor;
    std::optional<std::int64_t> m_squaredTileLimit;
    int m_inFlight = 0;
    int m_progress = 0;
};

} // namespace KTNav
