#include <numbers>

#include <gmock/gmock.h>

#include "KTCore/stream/MemoryStream.h"
#include "KTNav/geo/Distance.h"
#include "KTNav/geo/GeoBounds.h"

namespace {

using namespace KTNav;
using namespace KTNav::GeoMath;
using std::numbers::pi;

TEST(GeoPoint, IsEqualOnTheStoredGrid) {
    EXPECT_EQ(GeoPoint(45.123456, 1), GeoPoint(45.123459, 1));
    EXPECT_EQ(GeoPoint(-0.000009, 1), GeoPoint(0.000009, 1));
    EXPECT_NE(GeoPoint(45.12345, 1), GeoPoint(45.12346, 1));
    EXPECT_FALSE(GeoPoint().isValid());
    EXPECT_TRUE(GeoPoint(0, 5).isValid());
    EXPECT_TRUE(GeoPoint(0, 0).compare({metersToDegrees(10), -metersToDegrees(10)}, 10));
    EXPECT_FALSE(GeoPoint(0, 0).compare({0, 0.0001}, 10));
}

TEST(GeoPoint, IsTruncatedWhenStoredAndThenNeverDrifts) {
    KTCore::MemoryStream stream;
    ASSERT_EQ(GeoPoint(12.3456789, -12.3456789).serializeTo(&stream), 0);
    stream.seekBegin(0);
    GeoPoint point;
    ASSERT_EQ(point.serializeFrom(&stream), 0);
    EXPECT_EQ(point.getLatitude(), 12.34567);
    EXPECT_EQ(point.getLongitude(), -12.34567);

    for (int stored = -18000000; stored <= 18000000; stored += 997) {
        ASSERT_EQ(deg2int(int2deg(stored)), stored);
    }
}

TEST(GeoMath, MeasuresDistancesAndBearings) {
    const struct {
        GeoPoint from;
        GeoPoint to;
        double metres;
        double azimuth;
    } cases[] = {
        {{0, 0}, {1, 0}, 111319.49, 0},
        {{0, 0}, {0, 1}, 111319.49, pi / 2},
        {{0, 0}, {0, -1}, 111319.49, 3 * pi / 2},
        {{10, 179.9}, {10, -179.9}, 21925.66, pi / 2},
        {{60, 10}, {60 + 1e-14, 11}, 55659.75, pi / 2},
        {{37, -122}, {36.99, -122.01}, 1424.67, 3.8155},
    };
    for (const auto& row : cases) {
        EXPECT_NEAR(row.from.calcDistance(row.to), row.metres, 0.05);
        EXPECT_NEAR(row.from.calcAzimuth(row.to), row.azimuth, 1e-4);
    }
    for (const auto formula : {DistanceFormula::SphericalCosines, DistanceFormula::Equirectangular}) {
        EXPECT_NEAR(calcDistance({37, -122}, {36.99, -122.01}, formula), 1424.67, 0.05);
        EXPECT_EQ(calcDistance({37, -122}, {37, -122}, formula), 0);
    }
}

TEST(GeoMath, TurnsTheShortWayRound) {
    EXPECT_NEAR(lerpAngle(degreesToRadians(350), degreesToRadians(10), 0.5), 0, 1e-9);
    EXPECT_EQ(headingToCardinalDirection(337.5f), 0);
    EXPECT_EQ(headingToCardinalDirection(22.4f), 0);
    EXPECT_EQ(headingToCardinalDirection(22.5f), 1);
    EXPECT_EQ(headingToCardinalDirection(337.4f), 7);
}

TEST(GeoBounds, KeepsPointsOnTheEquatorAndThePrimeMeridian) {
    GeoBounds box({0, 10}, {5, 0});
    EXPECT_TRUE(box.contains({0, 0}));
    EXPECT_TRUE(box.contains({5, 10}));
    EXPECT_FALSE(box.contains({5.1, 10}));
    EXPECT_TRUE(box.intersects({{5, 10}, {6, 11}}));

    box.recenter({20, 20});
    EXPECT_EQ(box.getMin(), GeoPoint(17.5, 15));
    EXPECT_EQ(box.center(), GeoPoint(20, 20));
}

TEST(GeoBounds, OfAMapAcrossTheDateLineHoldBothItsSides) {
    GeoBounds map;
    map.setMin({43, 179.98});
    map.setMax({44, -179.98});
    for (const double longitude : {179.98, 179.99, -179.99, -179.98}) {
        EXPECT_TRUE(map.contains({43.5, longitude})) << longitude;
    }
    for (const double longitude : {179.97, 0.0, -179.97}) {
        EXPECT_FALSE(map.contains({43.5, longitude})) << longitude;
    }
    const GeoBounds eastOfTheLine({43.5, -179.995}, {43.6, -179.99});
    EXPECT_TRUE(map.intersects(eastOfTheLine));
    EXPECT_TRUE(eastOfTheLine.intersects(map));
    EXPECT_FALSE(map.intersects({{43.5, 170}, {43.6, 171}}));
    EXPECT_NEAR(std::abs(map.center().getLongitude()), 180, 1e-9);

    map.recenter({10, 0});
    EXPECT_NEAR(map.getMin().getLongitude(), -0.02, 1e-9);
    EXPECT_NEAR(map.getMax().getLongitude(), 0.02, 1e-9);
}

TEST(Distance, ChangesToTheLargeUnitAboveATenthOfIt) {
    const struct {
        double metres;
        UnitSystem system;
        bool large;
        double value;
        UnitType unit;
    } cases[] = {
        {200, UnitSystem::Imperial, true, 0.1243, UnitType::Miles},
        {200, UnitSystem::Imperial, false, 656.168, UnitType::Feet},
        {100, UnitSystem::Metric, true, 100, UnitType::Meters},
        {100.5, UnitSystem::Metric, true, 0.1005, UnitType::Kilometers},
        {200, UnitSystem::Unknown, true, 0, UnitType::Meters},
    };
    for (const auto& row : cases) {
        const Distance distance = Distance::metersToUnitSystem(row.metres, row.system, row.large);
        EXPECT_NEAR(distance.getValue(), row.value, 1e-4);
        EXPECT_EQ(distance.getUnit(), row.unit);
    }
}

} // namespace
