#include "KTNav/providers/dds/DDSRequestBuilder.h"

#include "KTCore/system/Platform.h"
#include "KTNav/geo/GeoMath.h"
#include "KTNav/location/LocationManager.h"
#include "KTNav/providers/ElementReader.h"
#include "KTNav/providers/ScopedElement.h"
#include "KTNav/providers/ServiceRequest.h"
#include "KTNav/providers/dds/DDSRouteTypes.h"
#include "KTNav/providers/dds/DDSUtils.h"
#include "KTNav/providers/dds/DDSXMLMessage.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace KTNav {

namespace {

using KTCore::String;
using KTCore::XMLWriter;
using KTNetwork::HTTPRequest;

constexpr const char* kDefaultXLSNamespace = "http://www.opengis.net/xls";
constexpr const char* kDefaultGMLNamespace = "http://www.opengis.net/gml";

constexpr const char* kKeywordMethod = "DDSXMLRequest";
constexpr const char* kGeocodeMethod = "GeocodeRequest";
constexpr const char* kMapMethod = "PortrayMapRequest";
/// Not a method of the service: a PortrayMap request in the session of the traffic layer.
constexpr const char* kTrafficMapMethod = "TPortrayMapRequest";

const String& sessionID() {
    static const String g_sessionID = KTCore::createUUID();
    return g_sessionID;
}

String setting(Context::Type type, const char* key, const char* fallback = "") {
    return DDSUtils::getConfigGroup(type).getString(key, fallback);
}

String gmlNamespace(Context::Type type) {
    return setting(type, DDSConfigGMLNamespace, kDefaultGMLNamespace);
}

String position(double latitude, double longitude) {
    return String::formatted("%f %f", latitude, longitude);
}

void openRequest(XMLWriter& writer, const char* methodName) {
    writer.writeStartElement("xls:Request");
    writer.writeAttributeString("maximumResponses", "5000");
    writer.writeAttributeString("version", "1.0");
    writer.writeAttributeString("requestID", "10");
    writer.writeAttributeString("methodName", methodName);
}

/// A whole request of one method, whose body `writeBody` writes.
template <typename Body>
HTTPRequest* buildRequest(Context::Type type, const char* methodName, const char* configuration, Body writeBody) {
    HTTPRequest* request = DDSRequestBuilder::genericRequest(type);
    XMLWriter writer;
    writer.open(XMLWriter::Indented, request->getContentStream());
    DDSRequestBuilder::writeHeader(type, writer, methodName, configuration);
    writeBody(writer);
    DDSRequestBuilder::writeFooter(type, writer);
    return request;
}

void writeRoutePoint(XMLWriter& writer, const char* name, const GeoPoint& point, const String& gml) {
    const ScopedElement routePoint(writer, name);
    const ScopedElement wrapper(writer, "xls:Position");
    const ScopedElement gmlPoint(writer, "ns2:Point", {{"xmlns:ns2", gml}});
    writer.writeElementString(
        "ns2:pos", position(static_cast<float>(point.getLatitude()), static_cast<float>(point.getLongitude())));
}

void writeWayPoints(XMLWriter& writer, const GeoPoint& origin, const GeoPoint& destination,
                    const AddressList& destinations, const String& gml) {
    const ScopedElement list(writer, "xls:WayPointList");
    writeRoutePoint(writer, "xls:StartPoint", origin, gml);
    for (int stop = 0; stop < destinations.getCount() - 1; ++stop) {
        writeRoutePoint(writer, "xls:ViaPoint", destinations[stop]->getPoint(), gml);
    }
    writeRoutePoint(writer, "xls:EndPoint", destination, gml);
}

void writePlanAttributes(XMLWriter& writer, const Route::Options& options) {
    if (options.m_heading >= 0) {
        writer.writeAttributeInt32("departureAngle", static_cast<int>(options.m_heading));
    }
    if (options.m_traffic) {
        writer.writeAttributeBool("useRealTimeTraffic", true);
    }
    writer.writeAttributeString("turnRegulation", "NO_UTURN");
}

template <typename Fields>
HTTPRequest* buildGeocodeRequest(Context::Type type, Fields writeFields) {
    return buildRequest(type, kGeocodeMethod, nullptr, [&](XMLWriter& writer) {
        const ScopedElement geocode(writer, "xls:GeocodeRequest");
        const ScopedElement address(writer, "xls:Address", {{"countryCode", "US"}, {"language", "EN"}});
        writeFields(writer);
    });
}

/// One tile near the user: the reply's tile address is all that is wanted of it.
void writeMapOutput(XMLWriter& writer, const String& gml) {
    const ScopedElement output(writer, "xls:Output",
                               {{"width", "256"},
                                {"height", "256"},
                                {"fixedgrid", "true"},
                                {"useCache", "true"},
                                {"format", "PNG"},
                                {"content", "URL"}});
    {
        const ScopedElement context(writer, "xls:CenterContext", {{"SRS", "WGS-84"}});
        {
            const GeoPoint here = LocationManager::copyActivePoint();
            const ScopedElement center(writer, "xls:CenterPoint", {{"xmlns:gml", gml}});
            writer.writeElementString("gml:pos", position(here.getLatitude(), here.getLongitude()));
        }
        writeLeaf(writer, "xls:Radius", {{"unit", "KM"}}, "4");
    }
    const ScopedElement grid(writer, "xls:TileGrid", {{"rows", "1"}, {"columns", "1"}});
    writeLeaf(writer, "xls:GridLayer", {{"name", "deCarta"}, {"returnMaxImageHostAliases", "true"}});
    writeLeaf(writer, "xls:GridLayer", {{"name", "globexplorer"}, {"meta-inf", "zoom=15"}});
}

void writeToken(XMLWriter& writer, const char* keyword, const char* value) {
    writeLeaf(writer, "xls:Token", {{"keyword", keyword}, {"value", value}});
}

void writeBareToken(XMLWriter& writer, const char* keyword) {
    writeLeaf(writer, "xls:Token", {{"keyword", keyword}});
}

void writeStreetArea(XMLWriter& writer, const GeoPoint& northWest, const GeoPoint& southEast) {
    // Streets just outside are asked for too, so that none ends at the edge of the area. The margin stops at the
    // 180th meridian: the service refuses a longitude past it.
    constexpr double kMarginDegrees = 0.0005;
    const auto corner = [](const GeoPoint& point, double northwards) {
        return String::formatted(
            "%f, %f", point.getLatitude() + northwards,
            std::clamp(point.getLongitude() - northwards, -GeoMath::kHalfCircleDegrees, GeoMath::kHalfCircleDegrees));
    };
    const ScopedElement input(writer, "xls:Input");
    writeToken(writer, "LLMIN", corner(northWest, kMarginDegrees));
    writeToken(writer, "LLMAX", corner(southEast, -kMarginDegrees));
    writeBareToken(writer, "ALLATTRS");
    writeToken(writer, "CAT0", "");
    writeToken(writer, "CAT1", "7");
    writeToken(writer, "CAT2", "");
    writeToken(writer, "CATB", "4");
    writeToken(writer, "ZM", "0");
}

void writeInputs(XMLWriter& writer, const DDSMessage::Group& inputs) {
    if (inputs.isEmpty()) {
        return;
    }
    const ScopedElement group(writer, "xls:Input");
    for (const DDSMessage::Parameter& input : inputs) {
        const ScopedElement token(writer, "xls:Token");
        if (input.is("ROUTEID")) {
            writer.writeAttributeInt32("numBytesEncoded", static_cast<int>(std::strlen(input.getStringValue())));
            writer.writeAttributeString("format", "base64");
        }
        writer.writeAttributeString("keyword", input.getKeyword());
        writer.writeAttributeString("value", input.getStringValue());
    }
}

void writeControls(XMLWriter& writer, const DDSMessage::Group& controls) {
    if (controls.isEmpty()) {
        return;
    }
    const ScopedElement group(writer, "xls:Control");
    for (const DDSMessage::Parameter& control : controls) {
        if (*control.getStringValue() == '\0') {
            writeBareToken(writer, control.getKeyword());
        } else {
            writeToken(writer, control.getKeyword(), control.getStringValue());
        }
    }
}

void writeKeywordRequest(XMLWriter& writer, const DDSMessage::Request& request) {
    openRequest(writer, kKeywordMethod);
    {
        const ScopedElement query(writer, "xls:DDSXMLRequest", {{"queryToken", request.getQuery()}});
        writeInputs(writer, request.getInputGroup());
        writeControls(writer, request.getControlGroup());
    }
    writer.writeEndElement();
}

} // namespace

