#include "server/World.h"
#include "server/base/Text.h"
#include "server/protocols/Trips.h"
#include "server/tests/Client.h"
#include "server/tests/DrawnMap.h"
#include "tests/support/TwoVillages.h"

#include <fstream>
#include <vector>

using namespace Services;
using namespace Testing;
using namespace Testing::SampleTown;
using namespace testing;

namespace {

std::string token(const std::string& keyword, const std::string& group = "") {
    return "//OutputGroup" + group + "/Token[@keyword='" + keyword + "']/@value";
}

Line decode(const std::string& vectorString) {
    const std::vector<std::string> numbers = split(vectorString, ",");
    Line line;
    LatLon point;
    for (size_t i = 1; i + 1 < numbers.size(); i += 2) {
        point = {point.lat + std::stoi(numbers[i]) * 1e-5, point.lon + std::stoi(numbers[i + 1]) * 1e-5};
        line.push_back(point);
    }
    EXPECT_EQ(std::stoul(numbers.at(0)), line.size());
    return line;
}

std::string bingWaypoints(const std::vector<Point>& points) {
    std::string waypoints;
    for (const Point point : points) {
        waypoints +=
            format("<Waypoint><Location><Latitude>%f</Latitude><Longitude>%f</Longitude></Location></Waypoint>",
                   point.latitude, point.longitude);
    }
    return "<Waypoints>" + waypoints + "</Waypoints>";
}

class Routes : public ServerTest {
protected:
    Xml bingRoute(const std::vector<Point>& points) const {
        return bing("route", "CalculateRoute", bingWaypoints(points));
    }

    /// From the first point through the others to the last.
    Xml determineRoute(const std::vector<Point>& points) const {
        std::string wayPoints;
        for (size_t i = 0; i < points.size(); ++i) {
            const char* name = i == 0 ? "StartPoint" : i + 1 == points.size() ? "EndPoint" : "ViaPoint";
            wayPoints += format("<%s><Position><Point><pos>%f %f</pos></Point></Position></%s>", name,
                                points[i].latitude, points[i].longitude, name);
        }
        return dds("DetermineRouteRequest", "<RoutePlan><RoutePreference>Fastest</RoutePreference><WayPointList>" +
                                                wayPoints + "</WayPointList></RoutePlan>");
    }

    Xml route(const Trip& trip, const Tokens& control = {}, Tokens input = {}) const {
        input.insert({{"OLL", text(trip.from) + ",m1000"}, {"DLL", text(trip.to) + ",m1000"}});
        return keywords("RMAN", input, control);
    }

