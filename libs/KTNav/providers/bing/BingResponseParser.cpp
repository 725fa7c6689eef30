#include "KTNav/providers/bing/BingResponseParser.h"

#include "KTCore/Errors.h"
#include "KTCore/string/Convert.h"
#include "KTNav/providers/AddressReader.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace KTNav {

namespace {

using KTNetwork::HTTPRequest;

/// Reads the addresses of Geocode, ReverseGeocode and Search replies.
class PlaceReader : public AddressReader {
public:
    enum Element {
        kResults = kFirstOwnElement,
        kAddress,
        kCountry,
        kLocationData,
        kLocations,
        kLocation,
        kMatchCodes,
        kMatchCode
    };

    static constexpr Step kGeocode[] = {
        {kUnknown, "Results", kResults},    {kResults, "GeocodeResult", kResult}, {kResult, "DisplayName", kName},
        {kResult, "Locations", kLocations}, {kResult, "MatchCodes", kMatchCodes}, {kMatchCodes, "string", kMatchCode},
    };

    static constexpr Step kSearch[] = {
        {kUnknown, "Results", kResults},
        {kResults, "SearchResultBase", kResult},
        {kResult, "Name", kName},
        {kResult, "PhoneNumber", kPhone},
        {kResult, "Website", kWebsite},
        {kResult, "LocationData", kLocationData},
        {kLocationData, "Locations", kLocations},
    };

    PlaceReader(std::span<const Step> ownSteps, AddressResults& results) : AddressReader(ownSteps, results) {
        addSteps(kShared);
    }

private:
    static constexpr Step kShared[] = {
        {kResult, "Address", kAddress},
        {kAddress, "AddressLine", kStreet},
        {kAddress, "AdminDistrict", kState},
        {kAddress, "Locality", kCity},
        {kAddress, "PostalCode", kPostalCode},
        {kAddress, "CountryRegion", kCountry},
        {kLocations, "GeocodeLocation", kLocation},
        {kLocation, "Latitude", kLatitude},
        {kLocation, "Longitude", kLongitude},
    };

    void onText(int element, const char* text) override {
        if (element == kCountry) {
            current().setCountry(countryNameToCountryCode(text));
        } else if (element == kMatchCode) {
            // The service went up from the house number to its street.
            current().setStreetMatchOnly(current().isStreetMatchOnly() || std::string_view(text) == "UpHierarchy");
        } else {
            AddressReader::onText(element, text);
        }
    }
};

/// The reasons for no route that the services give in the reply's summary, and the result codes they stand for.
constexpr std::pair<std::string_view, int> kFaults[] = {
    {"The origin is too far from any road.", KTCore::ERROR_ORIGIN_OFF_ROAD},
    {"A stop is too far from any road.", KTCore::ERROR_STOP_OFF_ROAD},
    {"The destination is too far from any road.", KTCore::ERROR_DESTINATION_OFF_ROAD},
};

/// How the warning of an arrival begins when the route ends short of a destination that no road from the start
/// reaches; the metres follow.
constexpr std::string_view kEndsShort = "The route ends ";

class RouteReader : public ElementReader {
public:
    RouteReader(KTCore::ArrayList<GeoPoint>& points, Route::ManeuverList& maneuvers)
        : ElementReader(kSteps), m_points(points), m_maneuvers(maneuvers) {}

    /// ERROR_NO_ROUTE when the reply gives no reason that is known.
    int refusal() const {
        for (const auto& [reason, code] : kFaults) {
            if (m_fault == reason) {
                return code;
            }
        }
        return KTCore::ERROR_NO_ROUTE;
    }
    double metresShortOfDestination() const { return m_metresShort; }

private:
    enum Element {
        kPath = kUnknown + 1,
        kPathLocation,
        kItem,
        kItemLocation,
        kLatitude,
        kLongitude,
        kType,
        kSummary,
        kTime,
        kText,
        kSummaryOfReply,
        kFault,
        kWarnings,
        kWarning,
        kWarningText
    };

    static constexpr Step kSteps[] = {
        {kUnknown, "RoutePath", kPath},
        {kPath, "Location", kPathLocation},
        {kPath, kAnyName, kPath},
        {kPathLocation, "Latitude", kLatitude},
        {kPathLocation, "Longitude", kLongitude},
        {kUnknown, "ItineraryItem", kItem},
        {kItem, "Location", kItemLocation},
        {kItemLocation, "Latitude", kLatitude},
        {kItemLocation, "Longitude", kLongitude},
        {kItem, "ManeuverType", kType},
        {kItem, "Summary", kSummary},
        {kSummary, "TimeInSeconds", kTime},
        {kItem, "Text", kText},
        {kItem, "Warnings", kWarnings},
        {kWarnings, "ItineraryItemWarning", kWarning},
        {kWarning, "Text", kWarningText},
        {kUnknown, "ResponseSummary", kSummaryOfReply},
        {kSummaryOfReply, "FaultReason", kFault},
    };

    void onEnter(int element, const KTCore::Dictionary&) override {
        if (element == kItem) {
            m_maneuver = KTCore::makeRef<Maneuver>();
            m_isListed = false;
            m_text.empty();
        }
    }