HTTPRequest* DDSRequestBuilder::genericRequest(Context::Type type) {
    constexpr int kBodyStepBytes = 8192;
    constexpr int kReplyStepBytes = 65536;
    constexpr int kDefaultTimeoutSeconds = 60;
    constexpr int kMsPerSecond = 1000;
    constexpr int kLongestTimeoutSeconds = std::numeric_limits<int>::max() / kMsPerSecond;

    const KTCore::Dictionary& settings = DDSUtils::getConfigGroup(type);
    const int timeoutSeconds = settings.getInt32(DDSConfigTimeout, kDefaultTimeoutSeconds);

    HTTPRequest* request = newPostRequest("text/plain", kBodyStepBytes, kReplyStepBytes);
    request->setURL(settings.getString(DDSConfigURL, ""));
    request->setTimeout(std::clamp(timeoutSeconds, 0, kLongestTimeoutSeconds) * kMsPerSecond);
    if (settings.getBool(DDSConfigKeepAlive, true)) {
        request->setRequestHeader("Connection", "keep-alive");
    }
    return request;
}

void DDSRequestBuilder::writeHeader(Context::Type type, XMLWriter& writer, const char* methodName,
                                    const char* configuration) {
    String session(sessionID().c_str());
    if (sameText(methodName, kMapMethod)) {
        session += "PM";
    } else if (sameText(methodName, kTrafficMapMethod)) {
        session += "PMT";
        methodName = kMapMethod;
    }

    writer.writeStartElement("xls:XLS");
    writer.writeAttributeString("xls:lang", "en");
    writer.writeAttributeString("version", "1");
    writer.writeAttributeString("xmlns:xls", setting(type, DDSConfigXLSNamespace, kDefaultXLSNamespace));
    writeLeaf(writer, "xls:RequestHeader",
              {{"sessionID", session},
               {"clientPassword", setting(type, DDSConfigClientPassword)},
               {"clientName", setting(type, DDSConfigClientName)},
               {"configuration", configuration ? String(configuration) : setting(type, DDSConfigClientConfig)}});
    if (methodName) {
        openRequest(writer, methodName);
    }
}

