#include "KTPlatform/Allocator.h"
#include "bench/app/AppBenchmark.h"
#include "bench/app/EmptyWindow.h"
#include "tests/support/Isolation.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>

namespace {

struct Measurement {
    std::string_view name;
    AppBenchmark::Figures (AppBenchmark::*take)();
};

constexpr Measurement kMeasurements[] = {
    {"soak", &AppBenchmark::measureSoak},         {"launch", &AppBenchmark::measureLaunch},
    {"idle", &AppBenchmark::measureIdle},         {"guiding", &AppBenchmark::measureGuiding},
    {"standing", &AppBenchmark::measureStanding},
};

} // namespace

int main(int argc, char** argv) {
    KTPlatform::Allocator::giveLargeBlocksPagesOfTheirOwn();
    const std::string_view wanted = argc > 1 ? argv[1] : "";
    if (wanted == AppBenchmark::kEmptyWindowOption) {
        return showEmptyWindow(argc, argv);
    }
    const auto isWanted = [&](const Measurement& measurement) { return wanted.empty() || wanted == measurement.name; };
    const bool hasMap = argc == 4 && std::string_view(argv[2]) == "--map";
    const bool takesMap = wanted == "launch" || wanted == "idle";
    if ((argc > 2 && !(hasMap && takesMap)) ||
        std::none_of(std::begin(kMeasurements), std::end(kMeasurements), isWanted)) {
        std::fputs("usage: scripts/bench app [soak | launch [--map FILE] | idle [--map FILE] | guiding | standing]\n",
                   stderr);
        return EXIT_FAILURE;
    }
    const std::filesystem::path map = hasMap ? argv[3] : "";
    Testing::isolateProcess();
    GTEST_FLAG_SET(throw_on_failure, true);
    // The application logs to standard output, which is for the figures.
    const int figures = dup(STDOUT_FILENO);
    if (!std::freopen("/dev/null", "w", stdout)) {
        return EXIT_FAILURE;
    }
    try {
        for (const Measurement& measurement : kMeasurements) {
            if (isWanted(measurement)) {
                for (const auto& [key, value] : (AppBenchmark(map).*measurement.take)()) {
                    if (!std::isfinite(value) || dprintf(figures, "%s %.1f\n", key, value) < 0) {
                        throw std::runtime_error(std::string("cannot give the figure ") + key);
                    }
                }
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench-app: %s\n", error.what());
        return EXIT_FAILURE;
    }
}