    static Line lineOf(const Xml& route) {
        Line line;
        for (const std::string& leg : route.all(token("VR"))) {
            const Line points = decode(leg);
            EXPECT_TRUE(line.empty() || metresBetween(line.back(), points.front()) < 0.01);
            line.insert(line.end(), points.begin() + !line.empty(), points.end());
        }
        return line;
    }
};

TEST_F(Routes, TheFreewayTripHasRampsSignsLanesAndAnExit) {
    const Xml reply = route(kFreewayTrip, {{"RS", "FAST"}});
    EXPECT_THAT(reply.all(token("DSTR")),
                ElementsAre("ramp", "Coast Freeway\\:RN/I-28//E", ":EX/14", "Fallon Parkway"));
    EXPECT_THAT(reply.all(token("ROADUSE")), ElementsAre("3", "94", "1", "93", "3"));
    EXPECT_THAT(reply.all(token("SGNB")), ElementsAre(":RN/I-28//E\\:TO/Valley Springs", ":TO/O'Fallon"));
    EXPECT_THAT(reply.all(token("LANECON")), ElementsAre("M0,0,0,0,0,4,0,ab", "M0,0,0,0,0,2,0,aa"));
    EXPECT_THAT(reply.all(token("FORK")), ElementsAre(MatchesRegex("1,2,0,-?[0-9]+,0,1,0,0,0,[0-9]+,0,93,0,0")));
    EXPECT_EQ(reply.all(token("TX")).size(), 4U);
    EXPECT_LT(metresBetween(decode(reply[token("VR", "[3]")]).back(), at(kFreewayExit)), 2);
    EXPECT_NEAR(lengthOf(lineOf(reply)), 5100, 50);
    EXPECT_THAT(route(kFreewayTrip, {{"RS", "NOFWYS"}}).all(token("ROADUSE")), Not(Contains("1")));
}

TEST_F(Routes, WithoutOneSayWhichEndLiesFarFromTheRoads) {
    struct Case {
        Trip trip;
        Tokens input;
        const char* reason;
        const char* bingFault;
    };
    for (const Case& trip :
         {Case{{kOpenSea, kCentre}, {}, "ORIGIN_OFF_ROAD", "The origin is too far from any road."},
          Case{{kCentre, kOpenSea}, {}, "DESTINATION_OFF_ROAD", "The destination is too far from any road."},
          Case{{kCentre, kCityCentre},
               {{"WP", "%WDLL=" + text(kOpenSea) + ",m1000"}},
               "WAYPOINT_OFF_ROAD",
               "A stop is too far from any road."},
          Case{{kCentre, kCentre}, {}, "", ""}}) {
        SCOPED_TRACE(trip.reason);
        const Xml reply = route(trip.trip, {}, trip.input);
        EXPECT_THAT(reply.all(token("VR")), IsEmpty());
        EXPECT_EQ(reply["//Status/Token[@keyword='ROUTEERROR']/@value"], trip.reason);

        const std::vector<Point> points = trip.input.empty() ? std::vector{trip.trip.from, trip.trip.to}
                                                             : std::vector{trip.trip.from, kOpenSea, trip.trip.to};
        const Xml bingReply = bingRoute(points);
        EXPECT_THAT(bingReply.all("//RoutePath"), IsEmpty());
        EXPECT_EQ(bingReply["//ResponseSummary/FaultReason"], trip.bingFault);

        const Xml determined = determineRoute(points);
        EXPECT_THAT(determined.all("//RouteGeometry"), IsEmpty());
        EXPECT_EQ(determined["//Response/ErrorList/Error/@severity"], "Error");
        EXPECT_EQ(determined["//Response/ErrorList/Error/@message"], *trip.reason ? trip.reason : "NO_ROUTE");
    }
}

TEST(TripEnds, AreNearARoadThatPassesByThoughItsPointsLieFarAway) {
    // One straight road of 4 km without a point between its ends, which lie 2 km from where the trips end.
    const DrawnMap drawn("\na" + std::string(200, '-') + "b", {{"ab"}});
    const World world(drawn.file());
    const LatLon middle{drawn['a'].lat, (drawn['a'].lon + drawn['b'].lon) / 2};
    struct Case {
        double metresOff;
        double snapMetres;
        FarPlace far;
    };
    for (const Case& test :
         {Case{50, 1000, FarPlace::None}, Case{300, 1000, FarPlace::None}, Case{50, 100, FarPlace::None},
          Case{300, 100, FarPlace::Destination}, Case{1500, 1000, FarPlace::Destination}}) {
        TripRequest trip{.origin = drawn['a'],
                         .stops = {{middle.lat + test.metresOff / kMetresPerDegree, middle.lon}},
                         .snapMetres = test.snapMetres};
        EXPECT_EQ(farFromTheRoads(world.router, trip), test.far) << test.metresOff << " m off, " << test.snapMetres;
    }
}

TEST_F(Routes, ThatEndWhereTheRoadsComeNearestToAnUnreachableDestinationSaySo) {
    const TwoVillages villages;
    const LocalServices served(villages.file());
    const Tokens between = {{"OLL", text(TwoVillages::kWestVillage) + ",m1000"},
                            {"DLL", text(TwoVillages::kEastVillage) + ",m1000"}};
    const Xml moved(served.post("/dds", ddsMessage(keywordRequest("RMAN", between, {{"VR", ""}}))));
    EXPECT_THAT(moved.all(token("VR")), Not(IsEmpty()));
    EXPECT_NEAR(std::stod(moved["//Status/Token[@keyword='DESTMOVED']/@value"]), 530, 20);
    const Xml bingMoved(served.post(
        "/bing/route",
        "<soap:Envelope><soap:Body><m:CalculateRoute><m:request><m0:Credentials><m0:ApplicationId>local-bing"
        "</m0:ApplicationId></m0:Credentials>" +
            bingWaypoints({TwoVillages::kWestVillage, TwoVillages::kEastVillage}) +
            "</m:request></m:CalculateRoute></soap:Body></soap:Envelope>",
        {{"SOAPAction", "contracts/IService/CalculateRoute"}}));
    EXPECT_THAT(bingMoved["//ItineraryItem[ManeuverType='ArriveFinish']/Warnings/ItineraryItemWarning/Text"],
                MatchesRegex("The route ends (5[0-4][0-9]) m from the destination, .*"));

    // The airport lies far from its roads, but they reach it.
    const Xml reached = route({kCentre, kAirport.point});
    EXPECT_THAT(reached.all(token("VR")), Not(IsEmpty()));
    EXPECT_THAT(reached.all("//Status/Token[@keyword='DESTMOVED']/@value"), IsEmpty());
    EXPECT_THAT(bingRoute({kCentre, kAirport.point}).all("//Warnings"), IsEmpty());
}

TEST_F(Routes, SpeedLimitsChangeWhereAClientCountsThemTo) {
    const Xml reply = route(kFreewayTrip);
    Line held;
    std::vector<std::string> limits;
    std::vector<size_t> starts;
    std::vector<size_t> legEnds;
    for (size_t leg = 1; leg <= reply.all(token("VR")).size(); ++leg) {
        const std::string group = format("[%zu]", leg);
        for (const std::string& value : reply.all(token("SPEEDLIMITVI", group))) {
            const std::vector<std::string> fields = split(value, ":,");
            EXPECT_GT(std::stoi(fields[1]), std::stoi(fields[0]));
            starts.push_back(held.size() + std::stoi(fields[0]));
            limits.push_back(fields[2]);
        }
        const Line points = decode(reply[token("VR", group)]);
        held.insert(held.end(), held.empty(), points.front());
        held.insert(held.end(), points.begin() + (leg > 1), points.end());
        legEnds.push_back(held.size() - 1);
    }
    ASSERT_THAT(limits, ElementsAre("35MPH", "65MPH", "55MPH", "65MPH", "35MPH", "40MPH"));
    EXPECT_THAT(starts, ElementsAre(0, legEnds[1], _, _, legEnds[2], legEnds[3]));
}

TEST_F(Routes, TheTownsOtherTripsAreAsDescribed) {
    const Xml roundabout = route(kRoundaboutTrip);
    EXPECT_THAT(roundabout.all(token("ROADUSE")), ElementsAre("3", "8", "3"));
    EXPECT_EQ(roundabout[token("EXITCNT", "[2]")], std::to_string(kRoundaboutExit));
    EXPECT_THAT(route(kShortTrip).all(token("TANG")), ElementsAre("-90", "0"));

    EXPECT_LT(nearestOn(lineOf(route(kTollTrip)), at(kTollBridge)).awayMetres, 5);
    EXPECT_GT(nearestOn(lineOf(route(kTollTrip, {{"ADJUSTCOST", "TOLLROAD,INF"}})), at(kTollBridge)).awayMetres, 200);
    for (const Trip& trip : {kAgainstOneWayTrip, kParkTrip}) {
        EXPECT_GT(lengthOf(lineOf(route(trip))), lengthOf(lineOf(route(trip, {{"RS", "PEDEST"}}))) + 200);
    }
    EXPECT_GT(lengthOf(lineOf(route(kShortTrip, {}, {{"OANG", "90.000000"}}))),
              lengthOf(lineOf(route(kShortTrip))) + 100);
    EXPECT_THAT(route({kCentre, kOpenSea}).all("//OutputGroup"), IsEmpty());
}

TEST_F(Routes, StopsAreMarkedInTheOrderOfTravel) {
    const auto stop = [](Point point) { return "%WDLL=" + text(point) + ",m1000%WOLL=" + text(point) + ",m1000"; };
    const Tokens stops = {{"WP", stop(kGasStation.point) + "%%WP" + stop(kCafe.point)}};
    const Trip trip{kCrossing, kOFallonHouse.point};
    EXPECT_THAT(route(trip, {}, stops).all(token("WP")), ElementsAre("0", "1"));
    const Xml best = route(trip, {{"OPT", "1"}}, stops);
    EXPECT_THAT(best.all(token("WP")), ElementsAre("1", "0"));
    EXPECT_EQ(best[token("SIDE")], "L");
    EXPECT_GT(lineOf(best).size(), 2U);
}

TEST_F(Routes, DetermineRouteGivesInstructionsAsEscapedMarkup) {
    const Xml reply = determineRoute({kShortTrip.from, kShortTrip.to});
    EXPECT_THAT(reply.all("//Instruction"),
                ElementsAre(HasSubstr("<street>Main Street<"), HasSubstr("<street>Broadway</street><tang>-90<"),
                            HasSubstr("<text>Arrive")));
    EXPECT_NEAR(lengthOf(decode(reply["//VectorString"])), 595, 5);
    EXPECT_THAT(reply["//TotalTime"], MatchesRegex("P0DT0H[01]M[0-9]+S"));
}

TEST_F(Routes, OneDdsBodyCarriesAProbeUploadButNotManyRoutesNorAHeight) {
    const auto position = [](const std::string& name, const std::string& numbers) {
        return "<" + name + "><Position><Point><pos>" + numbers + "</pos></Point></Position></" + name + ">";
    };
    const auto request = [](const std::string& method, const std::string& body) {
        return "<Request methodName='" + method + "'><" + method + '>' + body + "</" + method + "></Request>";
    };
    const auto routeBetween = [&](const std::string& from, const std::string& to) {
        return request("DetermineRouteRequest", "<RoutePlan><RoutePreference>Fastest</RoutePreference><WayPointList>" +
                                                    position("StartPoint", from) + position("EndPoint", to) +
                                                    "</WayPointList></RoutePlan>");
    };
    const std::string from = format("%f %f", kShortTrip.from.latitude, kShortTrip.from.longitude);
    const std::string to = format("%f %f", kShortTrip.to.latitude, kShortTrip.to.longitude);
    const std::string route = routeBetween(from, to);
    const std::string keywordRoute =
        keywordRequest("RMAN", {{"OLL", text(kShortTrip.from) + ",m1000"}, {"DLL", text(kShortTrip.to) + ",m1000"}});
    const std::string search = keywordRequest("PNBT", {{"LL", text(kCentre)}, {"RAD", "m3000"}});
    const auto times = [](int count, const std::string& request) {
        std::string requests;
        for (int one = 0; one < count; ++one) {
            requests += request;
        }
        return requests;
    };
    const std::string probe = keywordRequest("PNBT", {{"PROBEID", "probe"}});
    struct Case {
        std::string requests;
        /// None when the body is refused.
        size_t responses;
        const char* what;
    };
    for (const Case& test : {
             Case{search + times(200, probe), 201, "a search with the probes of a long upload"},
             Case{keywordRoute + search, 2, "a route and a search"},
             Case{search + times(400, probe), 401, "the probes of an upload at a finer pace"},
             Case{times(300, search), 0, "more searches than a client asks"},
             Case{route + route, 0, "two routes"},
             Case{keywordRoute + route, 0, "a keyword route and a route"},
             Case{routeBetween(from + " 5", to), 0, "a start with a height"},
             Case{request("ReverseGeocodeRequest", position("Position", to + " 5")), 0, "a place with a height"},
         }) {
        const HttpReply reply = server.post("/dds", ddsMessage(test.requests));
        if (test.responses == 0) {
            EXPECT_EQ(reply.status, 400) << test.what;
        } else {
            EXPECT_EQ(Xml(reply).all("//Response").size(), test.responses) << test.what;
        }
    }
}

TEST_F(Routes, BingGivesEachItemTheTimeOfTheLegAfterIt) {
    const Xml reply = bingRoute({kFreewayTrip.from, kFreewayTrip.to, kOFallonHouse.point});
    EXPECT_THAT(reply.all("//ManeuverType"),
                ElementsAre("DepartStart", "TakeRampRight", _, "TakeRampRight", "TurnRight", "ArriveIntermediateStop",
                            "DepartIntermediateStop", "TurnRight", "ArriveFinish"));
    EXPECT_THAT(reply.all("//Text").at(3), AllOf(HasSubstr("ExitNumber>14<"), HasSubstr("Sign>O'Fallon<")));
    EXPECT_GT(std::stoi(reply.all("//TimeInSeconds").at(2)), 100);
    EXPECT_EQ(reply.all("//TimeInSeconds").back(), "0");
    EXPECT_GT(reply.all("//RoutePath/Points/Location").size(), 50U);
}

TEST_F(Routes, StreetsComeWholeAndAlikeInNeighbouringBoxes) {
    const Xml west = keywords("MRVW", {{"LLMIN", "36.978, -122.036"}, {"LLMAX", "36.969, -122.026"}});
    const Xml east = keywords("MRVW", {{"LLMIN", "36.978, -122.026"}, {"LLMAX", "36.969, -122.016"}});
    const std::string pine = "[Token/@value='Pine Street']";
    EXPECT_EQ(west[token("VR", pine)], east[token("VR", pine)]);
    EXPECT_NEAR(lengthOf(decode(west[token("VR", pine)])), 1800, 5);
    EXPECT_EQ(west[token("AC", pine)], "x71+");
    EXPECT_EQ(west[token("AC", "[Token/@value='Broadway']")], "x71");
    EXPECT_THAT(west.all(token("S2")), AllOf(Not(Contains("Founders Walk")), Not(Contains("Highland Street"))));
    EXPECT_EQ(west.all("//Token").size(), 4 * west.all("//OutputGroup").size());
}

TEST_F(Routes, IncidentsAreFoundAroundAPointAndAlongARoute) {
    const Xml around(server.post("/dds", ddsMessage(keywordRequest("PNBT", {{"LL", text(kCentre)}, {"RAD", "m3000"}}) +
                                                    keywordRequest("PNBT", {{"PROBEID", "1"}}))));
    EXPECT_EQ(around.all("//Response").size(), 2U);
    EXPECT_EQ(around.all("//Response[1]//OutputGroup").size(), size_t{kIncidentCount});
    EXPECT_THAT(around.all(token("INCIDENTLL")), Contains(text(kRoadWorks)));
    EXPECT_THAT(around[token("ENDTIME")], MatchesRegex("20[0-9-]{8} [0-9:]{5}"));

    const std::string id = route(kFreewayTrip)["//Status/Token[@keyword='ROUTEID']/@value"];
    const auto along = [&](Point from) {
        return keywords("PNBT", {{"ROUTEID", id}, {"RAD", "m100"}, {"SEARCHFROM", text(from)}, {"SEARCHTO", "R49"}})
            .all(token("INCIDENTLL"));
    };
    EXPECT_THAT(along(kOnFreewayEastbound), ElementsAre(text(kAccident)));
    EXPECT_THAT(along(kFreewayExit), IsEmpty());
}

TEST_F(Routes, IncidentsThatHaveEndedAreNoLongerReported) {
    const DrawnMap drawn("a----------b", {{"ab", "highway=primary"}});
    const auto incidentAt = [&](char letter, const std::string& times, const std::string& text) {
        return format(R"(<incident lat="%f" lon="%f" code="101" %s>%s</incident>)", drawn[letter].lat,
                      drawn[letter].lon, times.c_str(), text.c_str());
    };
    const std::filesystem::path incidentFile = std::filesystem::path(drawn.file()).replace_extension(".incidents.xml");
    std::ofstream(incidentFile) << "<incidents>" +
                                       incidentAt('a', R"(began-minutes-ago="90" ends-in-minutes="-30")", "Cleared.") +
                                       incidentAt('a', R"(began-minutes-ago="5" ends-in-minutes="30")", "Queuing.") +
                                       incidentAt('b', R"(began-minutes-ago="5")", "Road works.") + "</incidents>";
    const LocalServices served(drawn.file());
    std::filesystem::remove(incidentFile);

    const Tokens around = {{"LL", format("%f,%f", drawn['a'].lat, drawn['a'].lon)}, {"RAD", "m3000"}};
    const Xml reply(served.post("/dds", ddsMessage(keywordRequest("PNBT", around))));
    EXPECT_THAT(reply.all(token("TRAFFICSTRING")), ElementsAre("Queuing.", "Road works."));
    // One whose end is not known goes on for as long as the server runs.
    EXPECT_THAT(reply.all(token("ENDTIME")), ElementsAre(MatchesRegex("20[0-9-]{8} [0-9:]{5}"), IsEmpty()));
}

} // namespace