void DDSRequestBuilder::writeFooter(Context::Type, XMLWriter& writer) {
    writer.writeEndElement();
    writer.writeEndElement();
}

HTTPRequest* DDSRequestBuilder::determineRouteRequest(Context::Type type, const GeoPoint& origin,
                                                      const GeoPoint& destination, const Route::Options& options,
                                                      const AddressList& destinations) {
    const DDS::RouteTypeNames* names =
        options.m_type == DDS::kFastestRoute.type ? &DDS::kFastestRoute : DDS::findOptionalRouteType(options.m_type);
    if (!names) {
        return nullptr;
    }
    const String preference =
        DDSUtils::getConfigGroup(type, DDSConfigRoutePreference).getString(names->key, names->key);

    return buildRequest(type, "DetermineRouteRequest", nullptr, [&](XMLWriter& writer) {
        const ScopedElement route(writer, "xls:DetermineRouteRequest",
                                  {{"provideRouteHandle", "true"}, {"routeQueryType", "RMAN"}});
        {
            const ScopedElement plan(writer, "xls:RoutePlan");
            writePlanAttributes(writer, options);
            writer.writeElementString("xls:RoutePreference", preference);
            writeWayPoints(writer, origin, destination, destinations, gmlNamespace(type));
            if (options.m_avoidTollRoads) {
                const ScopedElement avoid(writer, "xls:AvoidList");
                writer.writeElementString("xls:AvoidFeature", "Toll");
            }
        }
        writeLeaf(writer, "xls:RouteInstructionsRequest",
                  {{"rules", setting(type, DDSConfigRMAN)}, {"providePoint", "true"}});
        writeLeaf(writer, "xls:RouteGeometryRequest", {{"routeGeometryFormat", "VR"}});
    });
}

