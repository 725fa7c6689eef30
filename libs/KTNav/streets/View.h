#pragma once

#include "KTCore/math/Bounds.h"
#include "KTCore/object/Delegate.h"
#include "KTCore/object/Object.h"
#include "KTCore/object/ObjectRef.h"
#include "KTNav/Context.h"
#include "KTNav/geo/GeoBounds.h"
#include "KTNav/streets/SnapResult.h"
#include "KTNav/streets/Tile.h"

#include <optional>
#include <vector>

namespace KTNav::RMD {

class Client;
class NearestStreetSearch;

/// A window onto the street tiles of a provider: keeps the tiles of a box loaded, nearest its centre first, and
/// finds the street nearest to a point. No call waits for a tile.
///
/// Make and release it on the main thread; in between any thread may use it. It can be locked with std::lock_guard.
class View : public KTCore::Object {
public:
    enum class State { NoRange = 0, Loading = 1, Complete = 2 };

    /// Visits the view's tiles row by row. It is done until first() is called. Hold the view's lock meanwhile.
    class TileIterator {
    public:
        explicit TileIterator(const View* view) : m_view(view) {}

        void first();
        bool isDone() const { return !m_coordinates; }
        void next();
        /// Null where the tile is not loaded.
        operator Tile*() const;

    private:
        const View* m_view;
        std::optional<KTCore::Vector2i> m_coordinates;
    };

    /// Called on the main thread when a tile of the box has arrived or its request was cancelled, and from inside
    /// setBounds() when the box moves onto tiles that are all there. Clear it before its target goes.
    KTCore::DelegateTemplate0<void> contentChangedDelegate;

    /// A new view with one reference for the caller; null when the provider has no street tiles.
    /// The tiles of a low-priority view are fetched after everything else.
    static View* alloc(Context::Type type, bool lowPriority);

    View(const View&) = delete;
    View& operator=(const View&) = delete;
    ~View() override;

    /// A box with an invalid corner leaves the tiles as they are.
    void setBounds(const GeoBounds& bounds);
    void setBounds(const GeoPoint& center, double radiusMetres);
    GeoBounds getBounds() const;
    State getState() const;
    Context::Type getContextType() const;

    /// Brackets the reading of tiles, for all views of the provider. Each lock(), nested ones too, clears the state
    /// bytes of all tiles.
    void lock();
    void unlock();

    /// A negative heading means none. Returns 0, ERROR_FAILED when no street is in reach, or ERROR_TILE_NOT_READY
    /// when the answer could lie in a tile that is not loaded. It locks by itself, and so clears the state bytes.
    int snapToNearest(const GeoPoint& point, float headingDegrees, SnapResult* result);

private:
    friend class Client;

    /// Kept by index, because the tile may be dropped and loaded again.
    struct Match {
        KTCore::Vector2i tile;
        std::uint16_t feature = 0;
        int segment = 0;
    };

    View(KTCore::ObjectRef<Client> client, bool lowPriority);

    bool covers(const KTCore::Vector2i& coordinates) const;
    /// The coordinates with the column counted as the range counts it. Needs a range.
    KTCore::Vector2i inRange(const KTCore::Vector2i& coordinates) const;
    std::vector<KTCore::Vector2i> missingTiles() const;
    int priorityOf(const KTCore::Vector2i& coordinates) const;
    bool updateRange(const GeoBounds& bounds);
    void onTileLoaded();
    void onTileCancelled();
    void weighPreviousMatch(NearestStreetSearch& search, const GeoPoint& point);

    const KTCore::ObjectRef<Client> m_client;
    const bool m_lowPriority;
    GeoBounds m_bounds;
    /// Both corners count. The first column lies in the grid and the last may lie past its east end, across the 180th
    /// meridian, where columns stand for those from the grid's west end on.
    std::optional<KTCore::Bounds2i> m_range;
    std::optional<Match> m_previousMatch;
};

} // namespace KTNav::RMD
