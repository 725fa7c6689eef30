#pragma once

#include "KTNav/Context.h"
#include "KTNav/MapTypes.h"

/// Which class serves which provider type. Each factory gives a new object with one reference, owned by the caller,
/// or null when the type does not offer that service.
namespace KTNav {

class MapTileSource;
class SnapContext;
class TiledMapView;
class TrafficContext;
namespace RMD {
class ClientContext;
}

SnapContext* SnapContext_alloc(Context::Type type);
RMD::ClientContext* RMDClientContext_alloc(Context::Type type);
TrafficContext* TrafficContext_alloc(Context::Type type);
MapTileSource* MapTileSource_alloc(Context::Type type);
/// Bing has no perspective style and shows the road style in its place.
TiledMapView* TiledMapView_alloc(Context::Type type, MapStyle style);

} // namespace KTNav
