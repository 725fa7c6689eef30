#include "ProviderFixture.h"

#include "KTNav/providers/dds/DDSInstructionParser.h"
#include "KTNav/providers/dds/DDSResponseParser.h"
#include "KTNav/providers/dds/DDSXMLMessage.h"

namespace {

using namespace KTNav;
using namespace Testing;
using namespace testing;

using DDSReplies = ProviderFixture;

Request reply(const std::string& body) {
    return answered("<?xml version='1.0'?><ns1:XLS><ns1:ResponseHeader sessionID='1'/><ns1:Response>" + body +
                    "</ns1:Response></ns1:XLS>");
}

std::string instruction(int tour, const char* duration, const char* point, const std::string& markup) {
    std::string escaped;
    for (const char character : "<instruction>" + markup + "</instruction>") {
        escaped += character == '<' ? "&lt;" : std::string(1, character);
    }
    return "<RouteInstruction tour='" + std::to_string(tour) + "' duration='" + duration + "'><Instruction>" + escaped +
           "</Instruction><distance value='1'/><Point>" + point + "</Point></RouteInstruction>";
}

int readRoute(const std::string& body, KTCore::ObjectRef<Route>& route) {
    Route* result = nullptr;
    const int code = DDSResponseParser::determineRouteResponse(
        reply("<DetermineRouteResponse>" + body + "</DetermineRouteResponse>"), &result);
    route.consume(result);
    return code;
}

TEST_F(DDSReplies, GeocodeGivesHouseNumbersInEitherOrder) {
    AddressResults results;
    results.startIndex = 5;
    ASSERT_EQ(DDSResponseParser::geocodeResponse(reply(R"(<GeocodeResponse><GeocodeResponseList>
        <GeocodedAddress>
          <gml:Point><gml:pos>36.5 -122.25</gml:pos></gml:Point>
          <BoundingBox><gml:pos>1 1</gml:pos></BoundingBox>
          <Address countryCode="US">
            <StreetAddress><Building number="12"/><Street>Elm St</Street></StreetAddress>
            <Place type="CountrySubdivision">CA</Place>
            <Place type="CountrySecondarySubdivision">Kern</Place>
            <Place type="Municipality">Taft</Place>
            <PostalCode>93268</PostalCode>
          </Address>
          <GeocodeMatchCode accuracy="1.0" matchType="Exact"/>
        </GeocodedAddress>
        <GeocodedAddress><Address>
          <Street>Oak Ave</Street><Building number="7"/><Place type="CountryTertiarySubdivision">Ely</Place>
        </Address><GeocodeMatchCode accuracy="0.5" matchType="Street"/></GeocodedAddress>
      </GeocodeResponseList></GeocodeResponse>)"),
                                                 &results),
              0);
    EXPECT_THAT(linesOf(results), ElementsAre("12 Elm St, Taft, CA 93268", "7 Oak Ave, Ely"));
    EXPECT_THAT(results[0]->getPoint(), IsAt(36.5, -122.25));
    EXPECT_EQ(results.resultCount, 2);
    EXPECT_EQ(results.startIndex, 0);
    EXPECT_FALSE(results[0]->isStreetMatchOnly());
    EXPECT_TRUE(results[1]->isStreetMatchOnly());
}

TEST_F(DDSReplies, ReverseGeocodeGivesEveryLocationInOrder) {
    AddressResults results;
    ASSERT_EQ(DDSResponseParser::reverseGeocodeResponse(reply(R"(<ReverseGeocodeResponse>
        <ReverseGeocodedLocation>
          <gml:Point><gml:pos>36.5 -122.25</gml:pos></gml:Point>
          <Address>
            <StreetAddress><Building number="12"/><Street>Elm St</Street></StreetAddress>
            <Place type="CountrySubdivision">Nevada</Place>
            <Place type="CountrySecondarySubdivision">Nye</Place>
            <Place type="MunicipalitySubdivision">Old Town</Place>
            <Place type="Municipality">Beatty</Place>
          </Address>
        </ReverseGeocodedLocation>
        <ReverseGeocodedLocation><Address><PostalCode>89003</PostalCode></Address></ReverseGeocodedLocation>
      </ReverseGeocodeResponse>)"),
                                                        &results),
              0);
    EXPECT_THAT(linesOf(results), ElementsAre("12 Elm St, Beatty, NV", "89003"));
    EXPECT_STREQ(results[0]->getCounty(), "Nye");
    EXPECT_THAT(results[0]->getPoint(), IsAt(36.5, -122.25));
}

TEST_F(DDSReplies, PortrayMapGivesTheStreetLayersAddressWithoutItsTile) {
    DDSPortrayMapResponse map;
    ASSERT_EQ(DDSResponseParser::portrayMapResponse(reply(R"(<PortrayMapResponse><TileGrid>
        <GridLayer name="deCarta">
          <Tile><Map><Content><URL>http://t.test/i?A=1&amp;E=3&amp;n=4&amp;LLMAX=9,9&amp;B</URL></Content></Map></Tile>
          <Pan direction="E" numTiles="0.5"/><Pan direction="North" numTiles="-0.26"/>
        </GridLayer>
        <GridLayer name="globexplorer"><URL>http://other.test/?E=8</URL><Pan direction="E" numTiles="9"/></GridLayer>
      </TileGrid></PortrayMapResponse>)"),
                                                    &map),
              0);
    EXPECT_EQ(map.urlTemplate, "http://t.test/i?A=1&B");
    EXPECT_EQ(map.gridIndex, KTCore::Vector2i(3, 4));
    EXPECT_EQ(map.panPixels, KTCore::Vector2i(128, -66));
}

TEST_F(DDSReplies, KeywordResponsesAnswerTheRequestsInOrder) {
    DDSXMLMessage message;
    const DDSMessage::Request& request = message.addRequest("RMAN");
    ASSERT_EQ(DDSResponseParser::ddsXMLResponse(answered(R"(<XLS>
        <Response><DDSXMLResponse>
          <Status><Token keyword="ROUTEID" value="old"/><Token keyword="routeid" value="new"/></Status>
          <OutputGroup><Token keyword="TIME" value="0x10"/><Token keyword="TX"/></OutputGroup>
          <OutputGroup/>
        </DDSXMLResponse></Response>
        <Response><OutputGroup><Token keyword="SURPLUS"/></OutputGroup></Response>
      </XLS>)"),
                                                &message),
              0);
    EXPECT_STREQ(request.getStatus().getString("ROUTEID"), "new");
    ASSERT_EQ(request.getOutputGroups().getCount(), 2);
    ASSERT_EQ(request.getOutputGroups()[0].getCount(), 2);
    EXPECT_EQ(request.getOutputGroups()[0][0].getInt32Value(), 16);
    EXPECT_TRUE(request.getOutputGroups()[0][1].is("tx"));
    EXPECT_TRUE(request.getOutputGroups()[1].isEmpty());
}

TEST_F(DDSReplies, InstructionsTakeTheirTurnFromAnglesForksAndRamps) {
    const struct {
        const char* markup;
        const char* described;
        float angle;
    } cases[] = {
        {"<street>ELM ST/US-6</street><tang>90</tang>", "turn right onto Elm St/US-6", 90},
        {"<tang>-30</tang><ftang>-50</ftang>", "keep left", -40},
        {"<tang>10</tang><ftang>-50</ftang><fork>left</fork>", "keep left", -10},
        {"<tang>-4</tang><fork>right</fork>", "keep right", 4},
        {"<text>Go on</text>", "continue", 0},
        {"<text>ARRIVE home</text><tang>90</tang>", "arrive", 90},
        {"<tang>5</tang><ftang>-20</ftang><ramp>true</ramp>", "keep left", 5},
        {"<tang>5</tang><ramp>true</ramp>", "keep right", 5},
        {"<tang>-5</tang><exit>7A</exit>", "keep left at exit 7A", -5},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.markup);
        Maneuver maneuver;
        maneuver.setType(Maneuver::Type::Undecided);
        const std::string markup = std::string("<instruction>") + row.markup + "</instruction>";
        EXPECT_TRUE(DDSInstructionParser(maneuver, false).read(markup.c_str()));
        EXPECT_EQ(describe(maneuver), row.described);
        EXPECT_EQ(maneuver.getTurnAngle(), row.angle);
    }
}

