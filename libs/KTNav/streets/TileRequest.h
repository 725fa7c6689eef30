#pragma once

#include "KTCore/math/Vector.h"
#include "KTCore/object/ObjectRef.h"
#include "KTCore/string/String.h"
#include "KTCore/task/Task.h"
#include "KTNav/streets/ClientContext.h"
#include "KTNav/streets/Tile.h"

namespace KTNav::RMD {

/// The task that produces one street tile: from the persistent cache, after having it built there when it is
/// missing, stale or damaged.
class TileRequest : public KTCore::Task {
public:
    TileRequest(ClientContext* context, const KTCore::Vector2i& coordinates, KTCore::String cacheName);

    int execute() override;

    const KTCore::Vector2i& getCoordinates() const { return m_coordinates; }
    /// The result of a successful run.
    KTCore::ObjectRef<Tile> takeTile() { return std::move(m_tile); }

    /// The value stored with a tile's cache entry: the configured cache version and the version of the format.
    static unsigned getTileVersion();

private:
    int loadTile();
    int buildTile();

    KTCore::ObjectRef<ClientContext> m_context;
    KTCore::Vector2i m_coordinates;
    KTCore::String m_cacheName;
    KTCore::ObjectRef<Tile> m_tile;
};

} // namespace KTNav::RMD
