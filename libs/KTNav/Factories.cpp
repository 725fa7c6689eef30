#include "KTNav/Factories.h"

#include "KTNav/address/DatabaseContext.h"
#include "KTNav/address/GeocodeContext.h"
#include "KTNav/address/SearchContext.h"
#include "KTNav/guidance/GuidanceContext.h"
#include "KTNav/location/SnapContext.h"

namespace KTNav {

namespace {

template <typename Provider>
Provider* withType(Provider* provider, Context::Type type) {
    if (provider) {
        provider->setType(type);
    }
    return provider;
}

} // namespace

GuidanceContext* GuidanceContext::alloc(Type type) {
    switch (type) {
    default:
        return nullptr;
    }
}

SearchContext* SearchContext::alloc(Type type) {
    switch (type) {
    default:
        return nullptr;
    }
}

GeocodeContext* GeocodeContext::alloc(Type type) {
    switch (type) {
    default:
        return nullptr;
    }
}

DatabaseContext* DatabaseContext::alloc(Type type) {
    switch (type) {
    default:
        return nullptr;
    }
}

SnapContext* SnapContext::alloc(Type type) {
    return withType(SnapContext_alloc(type), type);
}

SnapContext* SnapContext_alloc(Context::Type type) {
    switch (type) {
    default:
        return nullptr;
    }
}

TrafficContext* TrafficContext_alloc(Context::Type type) {
    switch (type) {
    default:
        return nullptr;
    }
}

MapTileSource* MapTileSource_alloc(Context::Type type) {
    switch (type) {
    default:
        return nullptr;
    }
}

TiledMapView* TiledMapView_alloc(Context::Type type, [[maybe_unused]] MapStyle style) {
    switch (type) {
    default:
        return nullptr;
    }
}

} // namespace KTNav
