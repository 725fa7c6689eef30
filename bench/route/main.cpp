// What working out a long route costs the client once its points and maneuvers are read: the segment table, the
// legs, and the maneuvers that follow closely, with needless continues handed to the turns after them.

#include "KTNav/route/RouteOptimizer.h"
#include "tests/support/nav/RouteBuilder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace Testing;

/// The closeness that guidance uses by default.
constexpr KTNav::RouteOptimizer::CompoundRules kRules{240, 2413, true};
constexpr int kRuns = 5;

/// A zigzag across town: every turn is announced by a continue where the street changes its name shortly before.
/// Each continue is followed closely by a turn, so every one of them is handed to the turn after it.
Stretches zigzag(int maneuvers) {
    Stretches stretches;
    for (int index = 0; index < maneuvers; ++index) {
        stretches.push_back(index / 2 % 2 == 0 ? north(100) : east(100));
        stretches.back().on("Street " + std::to_string(index));
    }
    return stretches;
}

/// As many turns over the same distance, with nothing to hand over: what the route itself costs.
Stretches straight(int maneuvers) {
    Stretches stretches;
    for (int index = 0; index < maneuvers; ++index) {
        stretches.push_back(index % 2 == 0 ? north(100) : east(100));
        stretches.back().on("Street " + std::to_string(index));
    }
    return stretches;
}

double medianMs(const Stretches& stretches, int* kept) {
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        auto trip = providerRoute(stretches);
        trip->addWaypoint(KTNav::Address(endOf(stretches)));
        const auto start = std::chrono::steady_clock::now();
        if (KTNav::RouteOptimizer(*trip).optimize(&kRules) != 0) {
            std::fputs("bench-route: the route was refused\n", stderr);
            std::exit(EXIT_FAILURE);
        }
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        *kept = trip->getManeuverCount();
    }
    std::sort(times.begin(), times.end());
    return times[kRuns / 2];
}

} // namespace

int main(int argc, char** argv) {
    int maneuvers = 20000;
    if (argc == 3 && std::string(argv[1]) == "--maneuvers" && std::atoi(argv[2]) > 1) {
        maneuvers = std::atoi(argv[2]);
    } else if (argc != 1) {
        std::fputs("usage: scripts/bench route [--maneuvers N]\n", stderr);
        return EXIT_FAILURE;
    }
    int kept = 0;
    const double turnsMs = medianMs(straight(maneuvers), &kept);
    std::printf("maneuvers %d\noptimize_turns_ms %.1f\n", maneuvers, turnsMs);
    const double continuesMs = medianMs(zigzag(maneuvers), &kept);
    std::printf("optimize_continues_ms %.1f\nkept_maneuvers %d\n", continuesMs, kept);
}
