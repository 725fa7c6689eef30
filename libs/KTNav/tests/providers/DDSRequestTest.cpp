#include "ProviderFixture.h"

#include "KTNav/providers/dds/DDSRequestBuilder.h"
#include "KTNav/providers/dds/DDSRouteQuery.h"
#include "KTNav/providers/dds/DDSXMLMessage.h"

namespace {

using namespace KTNav;
using namespace Testing;
using namespace testing;
using KTCore::adoptRef;

constexpr Context::Type kDDS = Context::Type::DDS;

class DDSRequests : public ProviderFixture {
protected:
    DDSRequests() {
        set("dds", "url", "http://dds.test/openls");
        set("dds", "clientname", "velm");
        set("dds", "clientpassword", "a&b");
        set("dds", "clientconfig", "road");
        set("dds", "ClientConfigTraffic", "jams");
        set("dds", "rman", "plain");
    }

    static std::string session() {
        const std::string body = bodyOf(adoptRef(DDSRequestBuilder::geocodeRequest(kDDS, "")));
        return body.substr(body.find("sessionID=\"") + 11, 36);
    }

    static std::string envelope(const std::string& requests, const std::string& sessionSuffix = "",
                                const std::string& configuration = "road") {
        return compact(R"(<xls:XLS xls:lang="en" version="1" xmlns:xls="http://www.opengis.net/xls">
            <xls:RequestHeader sessionID=")" +
                       session() + sessionSuffix + R"(" clientPassword="a&amp;b" clientName="velm" configuration=")" +
                       configuration + "\"/>" + requests + "</xls:XLS>");
    }

    static std::string call(const std::string& method, const std::string& body) {
        return R"(<xls:Request maximumResponses="5000" version="1.0" requestID="10" methodName=")" + method + "\">" +
               body + "</xls:Request>";
    }

    static Texts tokensOf(const DDSMessage::Group& group) {
        Texts tokens;
        for (const DDSMessage::Parameter& token : group) {
            const std::string value = token.getStringValue();
            tokens.push_back(token.getKeyword() + (value.empty() ? "" : "=" + value));
        }
        return tokens;
    }
};

TEST_F(DDSRequests, ArePostedAsTheSettingsSay) {
    const Request usual = adoptRef(DDSRequestBuilder::genericRequest(kDDS));
    EXPECT_STREQ(usual->getMethod(), "POST");
    EXPECT_STREQ(usual->getURL(), "http://dds.test/openls");
    EXPECT_STREQ(usual->getContentType(), "text/plain");
    EXPECT_EQ(usual->getTimeout(), 60000);
    EXPECT_EQ(headerOf(usual, "Connection"), "keep-alive");

    set("dds", "timeout", "7");
    set("dds", "KeepAlive", "false");
    const Request changed = adoptRef(DDSRequestBuilder::genericRequest(kDDS));
    EXPECT_EQ(changed->getTimeout(), 7000);
    EXPECT_EQ(headerOf(changed, "Connection"), "");
}

