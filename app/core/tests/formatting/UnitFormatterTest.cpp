#include <gmock/gmock.h>

#include "KTNav/KTNav.h"
#include "app/core/UnitFormatter.h"
#include "tests/support/nav/NavFixture.h"

namespace {

using enum KTNav::GeoMath::UnitSystem;

class Quantities : public Testing::NavFixture {};

TEST_F(Quantities, DistancesAreRoundedForAGlance) {
    const std::tuple<double, KTNav::GeoMath::UnitSystem, const char*> cases[] = {
        {0.5, Metric, "0 m"},      {3, Metric, "5 m"},        {95, Metric, "100 m"},          {109, Metric, "100 m"},
        {110, Metric, "0.1 km"},   {1234, Metric, "1.2 km"},  {1250, Metric, "1.3 km"},       {2, Imperial, "10 ft"},
        {160, Imperial, "500 ft"}, {165, Imperial, "0.1 mi"}, {1609.344, Imperial, "1.0 mi"}, {100, Unknown, "---"},
    };
    for (const auto& [metres, system, text] : cases) {
        EXPECT_EQ(UnitFormatter::formatDistance(metres, system), text);
    }
    std::string unit;
    EXPECT_EQ(UnitFormatter::formatDistance(5000, &unit, true), "3.1");
    EXPECT_EQ(unit, "miles");
}

TEST_F(Quantities, SpeedsAndHeightsAreRoundedDownInTheUsersUnits) {
    EXPECT_EQ(UnitFormatter::formatSpeed(13.4), "29 mph");
    EXPECT_EQ(UnitFormatter::formatAccuracy(12.9), "42 ft");
    KTNav::setUnitSystem(Metric);
    EXPECT_EQ(UnitFormatter::formatSpeed(13.4), "48 km/h");
    EXPECT_EQ(UnitFormatter::formatAltitude(12.9), "12 m");
}

TEST_F(Quantities, DirectionsAndCoordinatesAreNamed) {
    EXPECT_EQ(UnitFormatter::formatCardinalDirection(1, false), "NE");
    EXPECT_EQ(UnitFormatter::formatCardinalDirection(7, true), "Northwest");
    EXPECT_EQ(UnitFormatter::formatCardinalDirection(8, true), "---");
    EXPECT_EQ(UnitFormatter::formatCardinalDirection(-1, false), "---");
    EXPECT_EQ(UnitFormatter::formatLatitude(-33.5, 3), "33.500° S");
    EXPECT_EQ(UnitFormatter::formatLongitude(0, 1), "0.0° E");
}

} // namespace
