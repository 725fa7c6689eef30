// Times the real server from outside, as a client sees it: bench-services [--map FILE]

#include "server/base/Settings.h"
#include "server/base/Text.h"
#include "server/map/Map.h"
#include "server/tiles/View.h"
#include "tests/support/LocalServices.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>

using namespace Services;
using Testing::LocalServices;

namespace {

constexpr int kRoutes = 300;
constexpr int kTiles = 400;
/// The zooms of driving and of looking at a district.
constexpr int kFirstZoom = 13;
constexpr int kZooms = 5;
constexpr double kMedian = 0.5;
constexpr double k95thPercentile = 0.95;
constexpr double kMillisecondsPerSecond = 1000;
constexpr double kKilobytesPerMegabyte = 1024;
constexpr int kOk = 200;

double millisecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(share * static_cast<double>(values.size() - 1))];
}

double peakMegabytes(pid_t process) {
    std::ifstream status(format("/proc/%d/status", process));
    std::string word;
    while (status >> word && word != "VmHWM:") {
    }
    double kilobytes = 0;
    status >> kilobytes;
    return kilobytes / kKilobytesPerMegabyte;
}

class Bench {
public:
    Bench(const LocalServices& server, const Map& map, const Settings& settings)
        : m_server(server), m_map(map), m_settings(settings) {}

    double timeRoute() {
        const LatLon from = randomRoadPoint();
        const LatLon to = randomRoadPoint();
        const std::string request =
            format("<XLS><RequestHeader clientName='%s' clientPassword='%s'/><Request methodName='DDSXMLRequest'>"
                   "<DDSXMLRequest queryToken='RMAN'><Input><Token keyword='OLL' value='%f,%f,m1000'/>"
                   "<Token keyword='DLL' value='%f,%f,m1000'/></Input></DDSXMLRequest></Request></XLS>",
                   m_settings.value("dds", "clientname").c_str(), m_settings.value("dds", "clientpassword").c_str(),
                   from.lat, from.lon, to.lat, to.lon);
        return millisecondsOf(
            [&] { routesFound += checked(m_server.post("/dds", request)).find("ROUTEID") != std::string::npos; });
    }

    /// Around a point on a road, so that the tile is not an empty one.
    double timeTile(int zoom) {
        const Scale scale{Projection::Ellipsoidal, zoom};
        const Pixel pixel = scale.pixelOf(randomRoadPoint());
        const double middle = scale.worldPixels() / 2;
        const std::string target = format(
            "/grid-tiles?style=road&LLMAX=0,%.12f&N=%.0f&E=%.0f", std::ldexp(kFullCircle, -zoom),
            std::floor((middle - pixel.y) / Scale::kTilePixels), std::floor((pixel.x - middle) / Scale::kTilePixels));
        return millisecondsOf([&] { checked(m_server.get(target)); });
    }

    int routesFound = 0;

private:
    static std::string checked(const Testing::HttpReply& reply) {
        if (reply.status != kOk) {
            throw std::runtime_error("the server answered: " + reply.body);
        }
        return reply.body;
    }

    LatLon randomRoadPoint() {
        const Line& points = m_map.roads[m_random() % m_map.roads.size()].points;
        return points[m_random() % points.size()];
    }

    const LocalServices& m_server;
    const Map& m_map;
    const Settings& m_settings;
    std::mt19937 m_random;
};

void run(const std::filesystem::path& mapFile, const Settings& settings) {
    const Map map = Map::load(mapFile);
    std::optional<LocalServices> server;
    std::printf("load_s %.3f\n", millisecondsOf([&] { server.emplace(mapFile); }) / kMillisecondsPerSecond);

    Bench bench(*server, map, settings);
    std::vector<double> routes(kRoutes);
    std::generate(routes.begin(), routes.end(), [&] { return bench.timeRoute(); });
    std::printf("routes_found %d\nroutes_asked %d\n", bench.routesFound, kRoutes);
    std::printf("route_median_ms %.1f\nroute_p95_ms %.1f\n", percentile(routes, kMedian),
                percentile(routes, k95thPercentile));

    std::vector<double> tiles;
    for (int i = 0; i < kTiles; ++i) {
        tiles.push_back(bench.timeTile(kFirstZoom + i % kZooms));
    }
    std::printf("tile_median_ms %.1f\ntile_p95_ms %.1f\ntile_max_ms %.1f\n", percentile(tiles, kMedian),
                percentile(tiles, k95thPercentile), percentile(tiles, 1));
    std::printf("rss_mb %.0f\n", peakMegabytes(server->processId()));
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (!arguments.empty() && (arguments.size() != 2 || arguments[0] != "--map")) {
        std::fputs("usage: bench-services [--map FILE]\n", stderr);
        return EXIT_FAILURE;
    }
    try {
        const std::filesystem::path files = LocalServices::servedFiles();
        run(arguments.empty() ? files / "town.osm.pbf" : std::filesystem::path(arguments[1]),
            Settings(files / "config.xml"));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench-services: %s\n", error.what());
        return EXIT_FAILURE;
    }
}
