#include "ProviderFixture.h"

#include "KTNav/providers/bing/BingRequestBuilder.h"
#include "KTNav/providers/bing/BingResponseParser.h"

namespace {

using namespace KTNav;
using namespace Testing;
using namespace testing;
using KTCore::adoptRef;

constexpr Context::Type kBing = Context::Type::Bing;

class BingRequests : public ProviderFixture {
protected:
    BingRequests() {
        set("Bing", "accountkey", "key");
        set("Bing", "namespaceroot", "urn:v1");
        set("Bing", "routeserviceurl", "http://route.test/");
        set("Bing", "geocodeserviceurl", "http://geocode.test/");
        set("Bing", "searchserviceurl", "http://search.test/");
    }

    static std::string envelope(const std::string& operation, const std::string& service, const std::string& namespaces,
                                const std::string& arguments) {
        const std::string start = R"(<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"
            xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema">)";
        const std::string credentials =
            R"(<m0:Credentials><m0:ApplicationId>key</m0:ApplicationId><m0:Token xsi:nil="true"/></m0:Credentials>)";
        return compact(start + "<soap:Body><m:" + operation + " xmlns:m=\"urn:v1/" + service +
                       "/contracts\"><m:request " + namespaces + ">" + credentials + arguments +
                       "</m:request></m:" + operation + "></soap:Body></soap:Envelope>");
    }

    static std::string location(const std::string& latitude, const std::string& longitude) {
        return "<m1:Location><m0:Altitude>0.000000</m0:Altitude><m0:Latitude>" + latitude +
               "</m0:Latitude><m0:Longitude>" + longitude + "</m0:Longitude></m1:Location>";
    }

    static std::string condition(const std::string& name, const std::string& property, const std::string& value) {
        return "<" + name + R"( xsi:type="m0:FilterExpression"><m0:CompareOperator>Equals</m0:CompareOperator>)" +
               R"(<m0:FilterValue xsi:type="xsd:int">)" + value + "</m0:FilterValue><m0:PropertyId>" + property +
               "</m0:PropertyId></" + name + ">";
    }

    static std::string clause(const std::string& name, const std::string& members, const std::string& logic) {
        return "<" + name + R"( xsi:type="m0:FilterExpressionClause"><m0:Expressions>)" + members +
               "</m0:Expressions><m0:LogicalOperator>" + logic + "</m0:LogicalOperator></" + name + ">";
    }

    static Request search(const char* text, const AddressCategory* category) {
        return adoptRef(BingRequestBuilder::searchRequest(kBing, text, category, 20, {36.974117, -122.030796}));
    }
};

TEST_F(BingRequests, CalculateARouteThroughTheStopsInOrder) {
    const auto build = [](const Route::Options& options) {
        return adoptRef(
            BingRequestBuilder::calculateRouteRequest(kBing, {36.974117, -122.030796}, stopsAt({{1, 2}}), options));
    };
    const Request request = build({.m_traffic = true});
    EXPECT_STREQ(request->getURL(), "http://route.test/");
    EXPECT_STREQ(request->getMethod(), "POST");
    EXPECT_STREQ(request->getContentType(), "text/xml");
    EXPECT_EQ(headerOf(request, "SOAPAction"), "urn:v1/route/contracts/IRouteService/CalculateRoute");

    const std::string options = R"(<m1:Options>
        <m1:Mode>Driving</m1:Mode> <m1:Optimization>MinimizeTime</m1:Optimization>
        <m1:RoutePathType>Points</m1:RoutePathType> <m1:TrafficUsage>TrafficBasedRouteAndTime</m1:TrafficUsage>
      </m1:Options>)";
    const std::string waypoints = "<m1:Waypoints><m1:Waypoint><m1:Description>Start</m1:Description>" +
                                  location("36.974117", "-122.030792") +
                                  "</m1:Waypoint><m1:Waypoint><m1:Description>0</m1:Description>" +
                                  location("1.000000", "2.000000") + "</m1:Waypoint></m1:Waypoints>";
    EXPECT_EQ(bodyOf(request), envelope("CalculateRoute", "route",
                                        R"(xmlns:m0="urn:v1/common" xmlns:m1="urn:v1/route")", options + waypoints));

    EXPECT_THAT(bodyOf(build({.m_type = Route::Type::Shortest})),
                AllOf(HasSubstr(">MinimizeDistance<"), HasSubstr(">None<")));
    EXPECT_THAT(bodyOf(build({.m_type = Route::Type::Pedestrian})), HasSubstr("Walking</m1:Mode><m1:RoutePathType>"));
}