    void onText(int element, const char* text) override {
        switch (element) {
        case kLatitude:
            m_point.setLatitude(KTCore::Convert::toFloat(text));
            break;
        case kLongitude:
            m_point.setLongitude(KTCore::Convert::toFloat(text));
            break;
        case kType:
            readType(text);
            break;
        case kTime:
            m_lastSeconds = KTCore::Convert::toInt32(text);
            break;
        case kText:
            m_text = text;
            break;
        case kFault:
            m_fault = text;
            break;
        case kWarningText:
            readWarning(text);
            break;
        default:
            break;
        }
    }

    bool onEndElement(int element) override {
        if (element == kPathLocation) {
            m_points.add(m_point);
        } else if (element == kItemLocation) {
            m_maneuver->setPoint(m_point);
        }
        return element != kItem || finishItem();
    }

    void readType(const char* name) {
        const Maneuver::Type type = BingResponseParser::parseManeuverType(name, nullptr);
        if (type == BingResponseParser::kNoManeuver) {
            return;
        }
        m_maneuver->setType(type);
        // An item's summary follows its type and times the road after it, so this is the leg that ends here.
        m_maneuver->setTotalTime(m_lastSeconds);
        // An item that names its type twice is still one maneuver.
        if (!std::exchange(m_isListed, true)) {
            m_maneuvers.add(m_maneuver);
        }

        const Maneuver::Type second = BingResponseParser::parseCompoundType(name);
        if (second != Maneuver::Type::Continue && second != BingResponseParser::kNoManeuver) {
            m_secondType = second;
        }
    }

    void readWarning(std::string_view text) {
        if (text.starts_with(kEndsShort)) {
            const float metres = KTCore::Convert::toFloat(std::string(text.substr(kEndsShort.size())).c_str());
            m_itemMetresShort = std::isfinite(metres) ? std::max(0.0f, metres) : 0;
        }
    }

    bool finishItem() {
        if (m_maneuver->getType() == Maneuver::Type::Destination) {
            m_metresShort = m_itemMetresShort;
        }
        m_itemMetresShort = 0;
        if (!m_secondType) {
            return BingResponseParser::parseManeuverText(m_maneuver, nullptr, m_text);
        }
        const auto second = KTCore::makeRef<Maneuver>(*m_maneuver);
        second->setType(*m_secondType);
        m_secondType.reset();
        if (!BingResponseParser::parseManeuverText(m_maneuver, second, m_text)) {
            return false;
        }
        m_maneuver->setFlags(0, Maneuver::kFlagCompound);
        second->setFlags(0, Maneuver::kFlagImmediateCompound);
        m_maneuvers.add(second);
        return true;
    }

    KTCore::ArrayList<GeoPoint>& m_points;
    Route::ManeuverList& m_maneuvers;
    GeoPoint m_point;
    KTCore::ObjectRef<Maneuver> m_maneuver;
    bool m_isListed = false;
    std::optional<Maneuver::Type> m_secondType;
    KTCore::String m_text;
    int m_lastSeconds = 0;
    std::string m_fault;
    double m_itemMetresShort = 0;
    double m_metresShort = 0;
};

} // namespace

int BingResponseParser::calculateRouteResponse(HTTPRequest* request, KTCore::ArrayList<GeoPoint>* points,
                                               Route::ManeuverList* maneuvers, double* metresShortOfDestination) {
    KTCore::ArrayList<GeoPoint> unwanted;
    KTCore::ArrayList<GeoPoint>& path = points ? *points : unwanted;
    RouteReader reader(path, *maneuvers);
    const int result = reader.readReply(request);
    if (result != KTCore::ERROR_NONE) {
        return KTCore::ERROR_NO_ROUTE;
    }
    if (path.isEmpty() || maneuvers->isEmpty()) {
        return reader.refusal();
    }
    if (metresShortOfDestination) {
        *metresShortOfDestination = reader.metresShortOfDestination();
    }
    return KTCore::ERROR_NONE;
}

int BingResponseParser::geocodeResponse(HTTPRequest* request, AddressResults* results) {
    const int result = PlaceReader(PlaceReader::kGeocode, *results).readAddresses(request);
    if (result != KTCore::ERROR_HTTP_FAILURE) {
        results->moreResults = false;
    }
    if (result == KTCore::ERROR_XML_PARSE) {
        results->resultCount = 0;
    }
    return result;
}

int BingResponseParser::searchResponse(HTTPRequest* request, AddressResults* results) {
    // The reply does not say whether more follow, so a page that is nearly full is taken to mean so.
    constexpr int kLargestLastPage = 7;
    const int result = PlaceReader(PlaceReader::kSearch, *results).readAddresses(request);
    if (result == KTCore::ERROR_NONE) {
        results->moreResults = results->resultCount > kLargestLastPage;
    }
    return result;
}

const char* countryNameToCountryCode(const char* name) {
    if (sameText(name, "United States")) {
        return "US";
    }
    return sameText(name, "Canada") ? "CA" : name;
}

} // namespace KTNav
