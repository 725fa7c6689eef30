#pragma once

#include "KTCore/math/Vector.h"
#include "KTCore/string/String.h"
#include "KTNav/geo/GeoPoint.h"
#include "KTNetwork/HTTPRequest.h"

namespace KTNav {

class AddressResults;
class DDSXMLMessage;
class Route;

/// What a PortrayMap reply says about the street map's tiles.
struct DDSPortrayMapResponse {
    /// A tile's address without its E, N and LLMAX parameters; empty when the reply had none.
    KTCore::String urlTemplate;
    KTCore::Vector2i panPixels;
    /// The E and N parameters of that address.
    KTCore::Vector2i gridIndex;
    GeoPoint center;
};

/// Reads the replies of the DDS service from finished requests. Safe on any thread.
/// A status other than 200 gives ERROR_HTTP_FAILURE with nothing read. An unreadable reply gives ERROR_XML_PARSE and
/// keeps what was read before the fault.
class DDSResponseParser {
public:
    DDSResponseParser() = delete;

    /// Stores a new route, with one reference for the caller. ERROR_NO_ROUTE when unreadable or without geometry.
    static int determineRouteResponse(KTNetwork::HTTPRequest* request, Route** route);
    static int geocodeResponse(KTNetwork::HTTPRequest* request, AddressResults* results);
    static int reverseGeocodeResponse(KTNetwork::HTTPRequest* request, AddressResults* results);
    static int portrayMapResponse(KTNetwork::HTTPRequest* request, DDSPortrayMapResponse* response);
    /// The k-th response fills the k-th request of the message.
    static int ddsXMLResponse(KTNetwork::HTTPRequest* request, DDSXMLMessage* message);

    /// The whole seconds of a text such as "12.7 seconds".
    static int parseTime(const char* text);
};

} // namespace KTNav
