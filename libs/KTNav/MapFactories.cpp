// The factories of Factories.h for map tiles, street tiles and traffic.

#include "KTNav/Factories.h"

#include "KTNav/providers/bing/BingTiledMapView.h"
#include "KTNav/providers/dds/DDSRMDClientContext.h"
#include "KTNav/providers/dds/DDSTiledMapView.h"
#include "KTNav/providers/dds/DDSTrafficContext.h"
#include "KTNav/providers/inrix/InrixMapTileSource.h"
#include "KTNav/providers/inrix/InrixTrafficContext.h"
#include "KTNav/streets/RMDSnapContext.h"

namespace KTNav {

SnapContext* SnapContext_alloc(Context::Type type) {
    return type == Context::Type::DDS ? new RMDSnapContext : nullptr;
}

RMD::ClientContext* RMDClientContext_alloc(Context::Type type) {
    return type == Context::Type::DDS ? new DDSRMDClientContext : nullptr;
}

TrafficContext* TrafficContext_alloc(Context::Type type) {
    switch (type) {
    case Context::Type::DDS:
        return new DDSTrafficContext;
    case Context::Type::Inrix:
        return new InrixTrafficContext;
    default:
        return nullptr;
    }
}

MapTileSource* MapTileSource_alloc(Context::Type type) {
    return type == Context::Type::Inrix ? new InrixMapTileSource : nullptr;
}

TiledMapView* TiledMapView_alloc(Context::Type type, MapStyle style) {
    switch (type) {
    case Context::Type::Bing:
        return new BingTiledMapView(type, style == MapStyle::Perspective ? MapStyle::Road : style);
    case Context::Type::DDS:
        return new DDSTiledMapView(type, style);
    default:
        return nullptr;
    }
}

} // namespace KTNav
