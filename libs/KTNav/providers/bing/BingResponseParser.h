#pragma once

#include "KTNav/address/AddressResults.h"
#include "KTNav/route/Route.h"
#include "KTNetwork/HTTPRequest.h"

namespace KTNav {

/// Reads the replies of the Bing services from finished requests. Safe on any thread.
class BingResponseParser {
public:
    /// What parseManeuverType() gives for an itinerary item that is no maneuver.
    static constexpr auto kNoManeuver = static_cast<Maneuver::Type>(static_cast<int>(Maneuver::Type::Waypoint) + 1);

    BingResponseParser() = delete;

    /// Appends the route's points, when they are wanted, and its maneuvers, and gives, when wanted, how far short of
    /// the destination the route ends where no road from the start reaches it (0 otherwise). A reply without a route
    /// that says which place lies too far from the roads gives ERROR_ORIGIN_OFF_ROAD, ERROR_STOP_OFF_ROAD or
    /// ERROR_DESTINATION_OFF_ROAD; every other failure is ERROR_NO_ROUTE. A failure leaves in the lists what was read
    /// before it.
    static int calculateRouteResponse(KTNetwork::HTTPRequest* request, KTCore::ArrayList<GeoPoint>* points,
                                      Route::ManeuverList* maneuvers, double* metresShortOfDestination = nullptr);

    /// These append the addresses found. ERROR_HTTP_FAILURE, with nothing read, for a status other than 200;
    /// ERROR_XML_PARSE for an unreadable reply. The first reads ReverseGeocode replies too.
    static int geocodeResponse(KTNetwork::HTTPRequest* request, AddressResults* results);
    static int searchResponse(KTNetwork::HTTPRequest* request, AddressResults* results);

    /// The type for one of the service's names. Sets `*compound`, when given, for a name of two turns.
    static Maneuver::Type parseManeuverType(const char* name, bool* compound);
    /// The second turn of a name such as "BearLeftThenTurnRight"; Continue when it has none.
    static Maneuver::Type parseCompoundType(const char* name);
    /// Applies the road names, exit, sign and turn of an itinerary text. What follows its "then" goes to `second`,
    /// which may be null. False, with nothing changed, when the markup is not well formed.
    static bool parseManeuverText(Maneuver* first, Maneuver* second, const char* text);
};

/// "US" or "CA" for the names of those countries; any other name as it is.
const char* countryNameToCountryCode(const char* name);

} // namespace KTNav
