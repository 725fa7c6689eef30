#include "KTNav/Factories.h"

#include "KTNav/address/iPhoneDatabaseContext.h"
#include "KTNav/location/SnapContext.h"
#include "KTNav/providers/bing/BingGeocodeContext.h"
#include "KTNav/providers/bing/BingGuidanceContext.h"
#include "KTNav/providers/bing/BingSearchContext.h"
#include "KTNav/providers/dds/DDSGeocodeContext.h"
#include "KTNav/providers/dds/DDSGuidanceContext.h"
#include "KTNav/providers/generic/GenericSearchContext.h"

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
    case Type::Bing:
        return withType(new BingGuidanceContext, type);
    case Type::DDS:
        return withType(new DDSGuidanceContext, type);
    default:
        return nullptr;
    }
}

SearchContext* SearchContext::alloc(Type type) {
    switch (type) {
    case Type::Bing:
        return withType(new BingSearchContext, type);
    case Type::GenericSearch:
        return withType(new GenericSearchContext, type);
    default:
        return nullptr;
    }
}

GeocodeContext* GeocodeContext::alloc(Type type) {
    switch (type) {
    case Type::Bing:
        return withType(new BingGeocodeContext, type);
    case Type::DDS:
        return withType(new DDSGeocodeContext, type);
    default:
        return nullptr;
    }
}

DatabaseContext* DatabaseContext::alloc(Type type) {
    switch (type) {
    case Type::Internal:
        return withType(iPhoneDatabaseContext_alloc(), type);
    default:
        return nullptr;
    }
}

SnapContext* SnapContext::alloc(Type type) {
    return withType(SnapContext_alloc(type), type);
}

} // namespace KTNav
