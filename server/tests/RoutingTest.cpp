#include "server/World.h"
#include "server/routing/FloatCosts.h"
#include "server/routing/Itinerary.h"
#include "server/routing/PieceWriter.h"
#include "server/routing/StoredBytes.h"
#include "server/routing/TurnCells.h"
#include "server/tests/DrawnMap.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstring>
#include <malloc.h>
#include <map>
#include <memory>
#include <optional>
#include <queue>
#include <sstream>
#include <thread>

using namespace Services;
using Testing::DrawnMap;

namespace {

struct Drawn {
    Drawn(const std::string& picture, const std::vector<DrawnMap::Item>& items, LatLon origin = {})
        : map(picture, items, origin), world(map.file()) {}

    /// `letters` are the origin and the stops.
    Itinerary plan(const std::string& letters, TripRequest trip = {}) const {
        trip.origin = map[letters[0]];
        for (const char stop : letters.substr(1)) {
            trip.stops.push_back(map[stop]);
        }
        return planItinerary(world.router, trip);
    }

    std::string route(const std::string& letters, const TripRequest& trip = {}) const {
        return map.lettersAlong(lineOf(plan(letters, trip)));
    }

    DrawnMap map;
    World world;
};

TripRequest as(RouteType type) {
    return {.preferences = {.type = type}};
}

constexpr const char* kBlock = R"(
    x-a---b-y
      |   |
      c---d )";

TEST(Routing, GoesRoundWhatACarMayNotUse) {
    struct Case {
        const char* tags;
        const char* eastward;
        const char* westward;
        const char* onFoot;
    };
    for (const Case& way : std::vector<Case>{{"", "xaby", "ybax", "xaby"},
                                             {"oneway=yes", "xaby", "ybdcax", "xaby"},
                                             {"oneway=-1", "xacdby", "ybax", "xaby"},
                                             {"access=private", "xacdby", "ybdcax", "xacdby"},
                                             {"access=no,motorcar=yes", "xaby", "ybax", "xacdby"},
                                             {"access=destination", "xacdby", "ybdcax", "xaby"},
                                             {"highway=footway", "xacdby", "ybdcax", "xaby"},
                                             {"highway=motorway", "xaby", "ybdcax", "xacdby"},
                                             {"hov=designated", "xacdby", "ybdcax", "xaby"}}) {
        SCOPED_TRACE(way.tags);
        const Drawn town(kBlock, {{"xa"}, {"ab", way.tags}, {"by"}, {"acdb"}});
        EXPECT_EQ(town.route("xy"), way.eastward);
        EXPECT_EQ(town.route("yx"), way.westward);
        EXPECT_EQ(town.route("xy", as(RouteType::Pedestrian)), way.onFoot);
    }
}

TEST(Routing, CrossesTheDateLineAsAnyOtherStreet) {
    const std::vector<DrawnMap::Item> roads = {{"xa"}, {"ab"}, {"by"}, {"acdb"}};
    const Drawn here(kBlock, roads);
    // The date line runs between a and b, and between c and d.
    const Drawn overThere(kBlock, roads, {0, 180 - 180 / kMetresPerDegree});
    const auto described = [](const Itinerary& itinerary) {
        double seconds = 0;
        std::vector<long> angles;
        for (const Leg& leg : itinerary) {
            seconds += leg.seconds;
            angles.push_back(std::lround(leg.maneuver.angle));
        }
        return std::pair(std::lround(seconds), angles);
    };
    for (const char* trip : {"xy", "yx", "xd", "cy"}) {
        SCOPED_TRACE(trip);
        EXPECT_EQ(overThere.route(trip), here.route(trip));
        EXPECT_EQ(described(overThere.plan(trip)), described(here.plan(trip)));
    }
}

TEST(Routing, SetsOffForARoadAcrossTheDateLine) {
    // a lies 20 m east of the date line, and the trip starts 10 m west of it.
    const Drawn street("\n  a---b", {{"ab"}}, {0, 180 - 2 * 20 / kMetresPerDegree});
    TripRequest trip;
    trip.origin = {street.map['a'].lat, 180 - 10 / kMetresPerDegree};
    trip.stops = {street.map['b']};
    EXPECT_EQ(street.map.lettersAlong(lineOf(planItinerary(street.world.router, trip))), "ab");
}

TEST(Routing, ABollardStopsCarsButNotWalkers) {
    const Drawn town("x-a-m-b-y\n  c---d", {{"xamby"}, {"acdb"}, {"m", "barrier=bollard"}});
    EXPECT_EQ(town.route("xy"), "xacdby");
    EXPECT_EQ(town.route("xy", as(RouteType::Pedestrian)), "xamby");
}

TEST(Routing, ObeysTurnRestrictions) {
    const char* picture = R"(
          n
          e---f
          |   |
        w-a---b
          |   |
          c---d )";
    const std::vector<DrawnMap::Item> streets = {{"wa"}, {"ab"}, {"ae"}, {"en"}, {"ef"}, {"bf"}, {"ac"}, {"cdb"}};
    struct Case {
        DrawnMap::Item restriction;
        const char* trip;
        const char* route;
    };
    for (const Case& test : std::vector<Case>{
             {{"wa a ae", "restriction=no_left_turn"}, "wn", "wabfen"},
             {{"wa a ae", "restriction=no_left_turn"}, "cn", "caen"},
             {{"wa a ae", "restriction=no_left_turn,except=motorcar"}, "wn", "waen"},
             {{"wa a ac", "restriction=only_right_turn"}, "wb", "wacdb"},
             {{"wa ae en", "restriction=no_straight_on"}, "wn", "wabfen"},
             {{"wa ae en", "restriction=no_straight_on"}, "we", "wae"},
             {{"wa ae en", "restriction=no_straight_on"}, "cn", "caen"},
             {{"wa ab bf", "restriction=only_left_turn"}, "we", "wabfe"},
         }) {
        SCOPED_TRACE(test.restriction.what + ' ' + test.restriction.tags);
        std::vector<DrawnMap::Item> items = streets;
        items.push_back(test.restriction);
        EXPECT_EQ(Drawn(picture, items).route(test.trip), test.route);
    }
}

TEST(Routing, SetsOffInTheDirectionOfTravel) {
    const Drawn town("x-a-m-b\n  c---d", {{"xamb"}, {"bdca"}});
    EXPECT_EQ(town.route("mx", {.heading = 270}), "max");
    EXPECT_EQ(town.route("mx", {.heading = 90}), "mbdcax");
}

TEST(Routing, SetsOffFromAJunctionTheWayTheCarGoesThroughIt) {
    struct Case {
        const char* picture;
        std::vector<DrawnMap::Item> streets;
        double heading;
        const char* route;
    };
    for (const Case& trip : std::vector<Case>{
             // Going west through j, the car cannot take the sharp turn back to c there.
             {"a---j---b\n|\nd-------c", {{"bja"}, {"jc"}, {"adc"}}, 270, "jadc"},
             // Where the street ends at j, the car turns there.
             {"    n\nb---j\n    c", {{"bj"}, {"njc"}}, 90, "jc"},
         }) {
        SCOPED_TRACE(trip.picture);
        const Drawn town(trip.picture, trip.streets);
        EXPECT_EQ(town.route("jc", {.heading = trip.heading}), trip.route);
    }
}

