#include "KTNav/providers/dds/DDSGeocodeContext.h"

#include "KTNav/address/AddressCaps.h"
#include "KTNav/providers/ServiceRequest.h"
#include "KTNav/providers/dds/DDSRequestBuilder.h"
#include "KTNav/providers/dds/DDSResponseParser.h"

namespace KTNav {

int DDSGeocodeContext::getCaps() const {
    return AddressCaps::kOnlineGeocoder;
}

int DDSGeocodeContext::reverseGeocode(const GeoPoint& point, AddressResults* results) {
    return sendAndRead(DDSRequestBuilder::reverseGeocodeRequest(getType(), point),
                       DDSResponseParser::reverseGeocodeResponse, results);
}

int DDSGeocodeContext::geocode(const Address* address, AddressResults* results) {
    return sendAndRead(DDSRequestBuilder::geocodeRequest(getType(), address), DDSResponseParser::geocodeResponse,
                       results);
}

int DDSGeocodeContext::geocode(const char* text, AddressResults* results) {
    return sendAndRead(DDSRequestBuilder::geocodeRequest(getType(), text), DDSResponseParser::geocodeResponse, results);
}

} // namespace KTNav
