#include "bench/drive/Trips.h"

#include <gtest/gtest.h>

TEST(RandomTrips, ThroughTheSampleTownAllArriveWithEveryTurnAnnounced) {
    constexpr int kTrips = 12;
    constexpr unsigned kSeed = 1;
    constexpr double kNoiseMetres = 5;
    Trips trips(Trips::sampleTown(), kSeed, kNoiseMetres);

    trips.drive(kTrips);

    const Trips::Tally& tally = trips.tally();
    EXPECT_EQ(tally.arrived, kTrips);
    EXPECT_EQ(tally.falseReroutes, 0);
    EXPECT_GT(tally.detours, 0);
    EXPECT_EQ(tally.detoursRecovered, tally.detours);
    EXPECT_GT(tally.maneuvers, kTrips);
    EXPECT_EQ(tally.unannounced, 0);
}