TEST(Routing, SetsOffFromAJunctionByATurnWhereTheCarMayNotGoOn) {
    const char* picture = R"(
        n---m
        |   |
    b---j-k-e---f )";
    struct Case {
        std::vector<DrawnMap::Item> streets;
        const char* trip;
        const char* route;
    };
    for (const Case& test : std::vector<Case>{
             {{{"bj"}, {"je"}, {"jnme"}}, "je", "je"},
             {{{"bj"}, {"je"}, {"jnme"}, {"bj j je", "restriction=no_straight_on"}}, "je", "jnme"},
             {{{"bj"}, {"je"}, {"jnme"}, {"bj j jnme", "restriction=only_left_turn"}}, "je", "jnme"},
             {{{"bj"}, {"je", "oneway=-1"}, {"jnme"}}, "je", "jnme"},
             // The car turns at j rather than going on into the dead end to turn back there.
             {{{"bj"}, {"je"}, {"jnm"}}, "jm", "jnm"},
             // Nor into a dead end of two ways.
             {{{"bj"}, {"je"}, {"jnm"}, {"ef"}}, "jm", "jnm"},
             // Going on along jk, the car would be on its way from b to e, which it may not take.
             {{{"bj"}, {"jk"}, {"ke"}, {"jnme"}, {"bj jk ke", "restriction=no_straight_on"}}, "je", "jnme"},
         }) {
        SCOPED_TRACE(test.streets.back().what + ' ' + test.streets.back().tags);
        EXPECT_EQ(Drawn(picture, test.streets).route(test.trip, {.heading = 90}), test.route);
    }
}

TEST(Routing, SetsOffFromPartWayThroughARestrictedSequenceAsIfTheCarHadBegunIt) {
    // A divided road, whose carriageways na and ac, db and bs are crossed in two short pieces, bm and akm. A car on
    // akm may have come round from db, where it may not turn back into ac.
    const char* picture = R"(
          n       s
          |       |
    w-----a--k--m-b-----e
    |     |       |
    x-----c       d )";
    const std::vector<DrawnMap::Item> streets = {{"na", "oneway=yes"},
                                                 {"ac", "oneway=yes"},
                                                 {"db", "oneway=yes"},
                                                 {"bs", "oneway=yes"},
                                                 {"wa"},
                                                 {"akm"},
                                                 {"mb"},
                                                 {"be"},
                                                 {"wx"},
                                                 {"xc"}};
    struct Case {
        std::optional<DrawnMap::Item> restriction;
        std::optional<double> heading;
        const char* route;
    };
    for (const Case& test : std::vector<Case>{
             {std::nullopt, 270, "kac"},
             {DrawnMap::Item{"db mb akm ac", "restriction=no_u_turn"}, 270, "kawxc"},
             {DrawnMap::Item{"db mb akm ac", "restriction=no_u_turn"}, std::nullopt, "kawxc"},
             {DrawnMap::Item{"mb akm ac", "restriction=no_left_turn"}, 270, "kawxc"},
             // Only the way into the crossing is barred: a car on it has already taken that.
             {DrawnMap::Item{"db mb", "restriction=no_left_turn"}, 270, "kac"},
         }) {
        SCOPED_TRACE(test.restriction ? test.restriction->what : "none");
        std::vector<DrawnMap::Item> items = streets;
        if (test.restriction) {
            items.push_back(*test.restriction);
        }
        EXPECT_EQ(Drawn(picture, items).route("kc", {.heading = test.heading}), test.route);
    }
}

TEST(Routing, SetsOffFromAJunctionWhereEveryRoadBehindBeginsARestrictedSequenceIntoARoadAhead) {
    // Both roads behind and both ahead fit the heading alike; from each road behind, one road ahead begins a
    // restricted sequence and the other is free.
    const Drawn town(R"(
    w-b-----------------------c-h
                j             f
      d-----------------------e-g )",
                     {{"wb"},
                      {"bj"},
                      {"dj"},
                      {"jc"},
                      {"je"},
                      {"ch"},
                      {"eg"},
                      {"cf"},
                      {"fe"},
                      {"bj je eg", "restriction=no_right_turn"},
                      {"dj jc ch", "restriction=no_left_turn"}});
    // The car sets off the way it heads, and completes neither sequence, not knowing which road it came along.
    for (const auto& [trip, route] :
         std::vector<std::pair<std::string, std::string>>{{"jw", "jcfejbw"}, {"jh", "jefch"}, {"jg", "jcfeg"}}) {
        EXPECT_EQ(town.route(trip, {.heading = 90}), route);
    }
}

TEST(Routing, TurnsBackOnlyAtADeadEnd) {
    const Drawn town("a--m--b", {{"amb", "name=Long Lane"}});
    const Itinerary legs = town.plan("ma", {.heading = 90});
    ASSERT_EQ(town.map.lettersAlong(lineOf(legs)), "mbma");
    EXPECT_EQ(std::abs(legs[0].maneuver.angle), 180);
}

TEST(Routing, TurnsBackWhereADividedRoadEndsOnlyAtAJunction) {
    const char* picture = R"(
                               p--m--x
    w------t                         |
           s                   q--n--y )";
    const std::vector<DrawnMap::Item> streets = {{"xmpt", "oneway=yes"}, {"tqny", "oneway=yes"}, {"wt"}, {"xy"}};
    // Nothing but the road that the carriageways become meets them at t: the car turns back at the dead end beyond.
    EXPECT_EQ(Drawn(picture, streets).route("mn"), "mptwtqn");
    std::vector<DrawnMap::Item> withASideStreet = streets;
    withASideStreet.push_back({"ts"});
    EXPECT_EQ(Drawn(picture, withASideStreet).route("mn"), "mptqn");

    // A lane that turns back off a one-way road where no road of two ways meets it is a turnaround of its own.
    const Drawn turnaround(R"(
    r--h--------------------t--------------------------------------------s
                                                                         |
    z--g--u--------------------------------------------------------------v )",
                           {{"rhts", "oneway=yes"}, {"tu", "oneway=yes"}, {"svugz", "oneway=yes"}});
    EXPECT_EQ(turnaround.route("hg"), "htug");
}

