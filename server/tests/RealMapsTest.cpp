#include "server/World.h"
#include "server/routing/Itinerary.h"

#include <gmock/gmock.h>

#include <random>

using namespace Services;

namespace {

constexpr int kTrips = 200;

class RealMap : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const char* data = std::getenv("VELM_TEST_DATA");
        if (!data) {
            GTEST_SKIP() << "VELM_TEST_DATA is not set";
        }
        world.emplace(std::filesystem::path(data) / "maps" / (GetParam() + std::string(".osm.pbf")));
    }

    /// Judged from the restrictions as mapped, not from the sequences that the router makes of them.
    void expectLawful(const std::vector<Stretch>& path) const {
        const RoadNetwork& network = world->router.network();
        for (size_t i = 0; i < path.size(); ++i) {
            const Road& road = network.roadOf(path[i].arc);
            const Line points = network.pointsOf(path[i].arc);
            EXPECT_NE(road.carAccess, CarAccess::Closed);
            EXPECT_FALSE(road.isOneWay && std::search(road.points.begin(), road.points.end(), points.begin(),
                                                      points.end()) == road.points.end());
            EXPECT_TRUE(i == 0 || network.pointsOf(path[i - 1].arc).back() == points.front());
            for (const TurnRestriction& restriction : world->map.restrictions) {
                EXPECT_FALSE(i + 1 < path.size() && breaks(std::span(path).subspan(i), restriction)) << road.name;
            }
        }
    }

    bool breaks(std::span<const Stretch> path, const TurnRestriction& restriction) const {
        const RoadNetwork& network = world->router.network();
        const auto roadAt = [&](size_t i) { return network.roadIdOf(path[i].arc); };
        const std::vector<RoadId>& via = restriction.viaRoads;
        if (roadAt(0) != restriction.from || (via.empty() && network.endOf(path[0].arc) != restriction.viaNode)) {
            return false;
        }
        size_t next = 1;
        std::set<RoadId> passed;
        for (; next < path.size() && std::count(via.begin(), via.end(), roadAt(next)) > 0; ++next) {
            passed.insert(roadAt(next));
        }
        if (next == path.size() || passed.size() < via.size()) {
            return false;
        }
        const bool goesStraightOn =
            restriction.from == restriction.to && path[1].arc != RoadNetwork::reverseOf(path[0].arc);
        return restriction.isOnly ? roadAt(next) != restriction.to : roadAt(next) == restriction.to && !goesStraightOn;
    }

    std::optional<World> world;
};

TEST_P(RealMap, RoutesBetweenRandomPointsAreWholeAndLawful) {
    const RoadNetwork& network = world->router.network();
    const TurnGraph turns(network, Mode::Driving);
    Line points;
    for (Arc arc = 0; arc < network.arcCount(); ++arc) {
        if (turns.leadsToCore(arc) && turns.isReachedFromCore(arc)) {
            points.push_back(pointAlong(network.pointsOf(arc), network.metresOf(arc) / 2));
        }
    }
    ASSERT_GT(points.size(), 500U);
    std::mt19937 random(1);
    for (int i = 0; i < kTrips; ++i) {
        TripRequest trip{.origin = points[random() % points.size()], .stops = {points[random() % points.size()]}};
        trip.preferences.type = i % 2 ? RouteType::Fastest : RouteType::Shortest;
        if (metresBetween(trip.origin, trip.stops[0]) < 50) {
            continue;
        }
        SCOPED_TRACE(format("%f,%f to %f,%f", trip.origin.lat, trip.origin.lon, trip.stops[0].lat, trip.stops[0].lon));
        const Itinerary legs = planItinerary(world->router, trip);
        ASSERT_FALSE(legs.empty());
        expectLawful(world->router.route(trip).at(0).path.stretches);
        LatLon end = legs.front().points.front();
        EXPECT_LT(metresBetween(end, trip.origin), 3);
        for (const Leg& leg : legs) {
            EXPECT_EQ(leg.points.front(), end);
            EXPECT_GT(lengthOf(leg.points), 5);
            end = leg.points.back();
        }
        EXPECT_LT(metresBetween(end, trip.stops[0]), 3);
    }
}

