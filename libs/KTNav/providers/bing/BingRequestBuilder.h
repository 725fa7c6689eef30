#pragma once

#include "KTNav/Context.h"
#include "KTNav/address/AddressCategory.h"
#include "KTNav/address/AddressResults.h"
#include "KTNav/route/Route.h"
#include "KTNetwork/HTTPRequest.h"

namespace KTCore {
class XMLWriter;
}

namespace KTNav {

/// Writes the SOAP requests of the Bing services. Each is returned unsent, with one reference for the caller.
/// Safe on any thread. The bodies hold the account key: never log them.
class BingRequestBuilder {
public:
    BingRequestBuilder() = delete;

    /// A POST without an address and with an empty body.
    static KTNetwork::HTTPRequest* genericRequest();
    /// Open and close the envelope.
    static void writeHeader(KTCore::XMLWriter& writer);
    static void writeFooter(KTCore::XMLWriter& writer);

    /// Of the options only the route type and traffic are sent.
    static KTNetwork::HTTPRequest* calculateRouteRequest(Context::Type type, const GeoPoint& origin,
                                                         const AddressList& destinations,
                                                         const Route::Options& options);
    static KTNetwork::HTTPRequest* geocodeRequest(Context::Type type, const char* text);
    static KTNetwork::HTTPRequest* geocodeRequest(Context::Type type, const Address* address);
    static KTNetwork::HTTPRequest* reverseGeocodeRequest(Context::Type type, const GeoPoint& point);
    /// Text and category may each be null.
    static KTNetwork::HTTPRequest* searchRequest(Context::Type type, const char* text, const AddressCategory* category,
                                                 int startIndex, const GeoPoint& center);
};

/// Joins a hyphenated house number, "123-45 Main St", which the geocoder would take for a range.
void removeAddressNumberHyphen(KTCore::String& text);

} // namespace KTNav