TEST(Routing, GoesOnFromAStopAsTheCarArrived) {
    const char* picture = R"(
          n
          e---f
          |   |
          m   |
          |   |
        w-a---b )";
    const std::vector<DrawnMap::Item> streets = {{"wa"}, {"ab"}, {"ame"}, {"en"}, {"ef"}, {"fb"}};
    struct Case {
        std::optional<DrawnMap::Item> restriction;
        const char* trip;
        const char* route;
    };
    for (const Case& test : std::vector<Case>{
             // Not back the way it came.
             {std::nullopt, "wma", "wamefba"},
             // A stop on the way through which a turn is restricted does not lift the restriction.
             {DrawnMap::Item{"wa ame en", "restriction=no_straight_on"}, "wmn", "wamefbamen"},
             {DrawnMap::Item{"wa ame ef", "restriction=no_right_turn"}, "wmf", "wamenef"},
             // Nor does it bind a car that came there another way.
             {DrawnMap::Item{"wa ame en", "restriction=no_straight_on"}, "bmn", "bamen"},
         }) {
        SCOPED_TRACE(test.trip);
        std::vector<DrawnMap::Item> items = streets;
        if (test.restriction) {
            items.push_back(*test.restriction);
        }
        EXPECT_EQ(Drawn(picture, items).route(test.trip), test.route);
    }
}

TEST(Routing, LeavesARoundaboutAtOnceWhereTheWayOutStartsAtTheWayIn) {
    // Small, fast roundabouts, which the way in and a way out each meet at a: going round is quicker than a turn, but
    // a driver takes a way out that starts on the near side of the way in at once, whichever way the ring turns.
    struct Case {
        const char* picture;
        std::vector<DrawnMap::Item> more;
        const char* route;
    };
    for (const Case& trip : std::vector<Case>{
             {R"(
          s
        x-ab
          dc )",
              {},
              "sax"},
             {R"(
           s
        x ab
          dc )",
              {},
              "sax"},
             {R"(
           s
          ba-x
          cd )",
              {},
              "sax"},
             {R"(
          s
        x-ab
          dc )",
              {{"sa a ax", "restriction=no_right_turn"}},
              "sadcbax"},
             // Between the ring's way back and the way in, the way out is reached only by going round.
             {R"(
      x   s

          ba
          cd )",
              {},
              "sadcbax"},
         }) {
        std::vector<DrawnMap::Item> items{
            {"sa", "oneway=yes"}, {"adcba", "junction=roundabout,maxspeed=130"}, {"ax", "oneway=yes"}};
        items.insert(items.end(), trip.more.begin(), trip.more.end());
        const Drawn town(trip.picture, items);
        EXPECT_EQ(town.route("sx"), trip.route) << trip.picture;
    }
}

TEST(Routing, EachRouteTypeTakesItsOwnWay) {
    const Drawn town(R"(
          c-----------------------d
          g-----------------------h
        x-a-----------------------b-y
          e-----------------------f )",
                     {{"xa"},
                      {"by"},
                      {"ab", "maxspeed=10"},
                      {"aefb", "highway=primary,maxspeed=50,toll=yes"},
                      {"acdb", "highway=motorway,maxspeed=120"},
                      {"aghb", "highway=primary,maxspeed=40"}});
    EXPECT_EQ(town.route("xy"), "xacdby");
    EXPECT_EQ(town.route("xy", as(RouteType::AvoidFreeways)), "xaefby");
    EXPECT_EQ(town.route("xy", as(RouteType::NoFreeways)), "xaefby");
    EXPECT_EQ(town.route("xy", {.preferences = {.type = RouteType::NoFreeways, .avoidsTolls = true}}), "xaghby");
    EXPECT_EQ(town.route("xy", as(RouteType::Pedestrian)), "xaby");
    EXPECT_EQ(town.route("cy", as(RouteType::NoFreeways)), "cdby") << "one who is on the freeway must get off it";
}

TEST(Routing, TheShortestRouteSparesDistanceNotTime) {
    const Drawn town("x-a-------b-y\n  c-------d", {{"xaby", "maxspeed=20"}, {"acdb", "highway=primary,maxspeed=100"}});
    EXPECT_EQ(town.route("xy"), "xacdby");
    EXPECT_EQ(town.route("xy", as(RouteType::Shortest)), "xaby");
}

TEST(Routing, VisitsStopsAsGivenOrInTheBestOrder) {
    const Drawn town("a--b--c--d--e", {{"abcde"}});
    const auto stopsOf = [](const Itinerary& legs) {
        std::vector<size_t> stops;
        for (const Leg& leg : legs) {
            if (leg.stop) {
                stops.push_back(*leg.stop);
            }
        }
        return stops;
    };
    EXPECT_THAT(stopsOf(town.plan("adbce")), testing::ElementsAre(0, 1, 2, 3));
    EXPECT_THAT(stopsOf(town.plan("adbce", {.mayReorderStops = true})), testing::ElementsAre(1, 2, 0, 3));
    EXPECT_EQ(town.route("adbce", {.mayReorderStops = true}), "abcde");
}

TEST(Routing, AnIslandIsReachedAsNearlyAsTheSnapDistanceAllows) {
    const Drawn town("a---b---c     i-j\n    d", {{"abc"}, {"bd"}, {"ij"}});
    EXPECT_EQ(town.route("aj"), "abc");
    EXPECT_EQ(town.route("ij"), "ij");
    EXPECT_THAT(town.plan("aj", {.snapMetres = 100}), testing::IsEmpty());
    EXPECT_THAT(town.plan("aa"), testing::IsEmpty());
}

TEST(Routing, ARouteIsTheSameWhateverWasAskedBeforeAndOnAnyThread) {
    const Drawn town(R"(
        a---b---c---d
        |   |   |   |
        e---f---g---h
        |   |   |   |
        i---j---k---l )",
                     {{"abcd"},
                      {"ef", "oneway=yes"},
                      {"fgh", "oneway=yes"},
                      {"ijkl"},
                      {"aei"},
                      {"bfj", "oneway=-1"},
                      {"cgk"},
                      {"dhl"},
                      {"ef f fgh", "restriction=no_straight_on"}});
    const std::string letters = "abcdefghijkl";
    const auto allRoutes = [&](bool isReversed) {
        std::map<std::string, std::pair<std::string, double>> routes;
        for (size_t i = 0; i < letters.size() * letters.size(); ++i) {
            const size_t pair = isReversed ? letters.size() * letters.size() - 1 - i : i;
            const std::string ends = {letters[pair / letters.size()], letters[pair % letters.size()]};
            TripRequest trip{.origin = town.map[ends[0]], .stops = {town.map[ends[1]]}};
            const std::vector<Stage> stages = town.world.router.route(trip);
            routes[ends] =
                stages.empty() ? std::pair(std::string(), 0.0) : std::pair(town.route(ends), stages.front().path.cost);
        }
        return routes;
    };
    const auto forward = allRoutes(false);
    EXPECT_THAT(forward.at("eh").first, testing::Not(testing::HasSubstr("efg"))) << "the restriction holds";
    EXPECT_EQ(allRoutes(true), forward);
    std::map<std::string, std::pair<std::string, double>> elsewhere;
    std::thread([&] { elsewhere = allRoutes(true); }).join();
    EXPECT_EQ(elsewhere, forward);
}

