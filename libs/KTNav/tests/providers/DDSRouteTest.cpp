#include "ProviderFixture.h"

#include "KTNav/providers/dds/DDSGuidanceContext.h"
#include "KTNav/providers/dds/DDSLegValues.h"
#include "KTNav/providers/dds/DDSRouteAssembler.h"
#include "tests/support/SampleTown.h"

#include <numeric>

namespace {

using namespace KTNav;
using namespace Testing;
using namespace testing;

using Leg = std::vector<std::pair<const char*, const char*>>;

class DDSRoutes : public ProviderFixture {
protected:
    int assemble(const std::vector<Leg>& legs, int stopCount = 1) {
        DDSMessage::Request answer;
        answer.getStatus().setString("ROUTEID", "id-7");
        for (const Leg& leg : legs) {
            DDSMessage::Group& group = answer.addOutputGroup();
            for (const auto& [keyword, value] : leg) {
                group.addString(keyword, value);
            }
        }
        AddressList stops;
        for (int stop = 0; stop < stopCount; ++stop) {
            stops.add(KTCore::makeRef<KTNav::Address>());
        }
        stops.last()->setName("THE PIER");
        order.resize(stopCount);
        std::iota(order.begin(), order.end(), 0);

        Route* result = nullptr;
        const int code = DDSRouteAssembler(Context::Type::DDS, answer, stops).assemble(order.data(), &result);
        route.consume(result);
        return code;
    }

