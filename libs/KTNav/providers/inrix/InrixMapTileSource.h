#pragma once

#include "KTCore/string/String.h"
#include "KTNav/tiles/MapTileSource.h"

namespace KTNav {

/// The traffic flow of the Inrix service, as transparent images centred on the tiles of any provider's grid.
class InrixMapTileSource : public MapTileSource {
public:
    InrixMapTileSource();

    /// A tile that the service refuses gives 0 and no image. There is no flow below zoom 5 (ERROR_NOT_ACTIVE) or
    /// above 16 (ERROR_FAILED).
    int fetchTileLayer(TiledMapView* view, int x, int y, int zoom, MapLayer layer, KTCore::Stream** image) override;

private:
    const KTCore::String m_coverage;
    const KTCore::String m_speedBucketId;
};

} // namespace KTNav
