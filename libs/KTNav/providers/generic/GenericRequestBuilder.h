#pragma once

#include "KTCore/containers/Dictionary.h"
#include "KTNav/Context.h"
#include "KTNetwork/HTTPRequest.h"

namespace KTNav {

class AddressCategory;
class GeoPoint;

inline constexpr const char* GenericConfigSearchServiceURL = "searchserviceurl";
inline constexpr const char* GenericConfigSearchResultDisplayCount = "searchresultdisplaycount";
inline constexpr const char* GenericConfigSearchResultRadius = "searchradius";

/// The settings of the generic search service.
const KTCore::Dictionary& getGenericSearchConfigGroup(Context::Type type);

/// Writes the requests of the generic search service. Each is returned unsent, with one reference for the caller.
class GenericRequestBuilder {
public:
    GenericRequestBuilder() = delete;

    /// A POST without an address and with an empty body.
    static KTNetwork::HTTPRequest* genericRequest();
    /// Asks for articles about places near the centre. The service takes neither text nor category.
    static KTNetwork::HTTPRequest* searchRequest(Context::Type type, const char* text, const AddressCategory* category,
                                                 int startIndex, const GeoPoint& center);
};

} // namespace KTNav
