#include "bench/drive/Trips.h"

#include <cstdio>
#include <map>

int main(int argc, char** argv) {
    constexpr int kTripsPerDetour = 4;
    std::map<std::string, std::string> options{
        {"--map", Testing::LocalServices::servedFiles() / "town.osm.pbf"},
        {"--trips", "200"},
        {"--seed", "1"},
        {"--noise", "5"},
    };
    for (int index = 1; index < argc; index += 2) {
        if (!options.contains(argv[index]) || index + 1 == argc) {
            std::fputs("usage: scripts/bench drive [--map FILE] [--trips N] [--seed S] [--noise METRES]\n", stderr);
            return EXIT_FAILURE;
        }
        options[argv[index]] = argv[index + 1];
    }
    try {
        KTCore::Console::setFilter("KTAudio::Speech", false);
        Trips trips(options["--map"], std::stoul(options["--seed"]), std::stod(options["--noise"]));
        const Testing::LogCapture silence;
        for (int trip = 1; trip <= std::stoi(options["--trips"]); ++trip) {
            trips.driveOne(trip % kTripsPerDetour == 0);
        }
        const Trips::Tally& tally = trips.tally();
        std::printf("trips %d\narrived %d\nfalse_reroutes %d\ndetours %d\ndetours_recovered %d\nmaneuvers %d\n"
                    "unannounced %d\n",
                    tally.trips, tally.arrived, tally.falseReroutes, tally.detours, tally.detoursRecovered,
                    tally.maneuvers, tally.unannounced);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench-drive: %s\n", error.what());
        return EXIT_FAILURE;
    }
}
