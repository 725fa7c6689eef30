// What a frame of the three-dimensional map costs on a drive through the sample town, with its route, arrow and labels,
// painted into the window: in wall time, and in processor time of all threads, the software renderer's included; and
// how that compares with drawing only its ground and reading it back. Once with the map the size that the tablet's
// guidance screen gives it, once filling a 1024 x 768 window. Given a folder, it saves some of the pictures there.

#include "KTCore/Core.h"
#include "KTCore/config/Config.h"
#include "KTCore/file/ArchiveManager.h"
#include "KTCore/math/Math.h"
#include "KTCore/stream/MemoryStream.h"
#include "KTCore/task/TaskQueue.h"
#include "KTMap/UIMapView.h"
#include "KTMap/perspective/UIMapView3D.h"
#include "KTMap/style/StyleDictionaries.h"
#include "KTNav/KTNav.h"
#include "KTNav/guidance/RouteCalculator.h"
#include "KTNav/tiles/TiledMapManager.h"
#include "KTNetwork/NetworkManager.h"
#include "KTPlatform/Allocator.h"
#include "KTPlatform/Reachability.h"
#include "KTPlatform/RunLoop.h"
#include "KTPlatform/Storage.h"
#include "KTUI/KTUI.h"
#include "tests/support/LocalServices.h"
#include "tests/support/SampleTown.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace KTNav;
using KTCore::Math::Float::deg2rad;
using KTCore::Math::Float::rad2deg;

constexpr double kMetresPerFrame = 2;
constexpr double kMedian = 0.5;
constexpr double kNearlyAll = 0.99;

/// The guidance screen's map on a tablet, beside its panel.
const KTUI::Size kGuidanceMapSize{512, 700};
const KTUI::Size kWholeWindowSize{1024, 768};

template <class Work>
double millisecondsOf(const Work& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double processorMilliseconds() {
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) * 1e3 + static_cast<double>(used.tv_nsec) / 1e6;
}

double quantile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(share * static_cast<double>(values.size() - 1))];
}

KTCore::ObjectRef<Route> routeAcrossTown() {
    RouteCalculator calculator;
    calculator.setContext(Context::Type::DDS);
    calculator.setOrigin(Testing::SampleTown::kGasStation.point.as<GeoPoint>());
    calculator.addWaypoint(Testing::SampleTown::kRoadWorks.as<GeoPoint>());
    Route* route = nullptr;
    if (calculator.calculateRoute(&route) != 0) {
        throw std::runtime_error("No route");
    }
    return KTCore::adoptRef(route);
}

void awaitTiles() {
    KTPlatform::RunLoop::runPending();
    while (getTaskQueue()->find(KTCore::TaskFilter(), nullptr)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        KTPlatform::RunLoop::runPending();
    }
}

void drawGround(const UIMapView3D& view, float heading) {
    view.renderer()->beginFrame(rad2deg(heading), view.style().clearFillColor);
    view.renderer()->drawTiles(nullptr);
    view.renderer()->endFrame();
    // The map's frame is read back as it is painted; the ground's is read back here.
    view.surface()->picture();
}

/// Paints what changed once, as the window on the screen does: a view that changed reports where it was and where it
/// is, which are mostly the same place.
void paintDamage(KTUI::Window& window, KTUI::Canvas& screen) {
    const std::vector<KTUI::Rect> damage = window.takeDamage();
    if (damage.empty()) {
        return;
    }
    KTUI::Rect area = damage.front();
    for (const KTUI::Rect& rect : damage) {
        area = area.united(rect);
    }
    window.paint(screen, area);
}

std::shared_ptr<UIMapView> addMap(KTUI::Window& window, KTUI::Size mapSize) {
    const auto map = window.add<UIMapView>(KTUI::Rect({}, mapSize));
    map->setConfig(StyleDictionaries::newDayConfigWithExternal(false));
    map->setStyle(MapStyle::Perspective, Context::Type::DDS, true);
    if (!map->is3D()) {
        throw std::runtime_error("No OpenGL driver");
    }
    return map;
}

const UIMapView3D& viewOf(const UIMapView& map) {
    return dynamic_cast<const UIMapView3D&>(*map.subviews().back());
}

/// Every this many frames, the picture is saved when asked.
constexpr size_t kFramesBetweenSavedPictures = 50;

