#include "KTNav/providers/bing/BingRequestBuilder.h"

#include "KTNav/providers/ElementReader.h"
#include "KTNav/providers/ScopedElement.h"
#include "KTNav/providers/ServiceRequest.h"
#include "KTNav/providers/bing/BingCategoryFilter.h"
#include "KTNav/providers/bing/BingConfig.h"

#include <string>
#include <utility>

namespace KTNav {

namespace {

using KTCore::String;
using KTCore::XMLWriter;
using KTNetwork::HTTPRequest;

constexpr const char* kDefaultNamespaceRoot = "http://dev.virtualearth.net/webservices/v1";

struct Operation {
    /// The service's part of the namespaces.
    const char* service;
    const char* interfaceName;
    const char* name;
    const char* addressKey;
    bool declaresDataNamespaceFirst = false;
};

constexpr Operation kCalculateRoute = {"route", "IRouteService", "CalculateRoute", BingConfigRouteServiceURL};
constexpr Operation kGeocode = {"geocode", "IGeocodeService", "Geocode", BingConfigGeocodeServiceURL, true};
constexpr Operation kReverseGeocode = {"geocode", "IGeocodeService", "ReverseGeocode", BingConfigGeocodeServiceURL};
constexpr Operation kSearch = {"search", "ISearchService", "Search", BingConfigSearchServiceURL};

void writeNil(XMLWriter& writer, const char* name) {
    writeLeaf(writer, name, {{"xsi:nil", "true"}});
}

void writeTextOrNil(XMLWriter& writer, const char* name, const char* text) {
    if (*text == '\0') {
        writeNil(writer, name);
    } else {
        writer.writeElementString(name, text);
    }
}

void declareNamespaces(XMLWriter& writer, const Operation& operation, const String& root) {
    const String common = root + "/common";
    const String data = root + "/" + operation.service;
    ScopedElement::Attribute first = {"xmlns:m0", common};
    ScopedElement::Attribute second = {"xmlns:m1", data};
    if (operation.declaresDataNamespaceFirst) {
        std::swap(first, second);
    }
    writer.writeAttributeString(first.name, first.value);
    writer.writeAttributeString(second.name, second.value);
}

void writeCredentials(XMLWriter& writer, const KTCore::Dictionary& settings) {
    const ScopedElement credentials(writer, "m0:Credentials");
    writer.writeElementString("m0:ApplicationId", settings.getString(BingConfigAccountKey));
    writeNil(writer, "m0:Token");
}

/// A whole request for an operation, whose own elements `writeArguments` writes.
template <typename Arguments>
HTTPRequest* buildRequest(Context::Type type, const Operation& operation, Arguments writeArguments) {
    const KTCore::Dictionary& settings = getBingConfigGroup(type);
    const String root = settings.getString(BingConfigNamespaceRoot, kDefaultNamespaceRoot);
    const String contract = root + "/" + operation.service + "/contracts";

    HTTPRequest* request = BingRequestBuilder::genericRequest();
    request->setURL(settings.getString(operation.addressKey));
    request->setRequestHeader("SOAPAction", contract + "/" + operation.interfaceName + "/" + operation.name);

    XMLWriter writer;
    writer.open(XMLWriter::Indented, request->getContentStream());
    BingRequestBuilder::writeHeader(writer);
    {
        const ScopedElement body(writer, "soap:Body");
        const ScopedElement call(writer, String("m:") + operation.name, {{"xmlns:m", contract}});
        const ScopedElement arguments(writer, "m:request");
        declareNamespaces(writer, operation, root);
        writeCredentials(writer, settings);
        writeArguments(writer);
    }
    BingRequestBuilder::writeFooter(writer);
    return request;
}

void writeLocation(XMLWriter& writer, const GeoPoint& point) {
    const ScopedElement location(writer, "m1:Location");
    writer.writeElementFloat("m0:Altitude", 0);
    writer.writeElementFloat("m0:Latitude", static_cast<float>(point.getLatitude()));
    writer.writeElementFloat("m0:Longitude", static_cast<float>(point.getLongitude()));
}

void writeRouteOptions(XMLWriter& writer, const Route::Options& options) {
    const ScopedElement element(writer, "m1:Options");
    writer.writeElementString("m1:Mode", options.m_type == Route::Type::Pedestrian ? "Walking" : "Driving");
    if (options.m_type == Route::Type::Fastest) {
        writer.writeElementString("m1:Optimization", "MinimizeTime");
    } else if (options.m_type == Route::Type::Shortest) {
        writer.writeElementString("m1:Optimization", "MinimizeDistance");
    }
    writer.writeElementString("m1:RoutePathType", "Points");
    writer.writeElementString("m1:TrafficUsage", options.m_traffic ? "TrafficBasedRouteAndTime" : "None");
}

void writeWaypoint(XMLWriter& writer, const char* description, const GeoPoint& point) {
    const ScopedElement waypoint(writer, "m1:Waypoint");
    writer.writeElementString("m1:Description", description);
    writeLocation(writer, point);
}

String withPlainHouseNumber(const char* text) {
    String copy(text);
    removeAddressNumberHyphen(copy);
    return copy;
}

void writeAddress(XMLWriter& writer, const Address& address) {
    // To the service Puerto Rico is a country.
    const char* state = address.getState();
    const bool isCountry = sameText(state, "PR") || sameText(state, "Puerto Rico");

    const ScopedElement element(writer, "m1:Address");
    writeTextOrNil(writer, "m0:AddressLine", withPlainHouseNumber(address.getStreet()));
    writeTextOrNil(writer, "m0:AdminDistrict", isCountry ? "" : state);
    writeTextOrNil(writer, "m0:CountryRegion", isCountry ? state : "");
    writeNil(writer, "m0:District");
    writeNil(writer, "m0:FormattedAddress");
    writeTextOrNil(writer, "m0:Locality", address.getCity());
    writeTextOrNil(writer, "m0:PostalCode", address.getPostalCode());
    writeNil(writer, "m0:PostalTown");
}

void writeGeocodeOptions(XMLWriter& writer) {
    constexpr int kMaxResults = 10;
    const ScopedElement options(writer, "m1:Options");
    writer.writeElementInt32("m1:Count", kMaxResults);
}

void writeSearchOptions(XMLWriter& writer, const char* count, const BingCategoryFilter& filter, const char* sortMethod,
                        int startIndex) {
    const ScopedElement options(writer, "m1:SearchOptions");
    writer.writeElementBool("m1:AutocorrectQuery", true);
    writer.writeElementString("m1:Count", count);
    filter.write(writer);
    writer.writeElementString("m1:ListingType", "Business");
    writer.writeElementBool("m1:ParseOnly", false);
    writer.writeElementString("m1:SortOrder", beginsWith(sortMethod, "r") ? "Relevance" : "Distance");
    writer.writeElementInt32("m1:StartingIndex", startIndex);
}

void writeQuery(XMLWriter& writer, const char* keywords, const GeoPoint& center) {
    const ScopedElement query(writer, "m1:StructuredQuery");
    writeTextOrNil(writer, "m1:Keyword", keywords);
    writer.writeElementString("m1:Location", String::formatted("%f, %f", static_cast<float>(center.getLatitude()),
                                                               static_cast<float>(center.getLongitude())));
}

void sendToAlternativeAddress(HTTPRequest& request, const KTCore::Dictionary& settings) {
    request.setURL(settings.getString(BingConfigAltSearchServiceURL));
    if (settings.getBool(BingConfigAltSearchServiceForceKeepalive, true)) {
        request.setRequestHeader("Connection", "Keep-Alive");
    }
}

} // namespace

HTTPRequest* BingRequestBuilder::genericRequest() {
    return newXMLPostRequest();
}

void BingRequestBuilder::writeHeader(XMLWriter& writer) {
    writer.writeStartElement("soap:Envelope");
    writer.writeAttributeString("xmlns:soap", "http://schemas.xmlsoap.org/soap/envelope/");
    writer.writeAttributeString("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    writer.writeAttributeString("xmlns:xsd", "http://www.w3.org/2001/XMLSchema");
}

void BingRequestBuilder::writeFooter(XMLWriter& writer) {
    writer.writeEndElement();
}

HTTPRequest* BingRequestBuilder::calculateRouteRequest(Context::Type type, const GeoPoint& origin,
                                                       const AddressList& destinations, const Route::Options& options) {
    return buildRequest(type, kCalculateRoute, [&](XMLWriter& writer) {
        writeRouteOptions(writer, options);
        const ScopedElement waypoints(writer, "m1:Waypoints");
        writeWaypoint(writer, "Start", origin);
        for (int stop = 0; stop < destinations.getCount(); ++stop) {
            writeWaypoint(writer, std::to_string(stop).c_str(), destinations[stop]->getPoint());
        }
    });
}

HTTPRequest* BingRequestBuilder::geocodeRequest(Context::Type type, const char* text) {
    return buildRequest(type, kGeocode, [&](XMLWriter& writer) {
        writeNil(writer, "m1:Address");
        writeGeocodeOptions(writer);
        writer.writeElementString("m1:Query", withPlainHouseNumber(text));
    });
}

HTTPRequest* BingRequestBuilder::geocodeRequest(Context::Type type, const Address* address) {
    return buildRequest(type, kGeocode, [&](XMLWriter& writer) {
        writeAddress(writer, *address);
        writeGeocodeOptions(writer);
    });
}

HTTPRequest* BingRequestBuilder::reverseGeocodeRequest(Context::Type type, const GeoPoint& point) {
    return buildRequest(type, kReverseGeocode, [&](XMLWriter& writer) { writeLocation(writer, point); });
}

HTTPRequest* BingRequestBuilder::searchRequest(Context::Type type, const char* text, const AddressCategory* category,
                                               int startIndex, const GeoPoint& center) {
    const KTCore::Dictionary& settings = getBingConfigGroup(type);
    const char* count = settings.getString(BingConfigSearchResultDisplayCount, BingDefaultSearchResultDisplayCount);
    const BingCategoryFilter filter(category ? category->getMetaData() : "");

    HTTPRequest* request = buildRequest(type, kSearch, [&](XMLWriter& writer) {
        writeSearchOptions(writer, count, filter, category ? category->getSortMethod() : "", startIndex);
        writeQuery(writer, filter.keywordsWith(text), center);
    });
    if (category && category->useAltURL() && settings.contains(BingConfigAltSearchServiceURL)) {
        sendToAlternativeAddress(*request, settings);
    }
    return request;
}

void removeAddressNumberHyphen(String& text) {
    int digits = 0;
    while (String::isNumber(text.at(digits))) {
        ++digits;
    }
    if (text.at(digits) == '-' && String::isNumber(text.at(digits + 1))) {
        text.remove(digits, 1);
    }
}

} // namespace KTNav
