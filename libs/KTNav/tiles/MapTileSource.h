#pragma once

#include "KTCore/event/EventDelegate.h"
#include "KTCore/object/Object.h"
#include "KTNav/MapTypes.h"

namespace KTCore {
class Stream;
}

namespace KTNav {

class TiledMapView;

/// Serves one layer of a tiled map view from another service than the view's own.
class MapTileSource : public KTCore::Object, public KTCore::EventDelegate {
public:
    /// Hands out the image of a tile in the view's grid, with one reference for the caller; a source that has none
    /// may return 0 and leave `image` alone. Called on several worker threads at once; it must not change the view.
    virtual int fetchTileLayer(TiledMapView* view, int x, int y, int zoom, MapLayer layer, KTCore::Stream** image);

    void onEvent(int, long, long) override {}
};

} // namespace KTNav