TEST_P(RealMap, BothEndsOfARoundaboutShowWhereItLeads) {
    const RoadNetwork& network = world->router.network();
    const auto isRoundabout = [&](Arc arc) { return network.roadOf(arc).isRoundabout; };
    const auto drivable = [&](Arc arc) { return network.allows(arc, Mode::Driving) && !isRoundabout(arc); };
    std::vector<Arc> approaches;
    std::vector<Arc> exits;
    for (Arc arc = 0; arc < network.arcCount(); ++arc) {
        const std::span<const Arc> onward = network.arcsAfter(arc);
        if (drivable(arc) && std::any_of(onward.begin(), onward.end(), isRoundabout)) {
            approaches.push_back(arc);
        }
        if (isRoundabout(arc)) {
            std::copy_if(onward.begin(), onward.end(), std::back_inserter(exits), drivable);
        }
    }
    const auto middleOf = [&](Arc arc) { return pointAlong(network.pointsOf(arc), network.metresOf(arc) / 2); };
    int passages = 0;
    for (const Arc approach : approaches) {
        for (const Arc exit : exits) {
            const LatLon from = middleOf(approach);
            const LatLon to = middleOf(exit);
            if (metresBetween(from, to) > 200 || network.metresOf(approach) < 30 || network.metresOf(exit) < 30) {
                continue;
            }
            const Itinerary legs = planItinerary(world->router, {.origin = from, .stops = {to}});
            for (size_t i = 1; i + 1 < legs.size(); ++i) {
                const Leg& before = legs[i - 1];
                if (!legs[i].road->isRoundabout || legs[i + 1].road->isRoundabout || before.stop) {
                    continue;
                }
                // From where the trip sets out to the roundabout, and from the roundabout to where it ends: on legs so
                // short, near enough to tell a turn from one to either side of it.
                constexpr double kNearEnoughDegrees = 40;
                const Line& in = before.points;
                const Line& out = legs[i + 1].points;
                const double turn =
                    turnBetween(bearingBetween(in.front(), in.back()), bearingBetween(out.front(), out.back()));
                SCOPED_TRACE(format("%f,%f to %f,%f", from.lat, from.lon, to.lat, to.lon));
                // Every roundabout of these maps is driven anticlockwise.
                EXPECT_GT(before.maneuver.angle, 0) << "on entering";
                EXPECT_LT(std::abs(turnBetween(turn, legs[i].maneuver.angle)), kNearEnoughDegrees) << "on leaving";
                ++passages;
            }
        }
    }
    if (std::string(GetParam()) == "monaco" || std::string(GetParam()) == "washington-dc") {
        EXPECT_GT(passages, 10);
    }
}

