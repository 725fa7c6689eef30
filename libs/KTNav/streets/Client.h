#pragma once

#include "KTCore/math/Vector.h"
#include "KTCore/object/Object.h"
#include "KTCore/object/ObjectRef.h"
#include "KTCore/string/String.h"
#include "KTNav/streets/ClientContext.h"
#include "KTNav/streets/Tile.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace KTCore {
class Task;
class TaskQueue;
} // namespace KTCore

namespace KTNav::RMD {

class TileRequest;
class View;

/// Holds the street tiles of one provider for all of its views: a tile is loaded for as long as some view's range
/// covers it, and a missing one is requested until it arrives or is no longer wanted.
///
/// Its lock guards the tiles, their links and the ranges of its views. Requests, and the client's making and last
/// release, belong to the main thread.
class Client : public KTCore::Object {
public:
    /// The client of a provider, with one reference for the caller; null when it has no street tiles.
    static Client* shared(Context::Type type);

    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    ~Client() override;

    Context::Type getContextType() const { return m_context->getType(); }
    KTCore::String buildCacheFilename(const KTCore::Vector2i& coordinates) const;

    void linkView(View* view);
    void unlinkView(View* view);
    /// Drops the tiles and requests that no view covers any more and requests those that are missing.
    /// From another thread, the part about requests follows on the main thread.
    void onRangeChanged();

    /// Null when the tile is not loaded. Hold the lock while using it.
    Tile* findTile(const KTCore::Vector2i& coordinates) const;
    Tile* findTile(int x, int y) const { return findTile({x, y}); }

    /// Repeating a request can only raise its priority. Returns 0.
    int requestTile(int x, int y, int priority);
    bool isRequestPending(const KTCore::Vector2i& coordinates, TileRequest** request = nullptr);
    /// Cancels the requests for tiles that no view covers.
    void purgeRequests();

    /// Takes the lock, which is recursive, and clears the state bytes of all tiles.
    void beginSequence();
    void endSequence();
    /// Holds the lock and leaves the state bytes alone.
    [[nodiscard]] std::unique_lock<std::recursive_mutex> guard() const { return std::unique_lock(m_mutex); }

private:
    explicit Client(KTCore::ObjectRef<ClientContext> context);

    std::vector<KTCore::ObjectRef<View>> viewsCovering(const KTCore::Vector2i& coordinates) const;
    bool isWanted(const KTCore::Vector2i& coordinates) const;
    void purgeTiles();
    void updateRequests();
    bool addTile(const KTCore::ObjectRef<Tile>& tile);
    void onTileRequestComplete(KTCore::TaskQueue* queue, KTCore::Task* task);

    const KTCore::ObjectRef<ClientContext> m_context;
    mutable std::recursive_mutex m_mutex;
    std::unordered_map<std::uint64_t, KTCore::ObjectRef<Tile>> m_tiles;
    std::vector<View*> m_views;
};

} // namespace KTNav::RMD
