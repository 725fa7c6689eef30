#include "FlatFixture.h"

#include "KTMap/flat/ManeuverPath.h"
#include "KTNav/geo/GeoMath.h"

namespace Testing {
namespace {

using namespace KTNav;
using KTUI::Color;
using KTUI::Point;

bool isRouteBlue(Color color) {
    return color.blue > 0.85F && color.red < 0.45F;
}

double lengthOf(const std::vector<GeoPoint>& path) {
    double metres = 0;
    for (size_t index = 1; index < path.size(); ++index) {
        metres += path[index - 1].calcDistance(path[index]);
    }
    return metres;
}

class RouteDrawing : public FlatFixture {
protected:
    using FlatFixture::FlatFixture;

    void shoot(const std::string& place, const SampleTown::Trip& trip) {
        const auto calculated = calculate(trip);
        useProvider(kDDS);
        map->setRoute(calculated);
        map->setManeuver(calculated->getManeuver(1));
        fit(*calculated);
        const GeoPoint onTheWay = calculated->getPoint(calculated->getRelativePosition(Route::Position(1), 15));
        EXPECT_TRUE(isRouteBlue(colorAt(onTheWay)));
        ui.screenshot("flat-" + place + "-day");
        const Color corner = ui.pixel({3, 3});

        useStyle(true);
        settle();
        // As light as the day was dark, in the same family of colours.
        const Color night = ui.pixel({3, 3});
        const auto lightness = [](Color color) {
            return (std::max({color.red, color.green, color.blue}) + std::min({color.red, color.green, color.blue})) /
                   2;
        };
        EXPECT_NEAR(lightness(night), 1 - lightness(corner), 0.02);
        ui.screenshot("flat-" + place + "-night");
    }
};

TEST_F(RouteDrawing, TheLineAndTheArrowStayOnTheirRoadWhenTheMapTurns) {
    const auto trip = calculate(SampleTown::kShortTrip);
    const auto turn = SampleTown::kCrossing.as<GeoPoint>();
    map->setRoute(trip);
    map->setManeuver(trip->getManeuver(1));
    for (const float degrees : {0.0F, 250.0F}) {
        turnTo(degrees);
        EXPECT_TRUE(isRouteBlue(colorAt(travel(turn, 90, 200))));
        EXPECT_FALSE(isRouteBlue(colorAt(travel(turn, 270, 100))));
        EXPECT_EQ(colorAt(travel(turn, 90, 35)), Color::white());
        EXPECT_EQ(colorAt(travel(turn, 180, 60)), Color::white());
    }
    map->setRoute(nullptr);
    EXPECT_FALSE(isRouteBlue(colorAt(travel(turn, 90, 200))));
}

TEST_F(RouteDrawing, ASegmentWhoseEndsAreFarAwayIsDrawn) {
    const auto straight = KTCore::makeRef<Route>();
    const GeoPoint west = travel(kTownCentre, 270, 20000);
    for (const GeoPoint& point : {west, travel(kTownCentre, 90, 20000)}) {
        straight->addPoint(point);
    }
    map->setRoute(straight);
    settle();
    // Along the whole width of the map, bar the street names drawn over the line.
    constexpr float kStep = 16;
    int samples = 0;
    int blue = 0;
    for (float x = kStep / 2; x < 2 * kMiddle.x; x += kStep) {
        ++samples;
        blue += isRouteBlue(ui.pixel({x, placeOf(kTownCentre).y})) ? 1 : 0;
    }
    EXPECT_GT(blue, samples * 3 / 4);
}

TEST_F(RouteDrawing, AnArrowReachesFiftyMetresEachWayButNotPastItsNeighbours) {
    const auto zigzag = route({north(400), east(30), north(400), east(400).toStop(), south(400)});
    EXPECT_NEAR(lengthOf(maneuverPath(*zigzag, *zigzag->getManeuver(1), 50)), 50 + 30, 1);
    EXPECT_NEAR(lengthOf(maneuverPath(*zigzag, *zigzag->getManeuver(2), 50)), 30 + 50, 1);
    EXPECT_NEAR(lengthOf(maneuverPath(*zigzag, *zigzag->getManeuver(3), 120)), 240, 1);
    EXPECT_NEAR(lengthOf(maneuverPath(*zigzag, *zigzag->getManeuver(0), 50)), 50, 1);
    EXPECT_THAT(maneuverPath(*zigzag, *zigzag->getManeuver(4), 50), testing::IsEmpty());
    // After a reroute the old maneuver outlasts its route for a moment.
    EXPECT_THAT(maneuverPath(*route({north(100)}), *zigzag->getManeuver(3), 50), testing::IsEmpty());
}

TEST_F(RouteDrawing, AnArrowForAGentleExitReachesOnToWhereTheRoadBends) {
    // A slip road that leaves the freeway straight for 70 m and only then curves away to the right.
    const auto keepRight = [](Maneuver& maneuver) {
        maneuver.setType(Maneuver::Type::KeepRight);
        maneuver.setTurnAngle(28);
    };
    const auto exit = route({toward(169, 300), toward(180, 70).with(keepRight), toward(193, 40).bend(),
                             toward(210, 40).bend(), toward(235, 40).bend(), toward(260, 300).bend()});
    const Maneuver& slight = *exit->getManeuver(1);
    ASSERT_EQ(slight.getType(), Maneuver::Type::KeepRight);
    const std::vector<GeoPoint> path = maneuverPath(*exit, slight, 50);
    ASSERT_GE(path.size(), 3U);
    const auto degrees = [](const GeoPoint& from, const GeoPoint& to) {
        return GeoMath::radiansToDegrees(from.calcAzimuth(to));
    };
    const double turned = degrees(path[path.size() - 2], path.back()) - degrees(path.front(), slight.getPoint());
    EXPECT_GE(turned, 14) << "the arrow points the way the road came";
    EXPECT_LE(lengthOf(path), 50 + 70 + 25 + 1) << "the head ran on past the bend";

    // A turn that shows within its 50 m keeps them, however long the road's first piece after it.
    for (const bool unbroken : {false, true}) {
        Stretch after = toward(80, 300);
        const auto corner = route({north(300), unbroken ? after.unbroken() : after});
        EXPECT_NEAR(lengthOf(maneuverPath(*corner, *corner->getManeuver(1), 50)), 100, 1) << unbroken;
    }
}

TEST_F(RouteDrawing, AllTurnsCanHaveArrowsWithTheCurrentOneInItsOwnColour) {
    const auto tour = route({north(300), east(400), south(400), north(200)}, travel(kTownCentre, 225, 200));
    useStyle(false, {{"DrawAllManeuverArrows", "true"}, {"UnselectedManeuverFillColor", "16711935"}});
    map->setRoute(tour);
    map->setManeuver(tour->getManeuver(2));
    EXPECT_EQ(colorAt(travel(tour->getManeuver(1)->getPoint(), 90, 30)), Color::rgb(0x00FF00));
    EXPECT_EQ(colorAt(travel(tour->getManeuver(2)->getPoint(), 180, 30)), Color::white());
    EXPECT_TRUE(isRouteBlue(colorAt(travel(tour->getFirstPoint(), 0, 20))));
    ui.screenshot("flat-arrows");
}

TEST_F(RouteDrawing, AUTurnArrowRunsBesideTheRoadBothWays) {
    constexpr float kLineWidth = 10;
    // At the largest zoom an arrow has its full size.
    useStyle(
        false,
        {{"ZoomMax", std::to_string(kZoom)}, {"RouteLineWidth", std::to_string(kLineWidth)}, {"ManeuverScale", "1"}});
    const auto back = route({north(400), south(300)}, kTownCentre);
    const Maneuver* uTurn = back->getManeuver(1);
    ASSERT_EQ(uTurn->getType(), Maneuver::Type::UTurn);
    map->setRoute(back);
    map->setManeuver(back->getManeuver(1));
    map->setCenterPoint(uTurn->getPoint());

    const GeoPoint onTheWayBack = travel(uTurn->getPoint(), 180, 25);
    // Each leg keeps 1.7 line widths from the road.
    const Point leg(kLineWidth * 1.7F, 0);
    EXPECT_TRUE(isRouteBlue(colorAt(onTheWayBack)));
    EXPECT_EQ(ui.pixel(placeOf(onTheWayBack) + leg), Color::white());
    EXPECT_EQ(ui.pixel(placeOf(onTheWayBack) - leg), Color::white());
    ui.screenshot("flat-u-turn");
}

TEST_F(RouteDrawing, BesideTrafficTheLineNarrowsWhenTheMapShowsMuch) {
    const auto northward = route({north(3000)}, kTownCentre);
    map->setCenterPoint(travel(kTownCentre, 0, 1500));
    // Pixels of a row across the line that the line changes.
    const auto lineWidth = [&](int zoom, bool traffic) {
        useStyle(false, {{"ShowTraffic", traffic ? "true" : "false"}});
        map->setZoom(zoom);
        const auto row = [&] {
            settle();
            std::vector<Color> pixels;
            for (float x = kMiddle.x - 40; x < kMiddle.x + 40; ++x) {
                pixels.push_back(ui.pixel({x, kMiddle.y}));
            }
            return pixels;
        };
        map->setRoute(nullptr);
        const std::vector<Color> bare = row();
        map->setRoute(northward);
        const std::vector<Color> drawn = row();
        int changed = 0;
        for (size_t index = 0; index < bare.size(); ++index) {
            changed += difference(bare[index], drawn[index]) > 0.05 ? 1 : 0;
        }
        return changed;
    };
    const int thirteen = lineWidth(13, false);
    EXPECT_NEAR(lineWidth(13, true), thirteen / 2.0, 2);
    EXPECT_NEAR(lineWidth(14, true), lineWidth(14, false), 1);
    EXPECT_GT(thirteen, 8);
}

TEST_F(RouteDrawing, TheTownByDayAndNight) {
    shoot("town", SampleTown::kShortTrip);
}

class WashingtonRouteDrawing : public RouteDrawing {
protected:
    WashingtonRouteDrawing() : RouteDrawing(washingtonMap()) {}
};

TEST_F(WashingtonRouteDrawing, RealStreetsByDayAndNight) {
    if (washingtonMap().empty()) {
        GTEST_SKIP() << "VELM_TEST_DATA is not set";
    }
    shoot("washington", {{38.90400, -77.02962}, {38.91000, -77.04300}});
}

} // namespace
} // namespace Testing
