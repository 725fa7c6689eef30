// What one fix costs while guiding, from the location manager through to the prompts, and whether that grows with the
// length of the route.

#include "KTCore/Core.h"
#include "KTCore/config/Config.h"
#include "KTNav/KTNav.h"
#include "KTNav/guidance/GuidanceManager.h"
#include "KTNav/location/LocationManager.h"
#include "KTPlatform/Storage.h"
#include "tests/support/nav/TestReceiver.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace {

using namespace KTNav;

constexpr double kBlockMetres = 1000;
constexpr int kShortRouteBlocks = 10;
constexpr int kLongRouteBlocks = 1000;
/// Each route is driven in turn, so that both meet the same state of the machine.
constexpr int kRounds = 5;
constexpr double kMetresPerSecond = 25;
constexpr double kAccuracyMetres = 5;
constexpr int kFixesForFullSignal = 5;

/// Hands in one fix, and returns the microseconds that it took.
double report(const GeoPoint& point, float heading) {
    Location fix;
    fix.setPoint(point);
    fix.setHeading(heading);
    fix.setSpeed(kMetresPerSecond);
    fix.setAccuracy(kAccuracyMetres, kAccuracyMetres);
    const auto start = std::chrono::steady_clock::now();
    LocationManager::setLocation(Location::Type::Sensor, fix);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

/// A turn after every block.
KTCore::ObjectRef<Route> staircase(int blocks) {
    Testing::Stretches stretches;
    for (int block = 0; block < blocks; ++block) {
        stretches.push_back(block % 2 == 0 ? Testing::north(kBlockMetres) : Testing::east(kBlockMetres));
    }
    return Testing::route(stretches);
}

void drive(Route* route, std::vector<double>& costs) {
    Route::Position position(1);
    for (int fix = 0; fix < kFixesForFullSignal; ++fix) {
        report(route->getPoint(position), route->getHeading(position));
    }
    if (GuidanceManager::startGuidance(route, 0) != 0) {
        throw std::runtime_error("Guidance did not start");
    }
    while (GuidanceManager::isGuidanceActive()) {
        if (!GuidanceManager::getGuidanceInfo()->isOnRoute()) {
            throw std::runtime_error("Guidance lost the route");
        }
        position = route->getRelativePosition(position, kMetresPerSecond);
        costs.push_back(report(route->getPoint(position), route->getHeading(position)));
    }
}

double median(std::vector<double>& values) {
    const auto middle = values.begin() + std::ssize(values) / 2;
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

void measure() {
    const auto shortRoute = staircase(kShortRouteBlocks);
    const auto longRoute = staircase(kLongRouteBlocks);
    std::vector<double> shortCosts;
    std::vector<double> longCosts;
    for (int round = 0; round < kRounds; ++round) {
        drive(longRoute, longCosts);
        while (shortCosts.size() < longCosts.size()) {
            drive(shortRoute, shortCosts);
        }
    }
    std::printf("fix_us %.2f\n", median(shortCosts));
    std::printf("fix_growth %.2f\n", median(longCosts) / median(shortCosts));
}

} // namespace

int main() {
    const auto home = std::filesystem::temp_directory_path() / ("velm-bench-fix-" + std::to_string(getpid()));
    KTPlatform::Storage::setHomeDirectory(home);
    KTCore::initialize();
    const Testing::TestReceiver receiver;
    const auto config = KTCore::makeRef<KTCore::Config>();
    KTNav::initialize(config);
    GuidanceManager::initialize(config);
    LocationManager::enableType(Location::Type::Sensor, true);

    measure();

    GuidanceManager::shutdown();
    KTNav::shutdown();
    KTCore::shutdown();
    std::filesystem::remove_all(home);
}
