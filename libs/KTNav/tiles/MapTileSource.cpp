#include "KTNav/tiles/MapTileSource.h"

#include "KTCore/Errors.h"

namespace KTNav {

int MapTileSource::fetchTileLayer(TiledMapView*, int, int, int, MapLayer, KTCore::Stream**) {
    return KTCore::ERROR_NOT_SUPPORTED;
}

} // namespace KTNav