/// Prints its figures with that prefix. With a folder, it saves some of the pictures there, to be compared with those
/// of another build.
void measure(KTUI::Size mapSize, const char* prefix, const std::filesystem::path& pictures) {
    const KTUI::Size size = kWholeWindowSize;
    const auto window = std::make_shared<KTUI::Window>(size);
    KTUI::Canvas screen(size);
    const auto map = addMap(*window, mapSize);
    // A map of its own, because a frame without labels makes a renderer let go of its street tiles.
    const auto groundWindow = std::make_shared<KTUI::Window>(size);
    const auto ground = addMap(*groundWindow, mapSize);
    const auto route = routeAcrossTown();
    map->setRoute(route);

    std::vector<double> frames;
    std::vector<double> frameProcessorTimes;
    std::vector<double> grounds;
    std::vector<double> compositions;
    double labelCount = 0;
    for (Route::Position at(1); route->distanceFromPositionToDestination(at) > kMetresPerFrame;
         at = route->getRelativePosition(at, kMetresPerFrame)) {
        const float heading = deg2rad(route->getHeading(at));
        map->setManeuver(route->getSegmentManeuver(at.segment));
        map->setCenterPoint(route->getPoint(at));
        map->setHeading(heading, false);
        map->setIndicatorPoint(route->getPoint(at));
        map->setIndicatorRotation(heading);
        ground->setCenterPoint(route->getPoint(at));
        awaitTiles();

        double composing = 0;
        const double usedBefore = processorMilliseconds();
        frames.push_back(millisecondsOf([&] {
            map->animationTic();
            composing = millisecondsOf([&] { paintDamage(*window, screen); });
        }));
        frameProcessorTimes.push_back(processorMilliseconds() - usedBefore);
        if (!pictures.empty() && frames.size() % kFramesBetweenSavedPictures == 1) {
            screen.image().savePng(pictures / (std::string(prefix) + std::to_string(frames.size()) + ".png"));
        }
        compositions.push_back(composing);
        grounds.push_back(millisecondsOf([&] { drawGround(viewOf(*ground), heading); }));
        const auto& labels = viewOf(*map).renderer()->labels().all();
        labelCount += std::count_if(labels.begin(), labels.end(), [](const Label& label) { return label.wasDrawn; });
    }
    std::printf("%sframes %zu\n", prefix, frames.size());
    std::printf("%slabels_per_frame %.1f\n", prefix, labelCount / static_cast<double>(frames.size()));
    std::printf("%sframe_ms %.2f\n", prefix, quantile(frames, kMedian));
    std::printf("%sframe_p99_ms %.2f\n", prefix, quantile(frames, kNearlyAll));
    std::printf("%sframe_cpu_ms %.2f\n", prefix, quantile(frameProcessorTimes, kMedian));
    std::printf("%scompose_ms %.2f\n", prefix, quantile(compositions, kMedian));
    std::printf("%sground_ms %.2f\n", prefix, quantile(grounds, kMedian));
    std::printf("%sframe_ratio %.2f\n", prefix, quantile(frames, kMedian) / quantile(grounds, kMedian));
}

} // namespace

int main(int argc, char** argv) {
    KTPlatform::Allocator::giveLargeBlocksPagesOfTheirOwn();
    const std::filesystem::path pictures = argc > 1 ? argv[1] : "";
    const auto home = std::filesystem::temp_directory_path() / ("velm-bench-frame-" + std::to_string(getpid()));
    const Testing::LocalServices services;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    KTPlatform::Storage::setHomeDirectory(home);
    KTCore::initialize();
    KTCore::ArchiveManager::loadDirectory(KTCore::File::Root::Bundle, "");
    KTPlatform::Reachability::setServicesAreLocal(true);
    KTNetwork::NetworkManager::initialize();
    const std::string configText = services.configText();
    KTCore::MemoryStream configStream(configText);
    const auto config = KTCore::adoptRef(KTCore::Config::create(&configStream));
    KTNav::initialize(config);
    TiledMapManager::initialize(config);

    measure(kGuidanceMapSize, "guidance_", pictures);
    measure(kWholeWindowSize, "", pictures);

    KTPlatform::RunLoop::runPending();
    TiledMapManager::shutdown();
    KTNav::shutdown();
    KTNetwork::NetworkManager::shutdown();
    KTCore::shutdown();
    std::filesystem::remove_all(home);
}