/// One-way streets, banned turns at a junction and through a street, a toll road, a motorway, a lane for car pools, a
/// dead end and a street that no other reaches.
constexpr const char* kTangledTown = R"(
    a---b---c---d---e
    |   |   |   |   |
    f---g---h---i---j
    |   |   |   |   |
    k---l---m---n---o
    |       |       |
    p-------q-------r   s---t
            |
            u )";

const std::vector<DrawnMap::Item> kTangledRoads{{"abcde"},
                                                {"fg", "oneway=yes"},
                                                {"ghij", "oneway=yes"},
                                                {"klmno", "highway=motorway"},
                                                {"pqr", "toll=yes"},
                                                {"afkp"},
                                                {"bgl", "oneway=-1"},
                                                {"chmq", "hov=designated"},
                                                {"din"},
                                                {"ejor"},
                                                {"qu"},
                                                {"st"},
                                                {"afkp f fg", "restriction=no_left_turn"},
                                                {"fg ghij ejor", "restriction=no_right_turn"},
                                                {"din n klmno", "restriction=no_right_turn"}};

std::vector<Preferences> everyPreference() {
    std::vector<Preferences> all;
    for (const RouteType type :
         {RouteType::Fastest, RouteType::Shortest, RouteType::AvoidFreeways, RouteType::NoFreeways}) {
        for (const bool avoidsTolls : {false, true}) {
            for (const bool isCarpool : {false, true}) {
                all.push_back({type, avoidsTolls, isCarpool});
            }
        }
    }
    return all;
}

std::vector<Arc> arcsOf(const Path& path) {
    std::vector<Arc> arcs;
    for (const Stretch& stretch : path.stretches) {
        arcs.push_back(stretch.arc);
    }
    return arcs;
}

/// The same path, or one as cheap; `ties` counts the latter.
testing::AssertionResult isAsCheap(const std::optional<Path>& found, const std::optional<Path>& plain, int& ties) {
    if (found.has_value() != plain.has_value()) {
        return testing::AssertionFailure() << (found ? "only the hierarchy finds a way" : "only the plain search does");
    }
    if (!found) {
        return testing::AssertionSuccess();
    }
    if (arcsOf(*found) == arcsOf(*plain)) {
        if (found->cost != plain->cost || found->endState != plain->endState) {
            return testing::AssertionFailure()
                   << "the same way costs " << found->cost << " against " << plain->cost << " and ends in state "
                   << found->endState << " against " << plain->endState;
        }
        return testing::AssertionSuccess();
    }
    // Two ways whose costs differ only in the rounding of their sums.
    constexpr double kRounding = 1e-12;
    if (std::abs(found->cost - plain->cost) > plain->cost * kRounding) {
        return testing::AssertionFailure() << "a way of cost " << found->cost << " against " << plain->cost;
    }
    ++ties;
    return testing::AssertionSuccess();
}

/// From and to a point on every arc, from both ends of a piece at once and to two places at once, for every set of
/// preferences; and on to every arc from where a way ends part way through a restricted sequence of turns.
void expectTheSameAsAPlainSearch(const TurnGraph& graph, const RoadNetwork& network, Mode mode,
                                 const std::vector<Preferences>& preferences) {
    std::vector<ArcPosition> positions;
    for (Arc arc = 0; arc < network.arcCount(); ++arc) {
        if (network.allows(arc, mode)) {
            positions.push_back({arc, network.metresOf(arc) * 0.4});
        }
    }
    ASSERT_GT(positions.size(), 20U);
    int ties = 0;
    for (const Preferences& preference : preferences) {
        const Costs costs(network, preference);
        // A way to each state part way through a restricted sequence of turns, to go on from there.
        std::map<uint32_t, Path> partWayThrough;
        for (const ArcPosition& from : positions) {
            for (size_t place = 0; place < positions.size(); ++place) {
                const ArcPosition& to = positions[place];
                const std::vector<ArcPosition> starts{from, {RoadNetwork::reverseOf(from.arc), 10}};
                const std::vector<ArcPosition> goals{to, positions[(place * 7 + 3) % positions.size()]};
                for (const auto& [origins, targets] :
                     {std::pair{std::vector<ArcPosition>{from}, std::vector<ArcPosition>{to}},
                      std::pair{starts, goals}}) {
                    const std::optional<Path> plain = graph.cheapestPathByPlainSearch(origins, targets, costs);
                    ASSERT_TRUE(isAsCheap(graph.cheapestPathByHierarchy(origins, targets, costs), plain, ties))
                        << from.arc << " to " << to.arc;
                    if (plain && plain->endState != plain->stretches.back().arc) {
                        partWayThrough.emplace(plain->endState, *plain);
                    }
                }
            }
        }
        for (const auto& [state, before] : partWayThrough) {
            for (const ArcPosition& to : positions) {
                ASSERT_TRUE(isAsCheap(graph.cheapestPathByHierarchyOn(before, {to}, costs),
                                      graph.cheapestPathByPlainSearchOn(before, {to}, costs), ties))
                    << "on from state " << state << " to " << to.arc;
            }
        }
    }
    testing::Test::RecordProperty("ties", ties);
}

TEST(Routing, TheHierarchyFindsTheCheapestRouteOfEveryKind) {
    const Drawn town(kTangledTown, kTangledRoads);
    const RoadNetwork& network = town.world.router.network();
    for (const TurnGraph::Speedup speedup : {TurnGraph::Speedup::Hierarchy, TurnGraph::Speedup::FineCells}) {
        SCOPED_TRACE(speedup == TurnGraph::Speedup::Hierarchy ? "through the hierarchy" : "across the cells");
        expectTheSameAsAPlainSearch(TurnGraph(network, Mode::Driving, nullptr, speedup), network, Mode::Driving,
                                    everyPreference());
        expectTheSameAsAPlainSearch(TurnGraph(network, Mode::Walking, nullptr, speedup), network, Mode::Walking,
                                    {{.type = RouteType::Pedestrian}});
    }
    EXPECT_THAT(town.route("fo"), testing::Not(testing::HasSubstr("fghijo"))) << "the banned turn holds";
}

