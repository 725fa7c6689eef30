#pragma once

#include "KTCore/string/String.h"
#include "KTNav/tiles/TiledMapView.h"

#include <mutex>

namespace KTNav {

/// The map of the DDS service, on the ellipsoidal grid of DDSUtils, in the road and the perspective style.
/// The first download of the base map, and the first of the traffic layer, asks the service where its tiles are.
class DDSTiledMapView : public TiledMapView {
public:
    using TiledMapView::TiledMapView;
    ~DDSTiledMapView() override;

    /// The service counts rows northwards.
    static KTCore::String buildTileAddress(const char* urlTemplate, int x, int y, int zoom);

    int queryTileSize() const override;
    int queryZoomMin() const override;
    int queryZoomMax() const override;
    CacheType queryCacheType() const override { return CacheType::Persistent; }
    int queryCacheVersion() const override;
    int queryCaps() const override;

    int fetchTile(int x, int y, int zoom, KTCore::Stream** image) override;
    int fetchTileLayer(int x, int y, int zoom, MapLayer layer, KTCore::Stream** image) override;

    double convertLonToX(double longitude) override;
    double convertLatToY(double latitude) override;
    double convertXToLon(double x) override;
    double convertYToLat(double y) override;
    int convertXToTileX(double x, int zoom) override;
    int convertYToTileY(double y, int zoom) override;
    double convertTileXToX(int tileX, int zoom) override;
    double convertTileYToY(int tileY, int zoom) override;

private:
    /// Locked while the service is asked, so that downloads that start together ask once.
    struct AddressTemplate {
        std::mutex mutex;
        KTCore::String text;
    };

    int obtainTemplate(AddressTemplate& stored, const char* configurationKey, KTCore::String& text);
    int fetchFrom(AddressTemplate& stored, const char* configurationKey, int x, int y, int zoom,
                  KTCore::Stream** image);

    AddressTemplate m_baseTemplate;
    AddressTemplate m_trafficTemplate;
};

} // namespace KTNav
