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

namespace KTNav {

namespace {

bool isNorthAmericanStreetAddress(const Address& address) {
    return address.hasStreet() && address.hasCity() && address.hasState() &&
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
    if (!isNorthAmericanStreetAddress(stop)) {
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