TEST(Routing, PreparedTurnsAreReadBackOnlyForTheirOwnMap) {
    const Drawn town(kTangledTown, kTangledRoads);
    const Drawn other(kBlock, {{"xa"}, {"ab"}, {"by"}, {"acdb"}});
    const RoadNetwork& network = town.world.router.network();
    for (const TurnGraph::Speedup speedup : {TurnGraph::Speedup::Hierarchy, TurnGraph::Speedup::FineCells}) {
        SCOPED_TRACE(speedup == TurnGraph::Speedup::Hierarchy ? "the hierarchy" : "the cells");
        std::stringstream prepared;
        TurnGraph(network, Mode::Driving, nullptr, speedup).save(prepared);
        const std::string bytes = prepared.str();

        std::istringstream whole(bytes);
        const TurnGraph loaded(network, Mode::Driving, &whole, speedup);
        EXPECT_TRUE(loaded.wasLoaded());
        expectTheSameAsAPlainSearch(loaded, network, Mode::Driving, {{}, {.type = RouteType::Shortest}});
        std::stringstream savedAgain;
        loaded.save(savedAgain);
        EXPECT_EQ(savedAgain.str(), bytes) << "the turns read back are the turns listed";

        // The turns come first, with the number of their bytes, and are read back as the graph is made; the rest
        // when it is prepared, from the start of the same bytes.
        uint64_t turnBytes = 0;
        std::memcpy(&turnBytes, bytes.data(), sizeof(turnBytes));
        ASSERT_LT(turnBytes + sizeof(turnBytes), bytes.size());
        const std::string turnsAlone = bytes.substr(0, turnBytes + sizeof(turnBytes));
        {
            std::istringstream turnsIn(turnsAlone);
            std::istringstream wholeAgain(bytes);
            const TurnGraph later(network, Mode::Driving, TurnGraph::Later{}, speedup, &turnsIn);
            later.prepare(&wholeAgain);
            EXPECT_TRUE(later.wasLoaded());
            expectTheSameAsAPlainSearch(later, network, Mode::Driving, {{}});
        }

        const auto damagedAt = [&](size_t place) {
            std::string damaged = bytes;
            damaged[place] = static_cast<char>(~damaged[place]);
            return damaged;
        };
        std::stringstream otherMap;
        TurnGraph(other.world.router.network(), Mode::Driving, nullptr, speedup).save(otherMap);
        for (const std::string& unusable :
             {bytes.substr(0, bytes.size() - 1), damagedAt(bytes.size() / 5), damagedAt(bytes.size() * 4 / 5),
              otherMap.str(), std::string(), turnsAlone, damagedAt(0), damagedAt(sizeof(uint64_t)),
              damagedAt(turnBytes / 2), damagedAt(turnBytes + 2), damagedAt(turnBytes + sizeof(turnBytes) + 1),
              // The last of the costs, before their digest: the cells' costs from the landmarks.
              damagedAt(bytes.size() - sizeof(uint64_t) - 1)}) {
            std::istringstream in(unusable);
            const TurnGraph rebuilt(network, Mode::Driving, &in, speedup);
            EXPECT_FALSE(rebuilt.wasLoaded());
            expectTheSameAsAPlainSearch(rebuilt, network, Mode::Driving, {{}});
        }
    }
}

/// Streets along every line of a square grid, a junction every 100 m.
Map gridOfStreets(size_t side) {
    static constexpr double kDegreesApart = 0.0009;
    Map map;
    map.nodeCount = side * side;
    const auto junction = [side](size_t row, size_t column) { return static_cast<NodeId>(row * side + column); };
    const auto pointOf = [](size_t row, size_t column) {
        return LatLon{40 + double(row) * kDegreesApart, -83 + double(column) * kDegreesApart * 1.3};
    };
    for (const bool isRow : {true, false}) {
        for (size_t line = 0; line < side; ++line) {
            Road& road = map.roads.emplace_back();
            for (size_t along = 0; along < side; ++along) {
                const size_t row = isRow ? line : along;
                const size_t column = isRow ? along : line;
                road.nodes.push_back(junction(row, column));
                road.points.push_back(pointOf(row, column));
            }
        }
    }
    return map;
}

TEST(Routing, KeptCellsOfAMapOfManyStreetsAreTakenBackWhole) {
    // More ways than the kept costs are checked a run at a time, and more turns than are digested at once.
    const Map map = gridOfStreets(300);
    const RoadNetwork network(map);
    const Costs costs(network, {});
    std::stringstream prepared;
    const TurnGraph made(network, Mode::Driving, nullptr, TurnGraph::Speedup::Cells);
    made.save(prepared);
    std::istringstream in(prepared.str());
    const TurnGraph loaded(network, Mode::Driving, &in, TurnGraph::Speedup::Cells);
    EXPECT_TRUE(loaded.wasLoaded()) << "the costs kept were checked against the same costs";
    for (const auto& [from, to] :
         {std::pair<Arc, Arc>{0, Arc(network.arcCount() - 1)}, {1001, 300'001}, {77, 123'456}}) {
        SCOPED_TRACE(testing::Message() << from << " to " << to);
        const std::vector<ArcPosition> start{{from, 10}};
        const std::vector<ArcPosition> goal{{to, 10}};
        const std::optional<Path> plain = made.cheapestPathByPlainSearch(start, goal, costs);
        const std::optional<Path> across = loaded.cheapestPathByHierarchy(start, goal, costs);
        ASSERT_TRUE(plain && across);
        // Of the many equally long ways across a grid, the two may take different ones.
        EXPECT_NEAR(across->cost, plain->cost, plain->cost * 1e-12);
    }

    // The same streets, one of them now slower: its turns' costs lie in the middle of the runs checked, or in the last.
    for (const size_t slower : {map.roads.size() / 2, map.roads.size() - 1}) {
        SCOPED_TRACE(testing::Message() << "street " << slower << " made slower");
        Map changed = map;
        changed.roads[slower].roadClass = RoadClass::Service;
        const RoadNetwork changedNetwork(changed);
        std::istringstream again(prepared.str());
        const TurnGraph refused(changedNetwork, Mode::Driving, &again, TurnGraph::Speedup::Cells);
        EXPECT_FALSE(refused.wasLoaded()) << "costs kept for other costs are worked in again";
        const Costs changedCosts(changedNetwork, {});
        const std::vector<ArcPosition> start{{0, 10}};
        const std::vector<ArcPosition> goal{{Arc(changedNetwork.arcCount() - 1), 10}};
        const std::optional<Path> plain = refused.cheapestPathByPlainSearch(start, goal, changedCosts);
        const std::optional<Path> across = refused.cheapestPathByHierarchy(start, goal, changedCosts);
        ASSERT_TRUE(plain && across);
        EXPECT_NEAR(across->cost, plain->cost, plain->cost * 1e-12);
    }
}

namespace {

/// Saved bytes that can be read where they lie, as those of a prepared file can; counts those read so.
class BytesHeldInPlace : public std::streambuf, public StoredBytes::BytesInPlace {
public:
    explicit BytesHeldInPlace(std::shared_ptr<const std::string> bytes) : m_bytes(std::move(bytes)) {
        char* first = const_cast<char*>(m_bytes->data());
        setg(first, first, first + m_bytes->size());
    }
    std::span<const char> rest() const override { return {gptr(), egptr()}; }
    void pass(size_t bytes) override {
        if (passed == 0) {
            firstPassedAt = static_cast<size_t>(gptr() - eback());
        }
        setg(eback(), gptr() + bytes, egptr());
        passed += bytes;
    }
    std::shared_ptr<const void> holder() const override { return m_bytes; }
    void letGo(std::span<const char> /*bytes*/) const override {}

