#include "KTNav/providers/bing/BingGuidanceContext.h"

#include "KTCore/math/Truncate.h"
#include "KTNav/providers/ServiceRequest.h"
#include "KTNav/providers/bing/BingRequestBuilder.h"
#include "KTNav/providers/bing/BingResponseParser.h"

namespace KTNav {

namespace {

bool isOffered(Route::Type type) {
    return type == Route::Type::Fastest || type == Route::Type::Shortest || type == Route::Type::Pedestrian;
}

Route* newRoute(const KTCore::ArrayList<GeoPoint>& points, const Route::ManeuverList& maneuvers) {
    auto* route = new Route;
    for (const GeoPoint& point : points) {
        route->addPoint(point);
    }
    double seconds = 0;
    for (Maneuver* maneuver : maneuvers) {
        route->addManeuver(maneuver);
        seconds += maneuver->getTotalTime();
    }
    route->setTotalTime(KTCore::truncateToInt32(seconds));
    return route;
}

} // namespace

int BingGuidanceContext::getCaps() const {
    return CapShortest | CapPedestrian;
}

int BingGuidanceContext::calculateRoute(const GeoPoint& origin, const StopList& stops, const Route::Options& options,
                                        int*, Route** route) {
    if (!isOffered(options.m_type)) {
        return KTCore::ERROR_NOT_SUPPORTED;
    }
    KTCore::ArrayList<GeoPoint> points;
    Route::ManeuverList maneuvers;
    double metresShort = 0;
    const int result = sendAndRead(BingRequestBuilder::calculateRouteRequest(getType(), origin, stops, options),
                                   BingResponseParser::calculateRouteResponse, &points, &maneuvers, &metresShort);
    if (result == KTCore::ERROR_NONE) {
        *route = newRoute(points, maneuvers);
        (*route)->setMetresShortOfDestination(metresShort);
    }
    return result;
}

} // namespace KTNav
