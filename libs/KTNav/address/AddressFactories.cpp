// Which class serves which provider type, for the three kinds of address provider.

#include "KTNav/address/iPhoneDatabaseContext.h"
#include "KTNav/providers/bing/BingGeocodeContext.h"
#include "KTNav/providers/bing/BingSearchContext.h"
#include "KTNav/providers/dds/DDSGeocodeContext.h"
#include "KTNav/providers/generic/GenericSearchContext.h"

namespace KTNav {

namespace {

template <typename Provider>
Provider* withType(Provider* provider, Context::Type type) {
    provider->setType(type);
    return provider;
}

} // namespace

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
    return type == Type::Internal ? withType(iPhoneDatabaseContext_alloc(), type) : nullptr;
}

} // namespace KTNav