    size_t passed = 0;
    size_t firstPassedAt = 0;

private:
    std::shared_ptr<const std::string> m_bytes;
};

/// What the allocator has handed out, in its arenas and in blocks of their own.
size_t heapBytes() {
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
}

std::vector<std::pair<Arc, double>> stretchesOf(const Path& path) {
    std::vector<std::pair<Arc, double>> stretches;
    for (const Stretch& stretch : path.stretches) {
        stretches.emplace_back(stretch.arc, stretch.metres());
    }
    return stretches;
}

} // namespace

TEST(Routing, KeptCostsAcrossCellsAreServedWhereTheyLie) {
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the sanitizer's allocator keeps freed blocks back and pads each, so the heap's size says nothing";
#endif
    const Map map = gridOfStreets(200);
    const RoadNetwork network(map);
    const Costs costs(network, {});
    const TurnGraph made(network, Mode::Driving, nullptr, TurnGraph::Speedup::Cells);
    std::stringstream saved;
    made.save(saved);
    auto bytes = std::make_shared<const std::string>(saved.str());
    const std::vector<std::pair<Arc, Arc>> trips{{0, Arc(network.arcCount() - 1)}, {1001, 120'001}, {77, 93'456}};
    const auto routesOf = [&](const TurnGraph& graph) {
        std::vector<std::pair<double, std::vector<std::pair<Arc, double>>>> routes;
        for (const auto& [from, to] : trips) {
            const std::optional<Path> path = graph.cheapestPathByHierarchy({{from, 10}}, {{to, 10}}, costs);
            routes.emplace_back(path ? path->cost : -1, path ? stretchesOf(*path) : decltype(stretchesOf({})){});
        }
        return routes;
    };
    const auto routes = routesOf(made);

    // A second start: the costs are not copied out of the bytes, and stay readable once the bytes are let go here.
    std::istringstream copied(*bytes);
    const size_t copiedBefore = heapBytes();
    const TurnGraph fromCopy(network, Mode::Driving, &copied, TurnGraph::Speedup::Cells);
    const size_t copiedGrowth = heapBytes() - copiedBefore;
    BytesHeldInPlace heldBytes(bytes);
    std::istream held(&heldBytes);
    const size_t heldBefore = heapBytes();
    const TurnGraph fromHeld(network, Mode::Driving, &held, TurnGraph::Speedup::Cells);
    const size_t heldGrowth = heapBytes() - heldBefore;
    ASSERT_TRUE(fromHeld.wasLoaded());
    EXPECT_GT(heldBytes.passed, bytes->size() / 4) << "most of what is kept is the cells' costs";
    EXPECT_LT(heldGrowth + heldBytes.passed / 2, copiedGrowth);
    EXPECT_EQ(routesOf(fromHeld), routes);

    bytes.reset();
    EXPECT_EQ(routesOf(fromHeld), routes);
}

TEST(Routing, CellsOfAGridFindTheCheapestRouteOfEveryKind) {
    // Cells of the usual size, whose borders are crossed by dozens of ways, on a grid where many ways tie: faster
    // streets, a motorway, tolls, one-way streets and a banned turn make the cheapest way differ by kind of route.
    static constexpr size_t kSide = 48;
    Map map = gridOfStreets(kSide);
    for (size_t line = 0; line < kSide; ++line) {
        Road& row = map.roads[line];
        Road& column = map.roads[kSide + line];
        row.roadClass = line % 8 == 3 ? RoadClass::Primary : RoadClass::Residential;
        column.roadClass = line == kSide / 2 ? RoadClass::Motorway : RoadClass::Residential;
        row.isOneWay = line % 5 == 1;
        column.isOneWay = line % 6 == 2;
        column.isToll = line % 7 == 4;
    }
    // From the first primary street left onto a column street, at their crossing.
    map.restrictions.push_back({.from = 3, .viaNode = NodeId(3 * kSide + 20), .to = RoadId(kSide + 20)});
    const RoadNetwork network(map);
    const TurnGraph graph(network, Mode::Driving, nullptr, TurnGraph::Speedup::Cells);
    std::vector<ArcPosition> positions;
    for (Arc arc = 0; arc < network.arcCount(); ++arc) {
        if (network.allows(arc, Mode::Driving)) {
            positions.push_back({arc, network.metresOf(arc) * 0.4});
        }
    }
    static constexpr size_t kPairs = 60;
    int ties = 0;
    for (const Preferences& preference : everyPreference()) {
        const Costs costs(network, preference);
        for (size_t pair = 0; pair < kPairs; ++pair) {
            const std::vector<ArcPosition> from{positions[pair * 7919 % positions.size()]};
            const std::vector<ArcPosition> to{positions[pair * 104729 % positions.size()]};
            ASSERT_TRUE(isAsCheap(graph.cheapestPathByHierarchy(from, to, costs),
                                  graph.cheapestPathByPlainSearch(from, to, costs), ties))
                << from.front().arc << " to " << to.front().arc << " as route type " << int(preference.type);
        }
    }
    testing::Test::RecordProperty("ties", ties);
}

TEST(Routing, CostsKeptAsFloatsAreThoseOfASearchInDoublesRounded) {
    const auto expectAsInDoubles = [](const std::vector<uint32_t>& firstOut, const std::vector<uint32_t>& to,
                                      const std::vector<double>& costs, uint32_t from) {
        SCOPED_TRACE(from);
        const size_t vertices = firstOut.size() - 1;
        std::vector<double> exact(vertices, TurnCells::kUnreached);
        using Item = std::pair<double, uint32_t>;
        std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
        exact[from] = 0;
        queue.emplace(0, from);
        while (!queue.empty()) {
            const auto [cost, vertex] = queue.top();
            queue.pop();
            if (cost > exact[vertex]) {
                continue;
            }
            for (uint32_t edge = firstOut[vertex]; edge < firstOut[vertex + 1]; ++edge) {
                if (cost + costs[edge] < exact[to[edge]]) {
                    exact[to[edge]] = cost + costs[edge];
                    queue.emplace(exact[to[edge]], to[edge]);
                }
            }
        }
        std::vector<float> found(vertices, -1);
        floatCostsFrom({firstOut, to}, costs, from, found);
        for (uint32_t vertex = 0; vertex < vertices; ++vertex) {
            ASSERT_EQ(found[vertex], static_cast<float>(exact[vertex])) << vertex;
        }
    };

    // Two ways to a vertex just above 1024, both of which round to 1024 itself: the first offered is the dearer, the
    // second only a fifth of a float's step cheaper. The vertex beyond it lies either side of the middle between two
    // floats, by which of them was taken.
    const double step = std::nextafter(1024.0F, 2048.0F) - 1024.0;
    expectAsInDoubles({0, 2, 3, 4, 5, 5}, {1, 2, 3, 3, 4},
                      {1, 2, 1023 + 0.4 * step, 1022 + 0.2 * step, 1024 + 0.7 * step}, 0);

    // A square of vertices, each led to from its neighbours, the costs alike but for millionths, which a float of
    // the sums cannot tell apart. Some edges may not be taken, and the last vertex is led to by none.
    static constexpr uint32_t kSide = 40;
    std::vector<uint32_t> firstOut{0};
    std::vector<uint32_t> to;
    std::vector<double> costs;
    for (uint32_t vertex = 0; vertex <= kSide * kSide; ++vertex) {
        const uint32_t row = vertex / kSide;
        const uint32_t column = vertex % kSide;
        for (const auto& [isNear, other] : {std::pair{column + 1 < kSide, vertex + 1},
                                            {column > 0, vertex - 1},
                                            {row + 1 < kSide, vertex + kSide},
                                            {row > 0 && row < kSide, vertex - kSide}}) {
            if (isNear) {
                const uint32_t mix = (vertex * 7919U + other * 104729U) % 11;
                to.push_back(other);
                costs.push_back(mix == 0 ? TurnCells::kUnreached : 1000 + double(mix) * 1e-6);
            }
        }
        firstOut.push_back(static_cast<uint32_t>(to.size()));
    }
    for (const uint32_t from : {0U, kSide * kSide / 2 + 7, kSide * kSide - 1}) {
        expectAsInDoubles(firstOut, to, costs, from);
    }
}