    KTCore::ObjectRef<Route> route;
    std::vector<int> order;
};

// Each leg runs about 110 m north from where the one before it ended.
constexpr std::pair kLeg1 = {"VR", "2,3700000,-12200000,100,0"};
constexpr std::pair kLeg2 = {"VR", "3,3700100,-12200000,50,0,50,0"};
constexpr std::pair kLeg3 = {"VR", "2,3700200,-12200000,100,0"};
constexpr std::pair kLeg4 = {"VR", "2,3700300,-12200000,100,0"};
constexpr std::pair kLeg5 = {"VR", "2,3700400,-12200000,100,0"};
constexpr std::pair kCrossing = {"TX", ""};

TEST_F(DDSRoutes, AFreewayTripKeepsItsRampsSignsLanesAndTimes) {
    ASSERT_EQ(assemble({
                  {kLeg1, {"SN", "ELM ST"}, {"ROADUSE", "4"}, {"TIME", "10.9 s"}, {"TANG", "70"}, {"DSTR", "ELM ST"}},
                  {kLeg2, {"roaduse", "4"}, {"TIME", "20"}, {"TANG", "80"}, kCrossing, {"DSTR", "RAMP"}, {"SN", "X"}},
                  {kLeg3, {"ROADUSE", "94"}, {"TANG", "-20"}, kCrossing, {"DSTR", ":RN/I-5/x/N"}},
                  {kLeg4,
                   {"ROADUSE", "1"},
                   {"TANG", "25"},
                   kCrossing,
                   {"DSTR", ":EX/12"},
                   {"SGNB", ":EX/12\\:TO/BEACH"},
                   {"LANECON", "M0:x,,,,,3:y,,aa"},
                   {"EXITCNT", "2"}},
                  {kLeg5, {"ROADUSE", "93"}, {"SN", "WHARF RD"}, {"SIDE", "L"}, {"SIDE", "Right"}},
              }),
              0);

    ASSERT_THAT(describe(route->getManeuvers()),
                ElementsAre("depart onto Elm St", "turn right toward I-5 N", "continue onto I-5 N, silent",
                            "keep right at exit 12 toward Beach", "arrive onto The Pier / Wharf Rd"));
    EXPECT_STREQ(route->getUUID(), "id-7");
    EXPECT_THAT(route->getManeuver(0)->getPoint(), IsAt(37.0, -122.0));
    EXPECT_THAT(route->getManeuver(1)->getPoint(), IsAt(37.002, -122.0));
    EXPECT_EQ(route->getManeuver(1)->getTotalTime(), 30) << "the dropped bend's time moves on";
    EXPECT_TRUE(route->getManeuver(2)->isLimitedAccess());
    EXPECT_EQ(route->getManeuver(3)->getLaneCount(), 3);
    EXPECT_EQ(route->getManeuver(3)->getLaneMask(), 0b100u);
    EXPECT_EQ(route->getManeuver(3)->getRotaryExitCount(), 2);
    EXPECT_EQ(route->getManeuver(4)->getFlags(), Maneuver::kFlagOnRight);
}

TEST_F(DDSRoutes, SpeedLimitsStartAtTheLegsPlaceInTheGeometry) {
    ASSERT_EQ(assemble({{kLeg1, {"SPEEDLIMITVI", "1:2,55MPH"}, {"SPEEDLIMITVI", "2:2,10MPH"}},
                        {kLeg2, {"SPEEDLIMITVI", "0:1,50kph"}, {"SPEEDLIMITVI", "fast"}},
                        {kLeg3, {"SPEEDLIMITVI", "0:9,"}},
                        {kLeg4}}),
              0);
    route->addWaypoint(EmptyAddress);
    ASSERT_EQ(route->optimize(), 0);

    std::vector<std::pair<int, int>> limits;
    for (int segment = 1; segment < route->getSegmentCount(); ++segment) {
        limits.emplace_back(route->segment_speed_limit(segment), route->segment_speed_limit_kph(segment));
    }
    EXPECT_THAT(limits, ElementsAre(Pair(55, 88), Pair(55, 88), Pair(31, 50), Pair(31, 50), Pair(0, 0)));
}

TEST_F(DDSRoutes, ATurnAtTheStartBecomesTheDeparture) {
    ASSERT_EQ(assemble({{{"VR", "2,3700098,-12200000,2,0"}, {"TANG", "90"}, {"DSTR", "OAK AVE"}}, {kLeg2}}), 0);
    EXPECT_THAT(describe(route->getManeuvers()), ElementsAre("depart onto Oak Ave", "arrive onto The Pier"));
    EXPECT_EQ(route->getManeuver(0)->getTurnAngle(), 0);
}

TEST_F(DDSRoutes, TheServicesOwnTurnsAreAllKept) {
    set("dds", "UseTURN", "true");
    ASSERT_EQ(assemble({{kLeg1, {"TURN", "keep left"}, {"TANG", "90"}}, {kLeg2, {"TURN", "Go on"}}, {kLeg3}}), 0);
    EXPECT_THAT(describe(route->getManeuvers()), ElementsAre("depart", "keep left", "continue", StartsWith("arrive")));
}

TEST_F(DDSRoutes, AWayStraightOutOfARingLeavesItOnTheSideFromWhichTheWayInJoinedIt) {
    const std::pair kRing = {"ROADUSE", "8"};
    const std::pair kStreet = {"ROADUSE", "4"};
    const std::pair kOntoMain = {"DSTR", "MAIN ST"};
    struct Case {
        const char* story;
        std::vector<Leg> legs;
        int stopCount;
        Texts thinned;
    };
    const Case cases[] = {
        {"joined to the right, just before the way out",
         {{kLeg1, kStreet, {"TANG", "60"}, kCrossing},
          {kLeg2, kRing, {"TANG", "-10"}, kCrossing, kOntoMain},
          {kLeg3, kStreet}},
         1,
         {"depart", "turn right", "keep right onto Main St", "arrive onto The Pier"}},
        {"joined to the right, with a stop on the ring",
         {{kLeg1, kStreet, {"TANG", "60"}, kCrossing},
          {kLeg2, kRing, {"WP", "0"}},
          {kLeg3, kRing, {"TANG", "-10"}, kCrossing, kOntoMain},
          {kLeg4, kStreet}},
         2,
         {"depart", "turn right", "stop", "keep right onto Main St", "arrive onto The Pier"}},
        {"joined to the left, past another road that meets the ring",
         {{kLeg1, kStreet, {"TANG", "-60"}, kCrossing},
          {kLeg2, kRing, {"TANG", "3"}, kCrossing},
          {kLeg3, kRing, {"TANG", "10"}, kCrossing, kOntoMain},
          {kLeg4, kStreet}},
         1,
         {"depart", "turn left", "keep left onto Main St", "arrive onto The Pier"}},
        {"joined at a stop, which tells no side",
         {{kLeg1, kStreet, {"WP", "0"}}, {kLeg2, kRing, {"TANG", "-10"}, kCrossing, kOntoMain}, {kLeg3, kStreet}},
         2,
         {"depart", "stop", "keep left onto Main St", "arrive onto The Pier"}},
        {"joined to the right at a stop, which bends onto the ring",
         {{kLeg1, kStreet, {"TANG", "60"}, {"WP", "0"}},
          {kLeg2, kRing, {"TANG", "-10"}, kCrossing, kOntoMain},
          {kLeg3, kStreet}},
         2,
         {"depart", "stop", "keep right onto Main St", "arrive onto The Pier"}},
        {"started on the ring, which leaves the way out only its own angle",
         {{kLeg1, kRing, {"TANG", "-3"}, kCrossing},
          {kLeg2, kRing, {"TANG", "10"}, kCrossing, kOntoMain},
          {kLeg3, kStreet}},
         1,
         {"depart", "keep right onto Main St", "arrive onto The Pier"}},
    };
    for (const Case& trip : cases) {
        ASSERT_EQ(assemble(trip.legs, trip.stopCount), 0) << trip.story;
        EXPECT_THAT(describe(route->getManeuvers()), ElementsAreArray(trip.thinned)) << trip.story;
    }
}

TEST_F(DDSRoutes, StopsAreVisitedInTheServicesOrder) {
    ASSERT_EQ(assemble({{kLeg1, {"WP", "1"}}, {kLeg2, {"WP", "0"}}, {kLeg3}}, 3), 0);
    EXPECT_THAT(order, ElementsAre(1, 0, 2));
    EXPECT_THAT(describe(route->getManeuvers()), ElementsAre("depart", "stop", "stop", StartsWith("arrive")));
}

TEST_F(DDSRoutes, AnAnswerThatCannotBeDrivenIsNoRoute) {
    const std::pair<const char*, std::vector<Leg>> cases[] = {
        {"no legs", {}},
        {"no points", {{{"TIME", "5"}}, {{"TIME", "5"}}}},
        {"one point", {{{"VR", "2,3700000,-12200000,0,0"}}}},
        {"three metres long", {{{"VR", "2,3700000,-12200000,3,0"}}}},
        {"a stop that does not exist", {{kLeg1, {"WP", "7"}}, {kLeg2, {"WP", "0"}}, {kLeg3}}},
        {"a negative stop", {{kLeg1, {"WP", "-1"}}, {kLeg2, {"WP", "0"}}, {kLeg3}}},
        {"the same stop twice", {{kLeg1, {"WP", "1"}}, {kLeg2, {"WP", "1"}}, {kLeg3}}},
    };
    for (const auto& [what, legs] : cases) {
        EXPECT_EQ(assemble(legs, 3), KTCore::ERROR_NO_ROUTE) << what;
        EXPECT_FALSE(route);
        EXPECT_THAT(order, ElementsAre(0, 1, 2));
    }
}

TEST(DDSLegValues, LanesAreReadForTheManeuversOwnJunctionOnly) {
    const std::tuple<const char*, int, uint32_t> cases[] = {
        {"M0,a,b,c,d,4,x,bc:z", 4, 0b0110},
        {"M1,a,b,c,d,4,x,bc", 1, 1},
        {"", 1, 1},
        {"M0,a,b,c,d,4", 1, 1},
        {"M0,a,b,c,d,2,x,ad", 2, 0},
        {"M0,a,b,c,d,33,x,ab", 33, 0x80000000},
    };
    for (const auto& [text, count, mask] : cases) {
        DDS::ManeuverInfo info;
        DDS::parse_lanecon(text, &info);
        EXPECT_EQ(info.maneuver->getLaneCount(), count) << text;
        EXPECT_EQ(info.maneuver->getLaneMask(), mask) << text;
    }
}

TEST(DDSLegValues, AForkMustHoldTheRoutesOwnBranch) {
    DDS::ManeuverInfo info;
    DDS::parseFork("1,2,<-10.5,x,1,y>,<20,x,93,y>", &info);
    EXPECT_EQ(info.forkIndex, 1);
    EXPECT_EQ(info.forkCount, 2);
    EXPECT_EQ(info.forkAngle[0], -10.5f);
    EXPECT_EQ(info.forkAngle[1], 20);
    EXPECT_EQ(info.forkRoadUse[1], Street::Type::Exit);

    for (const char* text : {"", "2,2", "-1,2", "15,400", "99999,3"}) {
        DDS::parseFork(text, &info);
        EXPECT_EQ(info.forkCount, 0) << text;
        EXPECT_EQ(info.forkIndex, 0) << text;
    }
}

TEST_F(DDSRoutes, TheSettingsChooseTheRouteTypesOffered) {
    EXPECT_EQ(DDSGuidanceContext().getCaps(), 30);
    set("dds/RouteType", "Pedestrian", "false");
    EXPECT_EQ(DDSGuidanceContext().getCaps(), 26);
}

class RouteProviders : public OnlineFixture {
protected:
    int calculate(Context::Type type, const KTNav::Address& stop, const Route::Options& options = {}) {
        const auto provider = KTCore::adoptRef(GuidanceContext::alloc(type));
        int order = 0;
        Route* route = nullptr;
        const int result = provider->calculateRoute(SampleTown::kCentre.as<GeoPoint>(),
                                                    {KTCore::makeRef<KTNav::Address>(stop)}, options, &order, &route);
        KTCore::Object::release(route);
        return result;
    }

