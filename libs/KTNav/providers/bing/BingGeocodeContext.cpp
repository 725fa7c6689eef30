#include "KTNav/providers/bing/BingGeocodeContext.h"

#include "KTNav/address/AddressCaps.h"
#include "KTNav/providers/ServiceRequest.h"
#include "KTNav/providers/bing/BingRequestBuilder.h"
#include "KTNav/providers/bing/BingResponseParser.h"

namespace KTNav {

int BingGeocodeContext::getCaps() const {
    return AddressCaps::kOnlineGeocoder;
}

int BingGeocodeContext::reverseGeocode(const GeoPoint& point, AddressResults* results) {
    constexpr double kFarMetres = 100;
    const int result = sendAndRead(BingRequestBuilder::reverseGeocodeRequest(getType(), point),
                                   BingResponseParser::geocodeResponse, results);
    if (result == KTCore::ERROR_NONE && results->resultCount > 0) {
        Address& best = *results->first();
        if (best.getPoint().calcDistance(point) > kFarMetres) {
            best.setPoint(point);
        }
    }
    return result;
}

int BingGeocodeContext::geocode(const Address* address, AddressResults* results) {
    return sendAndRead(BingRequestBuilder::geocodeRequest(getType(), address), BingResponseParser::geocodeResponse,
                       results);
}

int BingGeocodeContext::geocode(const char* text, AddressResults* results) {
    return sendAndRead(BingRequestBuilder::geocodeRequest(getType(), text), BingResponseParser::geocodeResponse,
                       results);
}

} // namespace KTNav
