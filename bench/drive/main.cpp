#include "bench/drive/Trips.h"

#include <cstdio>
#include <map>

int main(int argc, char** argv) {
    std::map<std::string, std::string> options{
        {"--map", Trips::sampleTown()},
        {"--trips", "200"},
        {"--seed", "1"},
        {"--noise", "5"},
        {"--trace", "0"},
        {"--stops", "0"},
        {"--speed", "yes"},
        {"--crawl", "0"},
        {"--gaps", "0"},
    };
    const auto usage = [] {
        std::fputs("usage: scripts/bench drive [--map FILE] [--trips N] [--seed S] [--noise METRES] [--trace TRIP] "
                   "[--stops N] [--speed yes|no] [--crawl METRES_PER_SECOND] "
                   "[--gaps SECONDS]\n",
                   stderr);
        return EXIT_FAILURE;
    };
    for (int index = 1; index < argc; index += 2) {
        if (!options.contains(argv[index]) || index + 1 == argc) {
            return usage();
        }
        options[argv[index]] = argv[index + 1];
    }
    const bool measuresSpeed = options["--speed"] == "yes";
    if (!measuresSpeed && options["--speed"] != "no") {
        return usage();
    }
    try {
        KTCore::Console::setFilter("KTAudio::Speech", false);
        Trips trips(options["--map"], std::stoul(options["--seed"]), std::stod(options["--noise"]),
                    std::stoi(options["--stops"]));
        trips.trace(std::stoi(options["--trace"]));
        trips.measureSpeed(measuresSpeed);
        trips.crawl(std::stod(options["--crawl"]));
        trips.dropFixes(std::stoi(options["--gaps"]));
        trips.drive(std::stoi(options["--trips"]));
        const Trips::Tally& tally = trips.tally();
        std::printf("trips %d\narrived %d\nmoved_arrivals %d\nfalse_reroutes %d\ndetours %d\ndetours_recovered %d\n"
                    "jumps %d\nmaneuvers %d\nunannounced %d\n"
                    "repeated_prompts %d\nearly_prompts %d\noff_route_blinks %d\n",
                    tally.trips, tally.arrived, tally.movedArrivals, tally.falseReroutes, tally.detours,
                    tally.detoursRecovered, tally.jumps, tally.maneuvers, tally.unannounced, tally.repeatedPrompts,
                    tally.earlyPrompts, tally.offRouteBlinks);
        if (tally.stops > 0) {
            std::printf("stops %d\nstops_reached %d\n", tally.stops, tally.stopsReached);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench-drive: %s\n", error.what());
        return EXIT_FAILURE;
    }
}