TEST(Routing, CellsAreCutAndCostedAlikeOnOneThreadAndOnMany) {
    // A square of junctions, a way each way between neighbours, every turn but back; the costs uneven, so that few
    // ways tie. Cells of four junctions, two cuts a level: the first cuts have fewer parts, and the top level fewer
    // cells, than eight threads, which then share each part's lines and each cell's ways in.
    static constexpr uint32_t kSide = 60;
    std::vector<TurnCells::Point> junctions;
    for (uint32_t row = 0; row < kSide; ++row) {
        for (uint32_t column = 0; column < kSide; ++column) {
            junctions.push_back({double(column) * 100 + double(row % 3), double(row) * 100 + double(column % 5)});
        }
    }
    std::vector<TurnCells::Way> ways;
    for (uint32_t junction = 0; junction < kSide * kSide; ++junction) {
        const uint32_t row = junction / kSide;
        const uint32_t column = junction % kSide;
        for (const auto& [isNear, other] : {std::pair{column + 1 < kSide, junction + 1},
                                            {column > 0, junction - 1},
                                            {row + 1 < kSide, junction + kSide},
                                            {row > 0, junction - kSide}}) {
            if (isNear) {
                ways.push_back({junction, other});
            }
        }
    }
    std::vector<std::vector<uint32_t>> leaving(junctions.size());
    for (uint32_t way = 0; way < ways.size(); ++way) {
        leaving[ways[way].from].push_back(way);
    }
    std::vector<uint32_t> firstOut{0};
    std::vector<uint32_t> to;
    std::vector<double> costs;
    for (uint32_t way = 0; way < ways.size(); ++way) {
        for (const uint32_t next : leaving[ways[way].to]) {
            if (ways[next].to != ways[way].from) {
                to.push_back(next);
                costs.push_back(10 + double((way * 7919U + next * 104729U) % 97) / 8);
            }
        }
        firstOut.push_back(static_cast<uint32_t>(to.size()));
    }
    const VertexEdges edges{firstOut, to};
    const TurnCells::Layout layout{.junctionsPerCell = 4, .cutsPerLevel = 2, .mostLevels = 4};

    const auto bytesOf = [&](unsigned threads) {
        const std::optional<TurnCells> cells = TurnCells::make(ways, junctions, edges, layout, threads);
        EXPECT_TRUE(cells);
        std::ostringstream out;
        cells->save(out);
        cells->save(out, *cells->customise(costs, threads));
        return out.str();
    };
    const std::string alone = bytesOf(1);
    EXPECT_EQ(bytesOf(8), alone);
    EXPECT_EQ(bytesOf(3), alone);
}

TEST(Routing, AKeptArrayTellsAByteChangedAnywhereInIt) {
    // Small, and large enough to be digested in stretches at once; of an odd length, so that some bytes are left over.
    for (const size_t size : {size_t{1001}, (size_t{80} << 20) + 3}) {
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i) {
            bytes[i] = static_cast<uint8_t>(i * 7 + i / 4096);
        }
        const uint64_t digest = StoredBytes::digestOf(std::span<const uint8_t>(bytes));
        EXPECT_EQ(StoredBytes::digestOf(std::span<const uint8_t>(bytes)), digest);
        for (const size_t at : {size_t{0}, size / 4 - 1, size / 4, size / 2 + 5, size - 4, size - 1}) {
            bytes[at] ^= 1;
            EXPECT_NE(StoredBytes::digestOf(std::span<const uint8_t>(bytes)), digest) << size << " " << at;
            bytes[at] ^= 1;
        }
        // Or one byte fewer: the same bytes, cut short, are not the same.
        EXPECT_NE(StoredBytes::digestOf(std::span<const uint8_t>(bytes).first(size - 1)), digest);
    }
}

TEST(Routing, TheKeptRoutesAreHandedOnWhenFlushedAndNothingMoreOnceTheirMakingFails) {
    std::string handedOn;
    const std::function<void(std::string_view)> write = [&handedOn](std::string_view piece) { handedOn += piece; };
    {
        PieceWriter pieces(write);
        std::ostream out(&pieces);
        out << "cells";
        out.flush();
    }
    EXPECT_EQ(handedOn, "cells");
    // Memory runs out for the metric after part of it was written: that part is no more use than the rest.
    EXPECT_THROW(
        {
            PieceWriter pieces(write);
            std::ostream out(&pieces);
            out << "metric";
            throw std::bad_alloc();
        },
        std::bad_alloc);
    EXPECT_EQ(handedOn, "cells");
}

TEST(Itinerary, CountsRoundaboutExitsButNotEntrances) {
    const Drawn town(R"(
            n
            c
        w-d   b-e
            a
            s )",
                     {{"abcda", "junction=roundabout"}, {"sa"}, {"eb", "oneway=yes"}, {"cn"}, {"dw"}});
    for (const auto& trip : std::map<std::string, int>{{"sn", 1}, {"sw", 2}, {"es", 3}}) {
        const Itinerary legs = town.plan(trip.first);
        ASSERT_EQ(legs.size(), 3U) << trip.first;
        EXPECT_TRUE(legs[1].road->isRoundabout);
        EXPECT_EQ(legs[1].maneuver.roundaboutExit, trip.second) << trip.first;
    }
}

TEST(Itinerary, TheEntryAndTheExitOfARoundaboutShowTheTurnThroughIt) {
    const Drawn town(R"(
            n
            c
        w-d   b-e
            a
            s )",
                     {{"abcda", "junction=roundabout"}, {"sa"}, {"eb"}, {"cn"}, {"dw"}});
    // Leaving shows straight on, left, and right, although each way round bends right on the way out; entering bends
    // right, the way round, wherever the trip leads.
    for (const auto& [trip, degrees] :
         std::map<std::string, double>{{"sn", 0}, {"sw", -90}, {"es", -90}, {"se", 90}, {"wn", -90}}) {
        const Itinerary legs = town.plan(trip);
        ASSERT_EQ(legs.size(), 3U) << trip;
        EXPECT_GT(legs[0].maneuver.angle, Maneuver::kStraightDegrees) << trip << " on entering";
        EXPECT_NEAR(legs[1].maneuver.angle, degrees, 1) << trip << " on leaving";
    }
}

