#include "KTNav/providers/dds/DDSGuidanceContext.h"

#include "KTNav/providers/ElementReader.h"
#include "KTNav/providers/ServiceRequest.h"
#include "KTNav/providers/dds/DDSRequestBuilder.h"
#include "KTNav/providers/dds/DDSResponseParser.h"
#include "KTNav/providers/dds/DDSRouteAssembler.h"
#include "KTNav/providers/dds/DDSRouteQuery.h"
#include "KTNav/providers/dds/DDSRouteTypes.h"
#include "KTNav/providers/dds/DDSUtils.h"
#include "KTNav/providers/dds/DDSXMLMessage.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace KTNav {

namespace {

/// "814 South Broadway", "12B Elm St" and "123-45 Main St" lead with one; "1st Avenue" and "The Drive" do not.
bool leadsWithHouseNumber(std::string_view street) {
    constexpr std::string_view kNumberCharacters = "0123456789-";
    // One letter may follow the number, as in "12B", but not an ordinal's ending.
    constexpr size_t kMostSuffixLetters = 1;
    const size_t wordEnd = street.find(' ');
    if (wordEnd == std::string_view::npos || std::isdigit(static_cast<unsigned char>(street.front())) == 0) {
        return false;
    }
    const std::string_view word = street.substr(0, wordEnd);
    const size_t numberEnd = std::min(word.find_first_not_of(kNumberCharacters), word.size());
    return word.size() - numberEnd <= kMostSuffixLetters;
}

/// A street alone geocodes to some point along it, which places a stop no better than the stop's own point: it may
/// well have been picked on that street.
bool isNorthAmericanHouseAddress(const Address& address) {
    return address.hasCity() && address.hasState() && leadsWithHouseNumber(address.getStreet()) &&
           (sameText(address.getCountry(), "US") || sameText(address.getCountry(), "CA"));
}

/// The candidate nearest to the point and closer than the limit, or else the point itself.
GeoPoint nearestWithin(const AddressResults& candidates, const GeoPoint& point, double limitMetres) {
    GeoPoint nearest = point;
    for (const KTCore::ObjectRef<Address>& candidate : candidates) {
        const double metres = point.calcDistance(candidate->getPoint());
        if (metres < limitMetres) {
            limitMetres = metres;
            nearest = candidate->getPoint();
        }
    }
    return nearest;
}

} // namespace

int DDSGuidanceContext::getCaps() const {
    const KTCore::Dictionary& offered = DDSUtils::getConfigGroup(getType(), DDSConfigRouteType);
    int caps = 0;
    for (const DDS::RouteTypeNames& names : DDS::kOptionalRouteTypes) {
        if (offered.getBool(names.key, true)) {
            caps |= 1 << static_cast<int>(names.type);
        }
    }
    return caps;
}

int DDSGuidanceContext::calculateRoute(const GeoPoint& origin, const StopList& stops, const Route::Options& options,
                                       int* stopOrder, Route** route) {
    if (stops.isEmpty()) {
        return KTCore::ERROR_NO_WAYPOINTS;
    }
    KTCore::ArrayList<GeoPoint> points;
    for (const KTCore::ObjectRef<Address>& stop : stops) {
        points.add(resolve(*stop));
    }
    if (DDSUtils::getConfigGroup(getType()).getBool(DDSConfigDeprecatedRouteCalculator, false)) {
        return calculateRouteDeprecated(origin, points.last(), stops, options, route);
    }
    return calculateRoute(origin, points, stops, options, stopOrder, route);
}

int DDSGuidanceContext::calculateRoute(const GeoPoint& origin, const KTCore::ArrayList<GeoPoint>& points,
                                       const StopList& stops, const Route::Options& options, int* stopOrder,
                                       Route** route) {
    DDSXMLMessage message;
    const DDSMessage::Request& query = DDS::addRouteQuery(message, getType(), origin, points, options);
    if (const int result = message.send(getType()); result != KTCore::ERROR_NONE) {
        return result;
    }
    return DDSRouteAssembler(getType(), query, stops).assemble(stopOrder, route);
}

int DDSGuidanceContext::calculateRouteDeprecated(const GeoPoint& origin, const GeoPoint& destination,
                                                 const StopList& stops, const Route::Options& options, Route** route) {
    KTNetwork::HTTPRequest* request =
        DDSRequestBuilder::determineRouteRequest(getType(), origin, destination, options, stops);
    if (!request) {
        return KTCore::ERROR_NOT_SUPPORTED;
    }
    return sendAndRead(request, DDSResponseParser::determineRouteResponse, route);
}

/// Another provider's point for an address may lie nearer to the street behind the house than to its own.
GeoPoint DDSGuidanceContext::resolve(const Address& stop) const {
    constexpr float kDefaultThresholdMetres = 350;
    if (!isNorthAmericanHouseAddress(stop)) {
        return stop.getPoint();
    }
    const KTCore::Dictionary& settings = DDSUtils::getConfigGroup(getType());
    KTNetwork::HTTPRequest* request = settings.getBool(DDSConfigStructuredGeocode, true)
                                          ? DDSRequestBuilder::geocodeRequest(getType(), &stop)
                                          : DDSRequestBuilder::geocodeRequest(getType(), stop.toString(false).c_str());
    // A failure only leaves fewer candidates: it is no reason to refuse the route.
    AddressResults candidates;
    sendAndRead(request, DDSResponseParser::geocodeResponse, &candidates);
    return nearestWithin(candidates, stop.getPoint(),
                         settings.getFloat(DDSConfigGeocodedAddressThreshold, kDefaultThresholdMetres));
}

} // namespace KTNav