TEST_P(RealMap, AStopJustBeforeARoundaboutBendsOntoItTheWayRound) {
    // Too near the ring for a maneuver of its own between the stop and the ring.
    constexpr double kBeforeTheRingMetres = 3;
    // A car that sets out so near arrives at once, wherever its route leads: along the road, and as the crow flies.
    constexpr double kApproachMetres = 30;
    constexpr double kFarEnoughMetres = 20;
    // Past the ring, whichever way out the route takes.
    constexpr double kPastTheRingMetres = 150;
    // Both towns have rings enough that finding fewer means the search, not the maneuvers, went wrong.
    constexpr int kFewestStops = 10;
    const RoadNetwork& network = world->router.network();
    const auto isRoundabout = [&](Arc arc) { return network.roadOf(arc).isRoundabout; };
    const auto drivable = [&](Arc arc) { return network.allows(arc, Mode::Driving) && !isRoundabout(arc); };
    int stops = 0;
    for (Arc approach = 0; approach < network.arcCount(); ++approach) {
        const std::span<const Arc> onward = network.arcsAfter(approach);
        if (!drivable(approach) || network.metresOf(approach) < kApproachMetres ||
            std::none_of(onward.begin(), onward.end(), isRoundabout)) {
            continue;
        }
        const Line points = network.pointsOf(approach);
        const LatLon stop = pointAlong(points, network.metresOf(approach) - kBeforeTheRingMetres);
        const double metres = metresBetween(points.front(), stop);
        if (metres < kFarEnoughMetres) {
            continue;
        }
        const LatLon across = interpolate(points.front(), stop, (metres + kPastTheRingMetres) / metres);
        const Itinerary legs = planItinerary(world->router, {.origin = points.front(), .stops = {stop, across}});
        for (size_t i = 0; i + 1 < legs.size(); ++i) {
            // A ring on which the trip ends has no way out to show the way round to.
            if (!legs[i].stop || legs[i].road->isRoundabout || !legs[i + 1].road->isRoundabout || legs[i + 1].stop) {
                continue;
            }
            SCOPED_TRACE(format("stop at %f,%f", stop.lat, stop.lon));
            // Every roundabout of these maps is driven anticlockwise.
            EXPECT_GT(legs[i].maneuver.angle, 0);
            ++stops;
        }
    }
    if (std::string(GetParam()) == "monaco" || std::string(GetParam()) == "washington-dc") {
        EXPECT_GT(stops, kFewestStops);
    }
}

TEST_P(RealMap, AStopOnARoundaboutJustPastAWayInIsReachedAtTheEndOfALegOfItsOwn) {
    // Clients end a leg at its first point within this of its end, and need a leg of some length to arrive on.
    constexpr double kClientReachMetres = 5;
    constexpr double kShortestLegMetres = 8;
    constexpr double kPastTheWayInMetres = 2;
    // A car that sets out so near arrives at once, wherever its route leads.
    constexpr double kFarEnoughMetres = 20;
    const RoadNetwork& network = world->router.network();
    const auto isRoundabout = [&](Arc arc) { return network.roadOf(arc).isRoundabout; };
    int stops = 0;
    for (Arc approach = 0; approach < network.arcCount(); ++approach) {
        const std::span<const Arc> onward = network.arcsAfter(approach);
        if (isRoundabout(approach) || !network.allows(approach, Mode::Driving) ||
            std::none_of(onward.begin(), onward.end(), isRoundabout)) {
            continue;
        }
        for (const Arc ring : onward) {
            const std::span<const Arc> around = network.arcsAfter(ring);
            if (!isRoundabout(ring) || network.metresOf(approach) < kShortestLegMetres) {
                continue;
            }
            // The stop lies on the stretch of the ring that comes back to the way in, which the car reaches only
            // after going round.
            for (Arc back = 0; back < network.arcCount(); ++back) {
                if (!isRoundabout(back) || network.pointsOf(back).back() != network.pointsOf(ring).front() ||
                    std::find(around.begin(), around.end(), back) != around.end() ||
                    network.metresOf(back) < kShortestLegMetres) {
                    continue;
                }
                const LatLon from = pointAlong(network.pointsOf(approach), 0);
                const LatLon to = pointAlong(network.pointsOf(back), network.metresOf(back) - kPastTheWayInMetres);
                const Itinerary legs = planItinerary(world->router, {.origin = from, .stops = {to}});
                if (legs.empty() || metresBetween(from, to) < kFarEnoughMetres) {
                    continue;
                }
                const Line& last = legs.back().points;
                double seenMetres = 0;
                for (size_t i = 1; i < last.size(); ++i) {
                    seenMetres += metresBetween(last[i - 1], last[i]);
                    if (metresBetween(last[i], last.back()) < kClientReachMetres) {
                        break;
                    }
                }
                EXPECT_GE(seenMetres, kShortestLegMetres)
                    << format("%f,%f to %f,%f", from.lat, from.lon, to.lat, to.lon);
                ++stops;
            }
        }
    }
    if (std::string(GetParam()) == "monaco") {
        EXPECT_GT(stops, 10);
    }
}