TEST(Itinerary, AStopAtTheWayInToARoundaboutBendsOntoTheRingAsTheWayInWould) {
    const Drawn town(R"(
            n
            c
        w-d   b-e
            a
            s )",
                     {{"abcda", "junction=roundabout"}, {"sa"}, {"eb"}, {"cn"}, {"dw"}});
    const Itinerary without = town.plan("sw");
    ASSERT_EQ(without.size(), 3U);
    // Too close to the ring for a maneuver of its own between the stop and the ring.
    const std::pair<const char*, LatLon> stops[] = {
        {"2 m before the ring", pointAlong(Line{town.map['a'], town.map['s']}, 2)},
        {"7 m before the ring", pointAlong(Line{town.map['a'], town.map['s']}, 7)},
        {"3 m round the ring", pointAlong(Line{town.map['a'], town.map['b']}, 3)},
    };
    for (const auto& [where, stop] : stops) {
        const Itinerary legs = town.plan("sw", {.stops = {stop}});
        ASSERT_EQ(legs.size(), 3U) << where;
        ASSERT_TRUE(legs[0].stop) << where;
        EXPECT_TRUE(legs[0].maneuver.nextRoad->isRoundabout) << where;
        EXPECT_NEAR(legs[0].maneuver.angle, without[0].maneuver.angle, 5) << where;
        EXPECT_TRUE(legs[1].road->isRoundabout) << where;
        EXPECT_NEAR(legs[1].maneuver.angle, without[1].maneuver.angle, 5) << where;
    }
}

TEST(Itinerary, TheTurnThroughARoundaboutLooksPastTheBendsOfItsRoads) {
    // The road from n bends at m to meet the ring along it; the road to s leaves it square. The way leads straight on.
    const Drawn town(R"(
     n


 d  cm

 e  f



 s )",
                     {{"cdefc", "junction=roundabout"}, {"nmc", "oneway=yes"}, {"es", "oneway=yes"}});
    const Itinerary legs = town.plan("ns");
    ASSERT_EQ(legs.size(), 3U);
    EXPECT_GT(legs[0].maneuver.angle, Maneuver::kTurnDegrees);
    EXPECT_NEAR(legs[1].maneuver.angle, 0, Maneuver::kStraightDegrees);
}

TEST(Itinerary, NamesTheLanesForEachTurnFromTheRight) {
    const Drawn town(
        "   n\nw--a--e\n   s",
        {{"wa", "oneway=yes,name=In,turn:lanes=left|left;through||right"}, {"an"}, {"ae", "name=On"}, {"as"}});
    for (const auto& trip :
         std::map<std::string, std::pair<int, int>>{{"wn", {2, 3}}, {"we", {1, 2}}, {"ws", {0, 0}}}) {
        const std::optional<Maneuver::Lanes> lanes = town.plan(trip.first).front().maneuver.lanes;
        ASSERT_TRUE(lanes) << trip.first;
        EXPECT_EQ(lanes->count, 4);
        EXPECT_EQ(std::pair(lanes->rightmost, lanes->leftmost), trip.second) << trip.first;
    }
}

TEST(Itinerary, AForkShowsTheLanesOnTheSideOfEachBranchThatBearsOff) {
    struct Case {
        const char* lanes;
        const char* trip;
        std::pair<int, int> lit;
    };
    // Counted from the right. A branch that bears off to a side without a lane of its own keeps to the lanes
    // straight on.
    for (const Case& test : std::vector<Case>{{"left||right", "wn", {2, 2}},
                                              {"left||right", "we", {1, 1}},
                                              {"left||right", "ws", {0, 0}},
                                              {"left||", "ws", {0, 1}}}) {
        SCOPED_TRACE(std::string(test.lanes) + ' ' + test.trip);
        const Drawn town("      n\nw--a------e\n      s",
                         {{"wa", "oneway=yes,name=In,turn:lanes=" + std::string(test.lanes)},
                          {"ae", "name=In"},
                          {"an", "name=Left"},
                          {"as", "name=Right"}});
        const Maneuver maneuver = town.plan(test.trip).front().maneuver;
        ASSERT_EQ(maneuver.fork.size(), 3U);
        ASSERT_TRUE(maneuver.lanes);
        EXPECT_EQ(std::pair(maneuver.lanes->rightmost, maneuver.lanes->leftmost), test.lit);
    }
}

TEST(Itinerary, AnExitIsAForkOnlyForThoseWhoTakeIt) {
    const Drawn town("a-------b-------c\n                d", {{"ab", "highway=motorway,ref=I 5"},
                                                              {"bc", "highway=motorway,ref=I 5"},
                                                              {"bd", "highway=motorway_link,oneway=yes"},
                                                              {"b", "highway=motorway_junction,ref=7A"}});
    EXPECT_EQ(town.plan("ac").size(), 1U);
    const Maneuver exit = town.plan("ad").front().maneuver;
    EXPECT_EQ(exit.fork.size(), 2U);
    EXPECT_EQ(exit.forkIndex, 1U);
    EXPECT_EQ(exit.nextRoad->exitNumber, "7A");
}

TEST(Itinerary, TellsOnWhichSideOfTheCarTheStopLies) {
    const Drawn town(R"(
        p
    a-----------b
        q

        r
    c-----------d

        u
    e-----------f
    g-----------h

    i-----j  v )",
                     {{"ab"},
                      {"cd", "oneway=yes"},
                      {"fe", "oneway=yes,name=Dual"},
                      {"gh", "oneway=yes,name=Dual"},
                      {"eg"},
                      {"hf"},
                      {"ij"},
                      {"ac"},
                      {"ce"},
                      {"gi"}});
    struct Case {
        const char* trip;
        const char* route;
        Side side;
    };
    for (const Case& test : std::vector<Case>{{"ap", "a", Side::Left},
                                              {"bp", "b", Side::Right},
                                              {"aq", "a", Side::Right},
                                              {"cr", "c", Side::Left},
                                              // Round to the far carriageway, which runs the other way.
                                              {"gu", "ghf", Side::Right},
                                              // Past the dead end, straight on.
                                              {"iv", "ij", Side::Unknown}}) {
        const Itinerary legs = town.plan(test.trip);
        ASSERT_FALSE(legs.empty()) << test.trip;
        EXPECT_EQ(town.map.lettersAlong(lineOf(legs)), test.route) << test.trip;
        EXPECT_EQ(legs.back().sideOfStop, test.side) << test.trip;
    }
}

} // namespace