TEST_F(DDSRequests, GeocodeATextOrTheFilledPartsOfAnAddress) {
    const auto geocode = [](const std::string& fields) {
        return envelope(call("GeocodeRequest", R"(<xls:GeocodeRequest><xls:Address countryCode="US" language="EN">)" +
                                                   fields + "</xls:Address></xls:GeocodeRequest>"));
    };
    EXPECT_EQ(bodyOf(adoptRef(DDSRequestBuilder::geocodeRequest(kDDS, "A & B"))),
              geocode("<xls:freeFormAddress>A &amp; B</xls:freeFormAddress>"));

    KTNav::Address address;
    address.setCity("Ottawa");
    EXPECT_EQ(bodyOf(adoptRef(DDSRequestBuilder::geocodeRequest(kDDS, &address))),
              geocode(R"(<xls:Place type="Municipality">Ottawa</xls:Place>)"));

    address.setStreet("24 Sussex Dr");
    address.setState("ON");
    address.setPostalCode("K1M 1M4");
    address.setCountry("CA");
    EXPECT_EQ(bodyOf(adoptRef(DDSRequestBuilder::geocodeRequest(kDDS, &address))), geocode(R"(
        <xls:StreetNameAndNumber>24 Sussex Dr</xls:StreetNameAndNumber>
        <xls:Place type="CountrySubdivision">Ontario</xls:Place>
        <xls:Place type="Municipality">Ottawa</xls:Place>
        <xls:PostalCode>K1M 1M4</xls:PostalCode>)"));
}

TEST_F(DDSRequests, ReverseGeocodeAtFullPrecision) {
    EXPECT_EQ(bodyOf(adoptRef(DDSRequestBuilder::reverseGeocodeRequest(kDDS, {36.974117, -122.030796}))),
              envelope(call("ReverseGeocodeRequest", R"(
        <xls:ReverseGeocodeRequest>
          <xls:Position><gml:Point xmlns:gml="http://www.opengis.net/gml">
            <gml:pos>36.974117 -122.030796</gml:pos>
          </gml:Point></xls:Position>
          <xls:ReverseGeocodePreference>StreetAddress</xls:ReverseGeocodePreference>
        </xls:ReverseGeocodeRequest>)")));
}

TEST_F(DDSRequests, DetermineARouteThroughAllStopsButTheLast) {
    const auto point = [](const std::string& name, const std::string& position) {
        return "<xls:" + name + R"(><xls:Position><ns2:Point xmlns:ns2="http://www.opengis.net/gml"><ns2:pos>)" +
               position + "</ns2:pos></ns2:Point></xls:Position></xls:" + name + ">";
    };
    const auto build = [](const Route::Options& options) {
        return adoptRef(DDSRequestBuilder::determineRouteRequest(kDDS, {36.974117, -122.030796}, {5, 6}, options,
                                                                 stopsAt({{1, 2}, {3, 4}})));
    };
    set("dds/RoutePreference", "NoFreeways", "Scenic");
    Route::Options options{.m_type = Route::Type::NoFreeways, .m_heading = 90.7f, .m_traffic = true};
    options.m_avoidTollRoads = true;

    EXPECT_EQ(bodyOf(build(options)),
              envelope(call("DetermineRouteRequest", R"(
        <xls:DetermineRouteRequest provideRouteHandle="true" routeQueryType="RMAN">
          <xls:RoutePlan departureAngle="90" useRealTimeTraffic="true" turnRegulation="NO_UTURN">
            <xls:RoutePreference>Scenic</xls:RoutePreference>
            <xls:WayPointList>)" + point("StartPoint", "36.974117 -122.030792") +
                                                         point("ViaPoint", "1.000000 2.000000") +
                                                         point("EndPoint", "5.000000 6.000000") + R"(
            </xls:WayPointList>
            <xls:AvoidList><xls:AvoidFeature>Toll</xls:AvoidFeature></xls:AvoidList>
          </xls:RoutePlan>
          <xls:RouteInstructionsRequest rules="plain" providePoint="true"/>
          <xls:RouteGeometryRequest routeGeometryFormat="VR"/>
        </xls:DetermineRouteRequest>)")));

    EXPECT_THAT(bodyOf(build({})), AllOf(HasSubstr(R"(<xls:RoutePlan turnRegulation="NO_UTURN">)"),
                                         HasSubstr(">Fastest<"), Not(HasSubstr("AvoidList"))));
    EXPECT_FALSE(build({.m_type = static_cast<Route::Type>(5)}));
}

TEST_F(DDSRequests, PortrayTheMapAndTheTrafficInSessionsOfTheirOwn) {
    const auto portray = [](const std::string& overlay) {
        return call("PortrayMapRequest", R"(<xls:PortrayMapRequest>
          <xls:Output width="256" height="256" fixedgrid="true" useCache="true" format="PNG" content="URL">
            <xls:CenterContext SRS="WGS-84">
              <xls:CenterPoint xmlns:gml="http://www.opengis.net/gml"><gml:pos>0.000000 0.000000</gml:pos></xls:CenterPoint>
              <xls:Radius unit="KM">4</xls:Radius>
            </xls:CenterContext>
            <xls:TileGrid rows="1" columns="1">
              <xls:GridLayer name="deCarta" returnMaxImageHostAliases="true"/>
              <xls:GridLayer name="globexplorer" meta-inf="zoom=15"/>
            </xls:TileGrid>
          </xls:Output>)" + overlay + "</xls:PortrayMapRequest>");
    };
    const auto build = [](const char* key) {
        return bodyOf(adoptRef(DDSRequestBuilder::portrayMapRequest(kDDS, key)));
    };

    EXPECT_EQ(build(nullptr), envelope(portray(""), "PM"));
    EXPECT_EQ(build("clientconfig3d"), envelope(portray(""), "PM", ""));
    EXPECT_EQ(
        build("clientconfigtraffic"),
        envelope(portray("<xls:Overlay><xls:Traffic><xls:FlowReporting/></xls:Traffic></xls:Overlay>"), "PMT", "jams"));
}

TEST_F(DDSRequests, AskForTheStreetsOfAnArea) {
    EXPECT_EQ(bodyOf(adoptRef(DDSRequestBuilder::vectorMapRequest(kDDS, {10, 20}, {11, 21}))),
              envelope(call("DDSXMLRequest", R"(<xls:DDSXMLRequest queryToken="MRVW">
        <xls:Input>
          <xls:Token keyword="LLMIN" value="10.000500, 19.999500"/>
          <xls:Token keyword="LLMAX" value="10.999500, 21.000500"/>
          <xls:Token keyword="ALLATTRS"/>
          <xls:Token keyword="CAT0" value=""/> <xls:Token keyword="CAT1" value="7"/>
          <xls:Token keyword="CAT2" value=""/> <xls:Token keyword="CATB" value="4"/>
          <xls:Token keyword="ZM" value="0"/>
        </xls:Input>
        <xls:Control><xls:Token keyword="MINP" value="1"/><xls:Token keyword="MAXP" value="5"/></xls:Control>
        </xls:DDSXMLRequest>)")));
}

TEST_F(DDSRequests, CarrySeveralKeywordRequestsInOneEnvelope) {
    DDSXMLMessage message;
    DDSMessage::Request& first = message.addRequest("PNBT");
    message.addRequest("RMAN");
    first.getInputGroup().addString("routeid", "QUJD");
    first.getInputGroup().addString("NOTE", "");
    first.getControlGroup().addString("INCIDENT", "");
    first.getControlGroup().addFloat("M", 90);

    EXPECT_EQ(bodyOf(adoptRef(DDSRequestBuilder::ddsXMLMessage(kDDS, &message))),
              envelope(call("DDSXMLRequest", R"(<xls:DDSXMLRequest queryToken="PNBT">
        <xls:Input>
          <xls:Token numBytesEncoded="4" format="base64" keyword="routeid" value="QUJD"/>
          <xls:Token keyword="NOTE" value=""/>
        </xls:Input>
        <xls:Control><xls:Token keyword="INCIDENT"/><xls:Token keyword="M" value="90.000000"/></xls:Control>
        </xls:DDSXMLRequest>)") +
                       call("DDSXMLRequest", R"(<xls:DDSXMLRequest queryToken="RMAN"/>)")));
}

TEST_F(DDSRequests, AskForAPlainRouteToOneStop) {
    DDSMessage message;
    const DDSMessage::Request& query =
        DDS::addRouteQuery(message, kDDS, {1, 2}, {{3, 4}}, {.m_waypointOptimization = 1});

    EXPECT_STREQ(query.getQuery(), "RMAN");
    EXPECT_THAT(tokensOf(query.getInputGroup()),
                ElementsAre("OLL=1.000000,2.000000,m1000", "DLL=3.000000,4.000000,m1000", "TURNREG=NO_UTURN"));
    EXPECT_EQ(tokensOf(query.getControlGroup()),
              (Texts{"RS=FAST", "TANG", "FTANG", "TIME", "VR", "SIDE", "DSTR", "SN", "ROADUSE", "TX", "SGNB",
                     "DS=navteq", "EDS=KT_Edit", "ROUTEID", "EXITCNT", "SPEEDLIMITVI", "LANECON=M,SUPPRESSALLTOSOME",
                     "FORK=F,40,2,3,8,9"}));
}

TEST_F(DDSRequests, AskForARouteToThreeStopsWithEveryOption) {
    set("dds", "SnapDistance", "50");
    set("dds", "UseTURN", "true");
    const KTCore::DateTime departure(KTCore::DateTime::Gregorian{2024, 3, 7, 8, 5});
    DDSMessage message;
    const DDSMessage::Request& query = DDS::addRouteQuery(message, kDDS, {1, 2}, {{3, 4}, {5, 6}, {7, 8}},
                                                          {Route::Type::Shortest, 1, 90, true, true, true, departure});

    EXPECT_THAT(tokensOf(query.getInputGroup()),
                ElementsAre("OLL=1.000000,2.000000,m50", "DLL=7.000000,8.000000,m50",
                            "WP=%WDLL=3.000000,4.000000,m50%WOLL=3.000000,4.000000,m50%%WP"
                            "%WDLL=5.000000,6.000000,m50%WOLL=5.000000,6.000000,m50",
                            "OANG=90.000000", "OTIME=2024,3,7,8,5", "VEHTYPES=VEH_HOV:2", "TURNREG=NO_UTURN"));
    const Texts controls = tokensOf(query.getControlGroup());
    EXPECT_THAT(Texts(controls.begin(), controls.begin() + 5),
                ElementsAre("TRAFFICORDER=REALTIME", "RS=HYBRIDSHORT", "ADJUSTCOST=TOLLROAD,INF",
                            "TRAFFICDATA=RDESC,RFIND", "TANG"));
    EXPECT_THAT(Texts(controls.end() - 5, controls.end()),
                ElementsAre("LANECON=M,SUPPRESSALLTOSOME", "TURN", "TIMEOUT=90000", "OPT=1", "WP"));
}

} // namespace