TEST_P(RealMap, AddressesGeocodeToTheirPlaceAndBack) {
    int houses = 0;
    for (const Address& mapped : world->map.addresses) {
        if (!toNumber(mapped.number) || mapped.street.empty()) {
            continue;
        }
        ++houses;
        const Address house = world->localities.completed(mapped);
        const std::vector<Geocoded> found = world->geocoder.find(house.oneLine());
        ASSERT_FALSE(found.empty()) << house.oneLine();
        EXPECT_EQ(addressWords(found[0].streetLine()), addressWords(house.streetLine())) << house.oneLine();
        // A number can be mapped twice, and two numbers at one point.
        const Address back = world->geocoder.describe(found[0].point);
        EXPECT_LT(metresBetween(back.point, found[0].point), 1) << house.oneLine();
        EXPECT_NE(back.number, "") << house.oneLine();
        EXPECT_NE(back.city, "");
    }
    EXPECT_GT(houses, 0);
    EXPECT_THAT(world->traffic.incidents, testing::IsEmpty());
}

TEST_P(RealMap, FewStreetsLieInTheSea) {
    size_t flooded = 0;
    for (const Scenery::Area& area : world->map.scenery.areas) {
        flooded += std::count_if(world->map.roads.begin(), world->map.roads.end(), [&](const Road& road) {
            return area.cover == LandCover::Water && area.box.contains(road.points[0]) && area.contains(road.points[0]);
        });
    }
    EXPECT_LT(flooded, world->map.roads.size() / 20);
}

INSTANTIATE_TEST_SUITE_P(, RealMap, testing::Values("baltimore", "columbus", "monaco", "washington-dc"),
                         [](const auto& info) { return split(info.param, "-").front(); });

/// Numbers that these maps lack, on streets where they have a few.
TEST(RealAddresses, AMissingNumberLiesBesideItsNeighboursAndAStreetAloneSaysSo) {
    const char* data = std::getenv("VELM_TEST_DATA");
    if (!data) {
        GTEST_SKIP() << "VELM_TEST_DATA is not set";
    }
    struct Case {
        const char* map;
        const char* asked;
        Match match;
        /// A house that the map has, near which the answer lies.
        const char* neighbour;
    };
    std::map<std::string, std::unique_ptr<World>> worlds;
    for (const Case& test : {
             Case{"washington-dc", "445 G St NW, Washington", Match::Interpolated, "441 G Street Northwest"},
             Case{"baltimore", "2125 E Fairmount Av, Baltimore", Match::Interpolated, "2121 East Fairmount Avenue"},
             Case{"baltimore", "615 N. Wolfe St.", Match::Exact, "615 North Wolfe Street"},
             Case{"baltimore", "99999 Eastern Ave", Match::StreetOnly, nullptr},
             Case{"columbus", "333 West Broad Street, Columbus, Ohio", Match::Exact, "333 W Broad St"},
             Case{"columbus", "99999 W Broad St", Match::StreetOnly, nullptr},
         }) {
        SCOPED_TRACE(test.asked);
        std::unique_ptr<World>& world = worlds[test.map];
        if (!world) {
            world =
                std::make_unique<World>(std::filesystem::path(data) / "maps" / (test.map + std::string(".osm.pbf")));
        }
        const std::vector<Geocoded> found = world->geocoder.find(std::string_view(test.asked));
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found[0].match, test.match);
        EXPECT_EQ(found[0].number.empty(), test.match == Match::StreetOnly);
        if (test.neighbour) {
            EXPECT_LT(metresBetween(found[0].point, world->geocoder.find(test.neighbour).at(0).point), 30);
        }
    }
}

} // namespace
