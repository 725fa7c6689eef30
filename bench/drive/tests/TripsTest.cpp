#include "bench/drive/Trips.h"
#include "tests/support/TwoVillages.h"

#include <gtest/gtest.h>

namespace {

constexpr unsigned kSeed = 1;
constexpr double kNoiseMetres = 5;

} // namespace

TEST(RandomTrips, ThroughTheSampleTownAllArriveWithEveryTurnAnnounced) {
    constexpr int kTrips = 12;
    Trips trips(Trips::sampleTown(), kSeed, kNoiseMetres);

    trips.drive(kTrips);

    const Trips::Tally& tally = trips.tally();
    EXPECT_EQ(tally.arrived, kTrips);
    EXPECT_EQ(tally.falseReroutes, 0);
    EXPECT_GT(tally.detours, 0);
    EXPECT_EQ(tally.detoursRecovered, tally.detours);
    EXPECT_EQ(tally.jumps, 0);
    EXPECT_GT(tally.maneuvers, kTrips);
    EXPECT_EQ(tally.unannounced, 0);
}

TEST(RandomTrips, BetweenVillagesThatTheRoadsDoNotJoinDetourOnlyWhereTheCarCanDrive) {
    // Enough for detours that would turn onto the road out of the larger village, which has no way back.
    constexpr int kTrips = 100;
    const Testing::TwoVillages villages;
    Trips trips(villages.file(), kSeed, kNoiseMetres);

    trips.drive(kTrips);

    const Trips::Tally& tally = trips.tally();
    EXPECT_EQ(tally.jumps, 0);
    EXPECT_EQ(tally.arrived + tally.movedArrivals, kTrips);
    EXPECT_GT(tally.detours, 0);
    EXPECT_EQ(tally.detoursRecovered, tally.detours);
}

TEST(RandomTrips, ThatComeBackToAStopReachEveryStopAndArrive) {
    // Streets so few that a trip often ends at one of its stops, or comes back to one on its way.
    constexpr int kTrips = 40;
    constexpr int kStops = 2;
    const Testing::TwoVillages villages;
    Trips trips(villages.file(), kSeed, kNoiseMetres, kStops);

    trips.drive(kTrips);

    const Trips::Tally& tally = trips.tally();
    EXPECT_EQ(tally.stops, kTrips * kStops);
    EXPECT_EQ(tally.stopsReached, tally.stops);
    EXPECT_EQ(tally.arrived + tally.movedArrivals, kTrips);
}