    static Fault geocodedAt(std::initializer_list<const char*> positions) {
        std::string list;
        for (const std::string position : positions) {
            list += "<GeocodedAddress><Point><pos>" + position + "</pos></Point></GeocodedAddress>";
        }
        return Fault::reply("<XLS><Response><GeocodeResponse><GeocodeResponseList>" + list +
                            "</GeocodeResponseList></GeocodeResponse></Response></XLS>");
    }
};

TEST_F(RouteProviders, DDSPlacesNorthAmericanHouseAddressesItselfWhenItAgreesClosely) {
    KTNav::Address stop({36.97, -122.03125});
    stop.setCity("Ottawa");
    stop.setState("ON");
    const Fault nearby = geocodedAt({"36.96875 -122.03125"});
    const struct {
        const char* country;
        const char* street;
        bool asked;
        Fault answer;
        const char* latitude;
    } cases[] = {
        {"ca", "1 Elm St", true, geocodedAt({"36.9675 -122.03125", "36.96875 -122.03125", "36.972 -122.03125"}),
         "36.968750"},
        {"US", "12B Elm St", true, nearby, "36.968750"},
        {"US", "1 Elm St", true, geocodedAt({"36.9736 -122.03125"}), "36.970000"},
        {"US", "1 Elm St", true, Fault::httpError(500), "36.970000"},
        {"DE", "1 Elm St", false, nearby, "36.970000"},
        // A street alone geocodes to some point along it, which places the stop no better than its own point.
        {"US", "Elm St", false, nearby, "36.970000"},
        {"US", "1st Avenue", false, nearby, "36.970000"},
    };
    for (const auto& [country, street, asked, answer, latitude] : cases) {
        SCOPED_TRACE(std::string(country) + " " + street);
        stop.setCountry(country);
        stop.setStreet(street);
        const size_t geocodes = services.requests(Service::DdsGeocode).size();
        if (asked) {
            services.inject(Service::DdsGeocode, answer);
        }
        EXPECT_EQ(calculate(Context::Type::DDS, stop), 0);
        EXPECT_THAT(services.requests(Service::DdsRoute).back(), HasSubstr(std::string("DLL\" value=\"") + latitude));
        EXPECT_EQ(services.requests(Service::DdsGeocode).size() - geocodes, asked ? 1 : 0);
    }
    EXPECT_THAT(services.requests(Service::DdsGeocode), Each(HasSubstr("StreetNameAndNumber")));

    stop.setCountry("CA");
    stop.setStreet("1 Elm St");
    set("dds", "structuredgeocode", "false");
    calculate(Context::Type::DDS, stop);
    EXPECT_THAT(services.requests(Service::DdsGeocode).back(), HasSubstr(">1 Elm St, Ottawa, ON<"));
}

TEST_F(RouteProviders, ARouteTypeThatIsNotOfferedIsNeverSent) {
    const KTNav::Address stop(SampleTown::kShortTrip.to.as<GeoPoint>());
    set("dds", "DeprecatedRouteCalculator", "true");
    EXPECT_EQ(calculate(Context::Type::DDS, stop, {.m_type = static_cast<Route::Type>(9)}),
              KTCore::ERROR_NOT_SUPPORTED);
    EXPECT_EQ(calculate(Context::Type::Bing, stop, {.m_type = Route::Type::NoFreeways}), KTCore::ERROR_NOT_SUPPORTED);
    EXPECT_THAT(services.requests(Service::Any), IsEmpty());
}

} // namespace
