#pragma once

#include "KTNav/Context.h"
#include "KTNav/address/AddressResults.h"
#include "KTNav/route/Route.h"
#include "KTNetwork/HTTPRequest.h"

namespace KTCore {
class XMLWriter;
}

namespace KTNav {

class DDSXMLMessage;

/// Writes the OpenLS requests of the DDS service. Each is returned unsent, with one reference for the caller.
/// Safe on any thread. The bodies hold the client's password: never log them.
class DDSRequestBuilder {
public:
    DDSRequestBuilder() = delete;

    /// A POST to the service with an empty body.
    static KTNetwork::HTTPRequest* genericRequest(Context::Type type);
    /// Opens the envelope and, given a method name, a request in it. A null configuration means the default one.
    static void writeHeader(Context::Type type, KTCore::XMLWriter& writer, const char* methodName,
                            const char* configuration);
    /// Closes the request and the envelope.
    static void writeFooter(Context::Type type, KTCore::XMLWriter& writer);

    /// A route that ends at `destination` and passes all of `destinations` but the last. Null for an unknown route
    /// type.
    static KTNetwork::HTTPRequest* determineRouteRequest(Context::Type type, const GeoPoint& origin,
                                                         const GeoPoint& destination, const Route::Options& options,
                                                         const AddressList& destinations);
    static KTNetwork::HTTPRequest* geocodeRequest(Context::Type type, const char* text);
    static KTNetwork::HTTPRequest* geocodeRequest(Context::Type type, const Address* address);
    static KTNetwork::HTTPRequest* reverseGeocodeRequest(Context::Type type, const GeoPoint& point);
    /// Asks for a tile address. `configurationKey` is the setting that names the map's look, null for the default;
    /// DDSConfigClientConfigTraffic asks for the traffic layer.
    static KTNetwork::HTTPRequest* portrayMapRequest(Context::Type type, const char* configurationKey);
    /// Asks for the streets of an area.
    static KTNetwork::HTTPRequest* vectorMapRequest(Context::Type type, const GeoPoint& northWest,
                                                    const GeoPoint& southEast);
    static KTNetwork::HTTPRequest* ddsXMLMessage(Context::Type type, const DDSXMLMessage* message);
};

} // namespace KTNav