TEST_F(BingRequests, GeocodeATextAnAddressOrAPoint) {
    const auto geocode = [](const std::string& arguments) {
        return envelope("Geocode", "geocode", R"(xmlns:m1="urn:v1/geocode" xmlns:m0="urn:v1/common")", arguments);
    };
    const std::string options = "<m1:Options><m1:Count>10</m1:Count></m1:Options>";

    const Request text = adoptRef(BingRequestBuilder::geocodeRequest(kBing, "123-45 A & B"));
    EXPECT_STREQ(text->getURL(), "http://geocode.test/");
    EXPECT_EQ(headerOf(text, "SOAPAction"), "urn:v1/geocode/contracts/IGeocodeService/Geocode");
    EXPECT_EQ(bodyOf(text),
              geocode(R"(<m1:Address xsi:nil="true"/>)" + options + "<m1:Query>12345 A &amp; B</m1:Query>"));

    KTNav::Address address;
    address.setStreet("1-2 Calle Luna");
    address.setCity("Ponce");
    address.setState("PR");
    EXPECT_EQ(bodyOf(adoptRef(BingRequestBuilder::geocodeRequest(kBing, &address))), geocode(R"(<m1:Address>
        <m0:AddressLine>12 Calle Luna</m0:AddressLine> <m0:AdminDistrict xsi:nil="true"/>
        <m0:CountryRegion>Puerto Rico</m0:CountryRegion> <m0:District xsi:nil="true"/>
        <m0:FormattedAddress xsi:nil="true"/> <m0:Locality>Ponce</m0:Locality>
        <m0:PostalCode xsi:nil="true"/> <m0:PostalTown xsi:nil="true"/>
      </m1:Address>)" + options));
    address.setState("CA");
    EXPECT_THAT(bodyOf(adoptRef(BingRequestBuilder::geocodeRequest(kBing, &address))),
                HasSubstr(R"(<m0:AdminDistrict>California</m0:AdminDistrict><m0:CountryRegion xsi:nil="true"/>)"));

    const Request point = adoptRef(BingRequestBuilder::reverseGeocodeRequest(kBing, {1, 2}));
    EXPECT_EQ(headerOf(point, "SOAPAction"), "urn:v1/geocode/contracts/IGeocodeService/ReverseGeocode");
    EXPECT_EQ(bodyOf(point),
              envelope("ReverseGeocode", "geocode", R"(xmlns:m0="urn:v1/common" xmlns:m1="urn:v1/geocode")",
                       location("1.000000", "2.000000")));
}

TEST(BingHouseNumbers, LoseOnlyALeadingHyphenBeforeADigit) {
    const std::pair<const char*, const char*> cases[] = {
        {"1-2-3 Main", "12-3 Main"}, {"-7 Oak", "7 Oak"}, {"12-A Elm", "12-A Elm"}, {"Main 4-5", "Main 4-5"}, {"", ""}};
    for (const auto& [typed, sent] : cases) {
        KTCore::String text = typed;
        removeAddressNumberHyphen(text);
        EXPECT_EQ(text, sent);
    }
}

TEST_F(BingRequests, SearchNearAPoint) {
    const Request request = search(nullptr, nullptr);
    EXPECT_EQ(headerOf(request, "SOAPAction"), "urn:v1/search/contracts/ISearchService/Search");
    EXPECT_EQ(bodyOf(request), envelope("Search", "search", R"(xmlns:m0="urn:v1/common" xmlns:m1="urn:v1/search")", R"(
        <m1:SearchOptions>
          <m1:AutocorrectQuery>true</m1:AutocorrectQuery> <m1:Count>10</m1:Count>
          <m1:ListingType>Business</m1:ListingType> <m1:ParseOnly>false</m1:ParseOnly>
          <m1:SortOrder>Distance</m1:SortOrder> <m1:StartingIndex>20</m1:StartingIndex>
        </m1:SearchOptions>
        <m1:StructuredQuery>
          <m1:Keyword xsi:nil="true"/> <m1:Location>36.974117, -122.030792</m1:Location>
        </m1:StructuredQuery>)"));
}

TEST_F(BingRequests, ACategorysMetadataBecomesFilterAndKeywords) {
    const std::string member = "m0:FilterExpressionBase";
    const std::string both = condition(member, "1", "2") + condition(member, "3", "4");
    const std::tuple<const char*, std::string, std::string> cases[] = {
        {"1,2,3,4|5,6:pizza", clause("m1:Filters", clause(member, both, "And") + condition(member, "5", "6"), "Or"),
         "hot pizza"},
        {"1,2,3,4,5", clause("m1:Filters", both, "And"), "hot"},
        {"7,8", condition("m1:Filters", "7", "8"), "hot"},
        {"9|7,8||", condition("m1:Filters", "7", "8"), "hot"},
        {"9|9", "", "hot"},
        {":\"dog stand\"", "", "hot dog stand"},
    };
    for (const auto& [metadata, filter, keywords] : cases) {
        AddressCategory category;
        category.setMetaData(metadata);
        EXPECT_THAT(bodyOf(search("hot", &category)), AllOf(HasSubstr("</m1:Count>" + filter + "<m1:ListingType>"),
                                                            HasSubstr("<m1:Keyword>" + keywords + "</m1:Keyword>")))
            << metadata;
    }
}

TEST_F(BingRequests, ACategoryMayChooseTheOrderAndAnotherAddress) {
    AddressCategory category;
    category.setSortMethod("Rating");
    category.setUseAltURL(true);
    const Request usual = search("", &category);
    EXPECT_THAT(bodyOf(usual), HasSubstr("<m1:SortOrder>Relevance<"));
    EXPECT_STREQ(usual->getURL(), "http://search.test/");
    EXPECT_EQ(headerOf(usual, "Connection"), "");

    set("Bing", "altsearchserviceurl", "http://other.test/");
    const Request other = search("", &category);
    EXPECT_STREQ(other->getURL(), "http://other.test/");
    EXPECT_EQ(headerOf(other, "Connection"), "Keep-Alive");
}

using BingReplies = ProviderFixture;

std::string tagged(const std::string& name, const std::string& text) {
    return "&lt;VirtualEarth:" + name + "&gt;" + text + "&lt;/VirtualEarth:" + name + "&gt;";
}

std::string item(const std::string& type, int seconds, const std::string& text) {
    return "<a:ItineraryItem><a:Location><b:Latitude>1.5</b:Latitude><b:Longitude>" + std::to_string(seconds) +
           "</b:Longitude></a:Location><a:ManeuverType>" + type + "</a:ManeuverType><a:Summary><a:TimeInSeconds>" +
           std::to_string(seconds) + "</a:TimeInSeconds></a:Summary>" +
           (text.empty() ? "" : "<a:Text>" + text + "</a:Text>") + "</a:ItineraryItem>";
}

const std::string kPath = R"(<a:RoutePath><a:Points>
    <b:Location><b:Altitude>9</b:Altitude><b:Latitude>1</b:Latitude><b:Longitude>2</b:Longitude></b:Location>
    <b:Location><b:Latitude>3</b:Latitude><b:Longitude>4</b:Longitude></b:Location>
  </a:Points></a:RoutePath>)";

TEST_F(BingReplies, AnItineraryBecomesManeuvers) {
    const std::string items =
        item("DepartStart", 10, "Depart " + tagged("RoadName", "A &amp;amp; B Rd")) +
        item("BearLeftThenTurnRight", 20, tagged("RoadName", "Elm St") + ", then " + tagged("RoadName", "Oak Ave")) +
        item("Continue", 30, tagged("Action", "Turn") + tagged("TurnDir", "left") + tagged("Sign", "Reno")) +
        item("ArriveIntermediateStop", 0, "") + item("DepartIntermediateStop", 40, tagged("RoadName", "Unlisted")) +
        item("RampThenHighwayLeft", 50, tagged("RoadName", "I-5") + " then " + tagged("RoadName", "Lost")) +
        item("TakeRampRight", 60, tagged("ExitNumber", "7") + tagged("Sign", "Lost") + tagged("RoadName", "Bay St")) +
        item("TurnBack", 70, tagged("Action", "Bear") + tagged("TurnDir", "back")) + item("ArriveFinish", 0, "");
    KTCore::ArrayList<GeoPoint> points;
    Route::ManeuverList maneuvers;
    ASSERT_EQ(BingResponseParser::calculateRouteResponse(
                  answered("<s:Envelope><Legs>" + items + "</Legs>" + kPath + "</s:Envelope>"), &points, &maneuvers),
              0);

    ASSERT_THAT(describe(maneuvers),
                ElementsAre("depart onto A & B Rd", "keep left onto Elm St", "turn right onto Oak Ave",
                            "turn left toward Reno", "stop", "turn left onto I-5", "keep right at exit 7 toward Bay St",
                            "u-turn", "arrive"));
    std::vector<int> seconds;
    for (const Maneuver* maneuver : maneuvers) {
        seconds.push_back(maneuver->getTotalTime());
    }
    EXPECT_THAT(seconds, ElementsAre(0, 10, 10, 20, 30, 40, 50, 60, 70));
    EXPECT_EQ(maneuvers[1]->getFlags(), Maneuver::kFlagCompound);
    EXPECT_EQ(maneuvers[2]->getFlags(), Maneuver::kFlagImmediateCompound);
    EXPECT_THAT(maneuvers[2]->getPoint(), IsAt(1.5, 20));
    EXPECT_EQ(maneuvers[3]->getTurnAngle(), -77.5f);
    ASSERT_EQ(points.getCount(), 2);
    EXPECT_THAT(points[1], IsAt(3, 4));
}

TEST_F(BingReplies, ARouteNeedsAPathManeuversAndSoundMarkup) {
    const std::string depart = item("DepartStart", 1, "");
    for (const std::string& body : {kPath, depart, item("TurnLeft", 1, "&lt;open&gt;") + kPath}) {
        KTCore::ArrayList<GeoPoint> points;
        Route::ManeuverList maneuvers;
        EXPECT_EQ(BingResponseParser::calculateRouteResponse(answered(body), &points, &maneuvers),
                  KTCore::ERROR_NO_ROUTE);
    }
}

TEST_F(BingReplies, GeocodeTakesTheLastLocationAndCodesTheCountry) {
    AddressResults results;
    ASSERT_EQ(BingResponseParser::geocodeResponse(answered(R"(<s:Envelope><s:Body><a:Results>
        <b:GeocodeResult>
          <b:Address>
            <b:AddressLine>12 Elm St</b:AddressLine><b:AdminDistrict>CA</b:AdminDistrict>
            <b:CountryRegion>united states</b:CountryRegion><b:Locality>Taft</b:Locality>
            <b:PostalCode>93268</b:PostalCode>
          </b:Address>
          <b:BestView><b:Northeast><b:Latitude>9</b:Latitude></b:Northeast></b:BestView>
          <b:DisplayName>Home</b:DisplayName>
          <b:Locations>
            <b:GeocodeLocation><b:Latitude>1</b:Latitude><b:Longitude>2</b:Longitude></b:GeocodeLocation>
            <b:GeocodeLocation><b:Latitude>3</b:Latitude><b:Longitude>4</b:Longitude></b:GeocodeLocation>
          </b:Locations>
          <b:MatchCodes><c:string>Good</c:string></b:MatchCodes>
        </b:GeocodeResult>
        <b:GeocodeResult><b:Address><b:CountryRegion>Mexico</b:CountryRegion></b:Address>
          <b:MatchCodes><c:string>Ambiguous</c:string><c:string>UpHierarchy</c:string></b:MatchCodes>
        </b:GeocodeResult>
      </a:Results></s:Body></s:Envelope>)"),
                                                  &results),
              0);
    ASSERT_THAT(linesOf(results), ElementsAre("Home @ 12 Elm St, Taft, CA 93268", "Mexico"));
    EXPECT_STREQ(results[0]->getCountry(), "US");
    EXPECT_THAT(results[0]->getPoint(), IsAt(3, 4));
    // A house number that the service could not place comes back as its street, and the result says so.
    EXPECT_FALSE(results[0]->isStreetMatchOnly());
    EXPECT_TRUE(results[1]->isStreetMatchOnly());
}

TEST_F(BingReplies, EightPlacesPromiseMoreAndSevenDoNot) {
    for (const int count : {7, 8}) {
        std::string places;
        for (int place = 0; place < count; ++place) {
            places += R"(<a:SearchResultBase>
              <a:LocationData><a:Locations><b:GeocodeLocation>
                <b:Latitude>1</b:Latitude><b:Longitude>2</b:Longitude>
              </b:GeocodeLocation></a:Locations></a:LocationData>
              <a:Name>Cafe</a:Name><a:Address><b:Locality>Taft</b:Locality></a:Address>
              <a:PhoneNumber>555</a:PhoneNumber><a:Website>http://cafe.test</a:Website>
            </a:SearchResultBase>)";
        }
        AddressResults results;
        ASSERT_EQ(BingResponseParser::searchResponse(answered("<a:Results>" + places + "</a:Results>"), &results), 0);
        EXPECT_EQ(results.resultCount, count);
        EXPECT_EQ(results.moreResults, count == 8);
        EXPECT_THAT(linesOf(results), Each("Cafe @ Taft"));
        EXPECT_STREQ(results[0]->getPhoneNumber(), "555");
        EXPECT_STREQ(results[0]->getWebsite(), "http://cafe.test");
        EXPECT_THAT(results[0]->getPoint(), IsAt(1, 2));
    }
}

} // namespace
