#pragma once

#include "KTCore/string/String.h"
#include "KTNav/tiles/TiledMapView.h"

namespace KTNav {

/// The map of the Bing tile servers: spherical Mercator, x and y from 0 to 1 from the north-west, tiles named by
/// quadkeys. The addresses come from the configuration.
class BingTiledMapView : public TiledMapView {
public:
    using TiledMapView::TiledMapView;
    ~BingTiledMapView() override;

    /// The width of the whole map in pixels; 0 for a zoom at which that is no int.
    static int getMapSize(int zoom);
    /// One digit for each zoom level, the coarsest first.
    static KTCore::String getQuadKey(int x, int y, int zoom);
    /// Puts the server digit for "%c", the quadkey for "%s" and "%" for "%%"; all else is copied.
    static KTCore::String buildTileAddress(const char* format, char server, const char* quadKey);

    int queryTileSize() const override;
    int queryZoomMin() const override;
    int queryZoomMax() const override;
    CacheType queryCacheType() const override;
    int queryCacheVersion() const override;
    int queryCaps() const override;

    int fetchTile(int x, int y, int zoom, KTCore::Stream** image) override;
    int fetchTileLayer(int x, int y, int zoom, MapLayer layer, KTCore::Stream** image) override;

    double convertLonToX(double longitude) override;
    double convertLatToY(double latitude) override;
    double convertXToLon(double x) override;
    double convertYToLat(double y) override;
    int convertXToTileX(double x, int zoom) override;
    int convertYToTileY(double y, int zoom) override { return convertXToTileX(y, zoom); }
    double convertTileXToX(int tileX, int zoom) override;
    double convertTileYToY(int tileY, int zoom) override { return convertTileXToX(tileY, zoom); }

private:
    int fetchFrom(const char* formatKey, char server, const char* quadKey, KTCore::Stream** image);
};

} // namespace KTNav