TEST_F(DDSReplies, DetermineRouteMergesWhatIsNotWorthSaying) {
    const LogCapture log;
    KTCore::ObjectRef<Route> route;
    const std::string instructions =
        instruction(0, "PT0S", "1 1", "<street>FIRST</street>") + instruction(0, "PT10S", "1 2", "<tang>2</tang>") +
        instruction(0, "PT20S", "1 3", "<tang>30</tang><ramp>1</ramp>") +
        instruction(0, "PT1M", "1 4", "<street>I-5</street>") + instruction(0, "PT3S", "1 5", "<tang>-90</tang>") +
        instruction(1, "PT4S", "1 5", "<side>left</side>") +
        instruction(1, "PT9S", "1 6", "<tang>90</tang><ignore>true</ignore>") +
        instruction(1, "PT5S", "1 7", "<tang>-90</tang><broken>") +
        instruction(1, "PT6S", "1 8", "<text>Arrive</text><side>right</side>");
    ASSERT_EQ(readRoute(R"(<RouteHandle routeID="abc"/>
        <RouteSummary><TotalTime>PT1H2S</TotalTime></RouteSummary>
        <RouteGeometry><VectorString>7,100,-200, 10,-20,5,5,9</VectorString></RouteGeometry>
        <RouteInstructionsList>)" +
                            instructions + "</RouteInstructionsList>",
                        route),
              0);

    EXPECT_STREQ(route->getUUID(), "abc");
    EXPECT_EQ(route->getTotalTime(), 3602);
    EXPECT_THAT(route->getFirstPoint(), IsAt(0.001, -0.002));
    EXPECT_THAT(route->getLastPoint(), IsAt(0.00115, -0.00215));
    ASSERT_THAT(describe(route->getManeuvers()),
                ElementsAre("depart onto First", "keep right", "continue onto I-5", "stop", "turn left", "arrive"));
    EXPECT_EQ(route->getManeuver(1)->getTotalTime(), 30);
    EXPECT_EQ(route->getManeuver(3)->getTotalTime(), 7);
    EXPECT_TRUE(route->getManeuver(3)->isOnLeft());
    EXPECT_TRUE(route->getManeuver(5)->isOnRight());
    EXPECT_THAT(log.text(), HasSubstr("KTNav::DDS: unknown instruction: '<instruction><tang>-90"));
}

TEST_F(DDSReplies, DetermineRouteNeedsAGeometry) {
    KTCore::ObjectRef<Route> route;
    EXPECT_EQ(readRoute("<RouteGeometry><LineString><pos>1 2</pos><pos>3 4</pos></LineString></RouteGeometry>", route),
              0);
    EXPECT_EQ(readRoute("<RouteGeometry/>", route), KTCore::ERROR_NO_ROUTE);
    EXPECT_FALSE(route);
}

} // namespace
