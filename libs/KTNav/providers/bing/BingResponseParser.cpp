#include "KTNav/providers/bing/BingResponseParser.h"

#include "KTCore/Errors.h"
#include "KTCore/string/Convert.h"
#include "KTNav/providers/AddressReader.h"

#include <optional>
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

class RouteReader : public ElementReader {
public:
    RouteReader(KTCore::ArrayList<GeoPoint>& points, Route::ManeuverList& maneuvers)
        : ElementReader(kSteps), m_points(points), m_maneuvers(maneuvers) {}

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
        kText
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

    bool finishItem() {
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
};

} // namespace

int BingResponseParser::calculateRouteResponse(HTTPRequest* request, KTCore::ArrayList<GeoPoint>* points,
                                               Route::ManeuverList* maneuvers) {
    KTCore::ArrayList<GeoPoint> unwanted;
    KTCore::ArrayList<GeoPoint>& path = points ? *points : unwanted;
    const int result = RouteReader(path, *maneuvers).readReply(request);
    return result != KTCore::ERROR_NONE || path.isEmpty() || maneuvers->isEmpty() ? KTCore::ERROR_NO_ROUTE
                                                                                  : KTCore::ERROR_NONE;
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