HTTPRequest* DDSRequestBuilder::geocodeRequest(Context::Type type, const char* text) {
    return buildGeocodeRequest(
        type, [&](XMLWriter& writer) { writer.writeElementString("xls:freeFormAddress", String(text)); });
}

HTTPRequest* DDSRequestBuilder::geocodeRequest(Context::Type type, const Address* address) {
    return buildGeocodeRequest(type, [&](XMLWriter& writer) {
        if (address->hasStreet()) {
            writer.writeElementString("xls:StreetNameAndNumber", address->getStreet());
        }
        if (address->hasState()) {
            writeLeaf(writer, "xls:Place", {{"type", "CountrySubdivision"}}, address->getState());
        }
        if (address->hasCity()) {
            writeLeaf(writer, "xls:Place", {{"type", "Municipality"}}, address->getCity());
        }
        if (address->hasPostalCode()) {
            writer.writeElementString("xls:PostalCode", address->getPostalCode());
        }
    });
}

HTTPRequest* DDSRequestBuilder::reverseGeocodeRequest(Context::Type type, const GeoPoint& point) {
    return buildRequest(type, "ReverseGeocodeRequest", nullptr, [&](XMLWriter& writer) {
        const ScopedElement reverse(writer, "xls:ReverseGeocodeRequest");
        {
            const ScopedElement wrapper(writer, "xls:Position");
            const ScopedElement gmlPoint(writer, "gml:Point", {{"xmlns:gml", gmlNamespace(type)}});
            writer.writeElementString("gml:pos", position(point.getLatitude(), point.getLongitude()));
        }
        writer.writeElementString("xls:ReverseGeocodePreference", "StreetAddress");
    });
}

HTTPRequest* DDSRequestBuilder::portrayMapRequest(Context::Type type, const char* configurationKey) {
    const bool traffic = sameText(configurationKey, DDSConfigClientConfigTraffic);
    const String configuration = setting(type, configurationKey ? configurationKey : DDSConfigClientConfig);

    return buildRequest(type, traffic ? kTrafficMapMethod : kMapMethod, configuration, [&](XMLWriter& writer) {
        const ScopedElement portray(writer, "xls:PortrayMapRequest");
        writeMapOutput(writer, gmlNamespace(type));
        if (traffic) {
            const ScopedElement overlay(writer, "xls:Overlay");
            const ScopedElement layer(writer, "xls:Traffic");
            writeLeaf(writer, "xls:FlowReporting", {});
        }
    });
}

HTTPRequest* DDSRequestBuilder::vectorMapRequest(Context::Type type, const GeoPoint& northWest,
                                                 const GeoPoint& southEast) {
    return buildRequest(type, kKeywordMethod, nullptr, [&](XMLWriter& writer) {
        const ScopedElement query(writer, "xls:DDSXMLRequest", {{"queryToken", "MRVW"}});
        writeStreetArea(writer, northWest, southEast);
        const ScopedElement control(writer, "xls:Control");
        writeToken(writer, "MINP", "1");
        writeToken(writer, "MAXP", "5");
    });
}

HTTPRequest* DDSRequestBuilder::ddsXMLMessage(Context::Type type, const DDSXMLMessage* message) {
    HTTPRequest* request = genericRequest(type);
    XMLWriter writer;
    writer.open(XMLWriter::Indented, request->getContentStream());
    writeHeader(type, writer, nullptr, nullptr);
    for (int index = 0; index < message->getRequestCount(); ++index) {
        writeKeywordRequest(writer, message->getRequest(index));
    }
    writer.writeEndElement();
    return request;
}

} // namespace KTNav
