// Times the real server from outside, as a client sees it:
// bench-services [--map FILE | --grid JUNCTIONS [--city]] [--routes N]
// Routes are timed once the server has prepared them (routes_ready_s after the start, routes_timed_when says whether
// it could); the second start once the first has written what it prepared (kept_s after the first start).

#include "bench/services/GridCity.h"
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
#include <thread>

using namespace Services;
using Testing::LocalServices;

namespace {

constexpr int kUsualRoutes = 300;
constexpr int kKilometreRoutes = 50;
constexpr int kTiles = 400;
constexpr int kSearches = 100;
constexpr int kConcurrentRoutes = 16;
/// The zooms of driving and of looking at a district.
constexpr int kFirstZoom = 13;
constexpr int kZooms = 5;
constexpr double kMedian = 0.5;
constexpr double k95thPercentile = 0.95;
constexpr double kMillisecondsPerSecond = 1000;
constexpr double kKilobytesPerMegabyte = 1024;
constexpr int kOk = 200;
constexpr double kKilometre = 1000;
constexpr double kKilometreLeeway = 200;
constexpr int kTriesForAKilometre = 100000;
constexpr std::array kKeywords = {"coffee", "pizza", "gas", "school", "bank"};
/// Writing this to a process's clear_refs starts its peak memory afresh.
constexpr const char* kResetPeak = "5";
constexpr std::chrono::milliseconds kRoutesPolled(5);

double millisecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double percentile(std::vector<double> values, double share) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(share * static_cast<double>(values.size() - 1))];
}

/// "VmHWM:" is the peak, "VmRSS:" what is resident now.
double megabytes(pid_t process, const std::string& key) {
    std::ifstream status(format("/proc/%d/status", process));
    std::string word;
    while (status >> word && word != key) {
    }
    double kilobytes = 0;
    status >> kilobytes;
    return kilobytes / kKilobytesPerMegabyte;
}

void resetPeak(pid_t process) {
    std::ofstream(format("/proc/%d/clear_refs", process)) << kResetPeak;
}

/// Where the points of routes, tiles and searches come from.
class Places {
public:
    virtual ~Places() = default;
    /// A point on a road.
    virtual LatLon randomPoint() = 0;
    /// Two points on roads about a kilometre apart.
    virtual std::pair<LatLon, LatLon> randomKilometre() = 0;
};

class MapPlaces : public Places {
public:
    explicit MapPlaces(const std::filesystem::path& file) : m_map(Map::load(file)) {}

    LatLon randomPoint() override {
        const Line& points = m_map.roads[m_random() % m_map.roads.size()].points;
        return points[m_random() % points.size()];
    }

    std::pair<LatLon, LatLon> randomKilometre() override {
        const LatLon from = randomPoint();
        for (int i = 0; i < kTriesForAKilometre; ++i) {
            const LatLon to = randomPoint();
            if (std::abs(metresBetween(from, to) - kKilometre) < kKilometreLeeway) {
                return {from, to};
            }
        }
        return {from, from};
    }

private:
    Map m_map;
    std::mt19937 m_random;
};

class GridPlaces : public Places {
public:
    explicit GridPlaces(const Bench::GridCity& grid) : m_grid(grid) {}
    LatLon randomPoint() override { return m_grid.randomJunction(m_random); }
    std::pair<LatLon, LatLon> randomKilometre() override { return m_grid.randomKilometre(m_random); }

private:
    const Bench::GridCity& m_grid;
    std::mt19937 m_random;
};

class Timer {
public:
    Timer(const LocalServices& server, Places& places, const Settings& settings)
        : m_server(server), m_places(places), m_settings(settings) {}

    /// False when there is no route.
    bool route(LatLon from, LatLon to) const {
        const std::string request =
            format("<XLS><RequestHeader clientName='%s' clientPassword='%s'/><Request methodName='DDSXMLRequest'>"
                   "<DDSXMLRequest queryToken='RMAN'><Input><Token keyword='OLL' value='%f,%f,m1000'/>"
                   "<Token keyword='DLL' value='%f,%f,m1000'/></Input></DDSXMLRequest></Request></XLS>",
                   m_settings.value("dds", "clientname").c_str(), m_settings.value("dds", "clientpassword").c_str(),
                   from.lat, from.lon, to.lat, to.lon);
        return checked(m_server.post("/dds", request)).find("ROUTEID") != std::string::npos;
    }

    double timeRoute() {
        const LatLon from = m_places.randomPoint();
        const LatLon to = m_places.randomPoint();
        return millisecondsOf([&] { routesFound += route(from, to); });
    }

    double timeKilometre() {
        const std::pair<LatLon, LatLon> ends = m_places.randomKilometre();
        return millisecondsOf([&] { route(ends.first, ends.second); });
    }

    /// Around a point on a road, so that the tile is not an empty one.
    double timeTile(int zoom) {
        const Scale scale{Projection::Ellipsoidal, zoom};
        const Pixel pixel = scale.pixelOf(m_places.randomPoint());
        const double middle = scale.worldPixels() / 2;
        const std::string target = format(
            "/grid-tiles?style=road&LLMAX=0,%.12f&N=%.0f&E=%.0f", std::ldexp(kFullCircle, -zoom),
            std::floor((middle - pixel.y) / Scale::kTilePixels), std::floor((pixel.x - middle) / Scale::kTilePixels));
        return millisecondsOf([&] { checked(m_server.get(target)); });
    }

    double timeSearch(const char* keyword) {
        const LatLon centre = m_places.randomPoint();
        const std::string request =
            format("<s:Envelope xmlns:s='http://schemas.xmlsoap.org/soap/envelope/'><s:Body><Search><request>"
                   "<ApplicationId>%s</ApplicationId><SearchOptions><Count>10</Count><StartingIndex>0</StartingIndex></"
                   "SearchOptions>"
                   "<StructuredQuery><Keyword>%s</Keyword><Location>%f,%f</Location></StructuredQuery>"
                   "</request></Search></s:Body></s:Envelope>",
                   m_settings.value("Bing", "accountkey").c_str(), keyword, centre.lat, centre.lon);
        return millisecondsOf([&] {
            checked(m_server.post("/bing/search", request, {{"SOAPAction", "urn:velm/Search"}}));
        });
    }

    /// Random routes, all asked at once.
    void routeAtOnce(int count) {
        std::vector<std::pair<LatLon, LatLon>> ends(count);
        for (auto& pair : ends) {
            pair = {m_places.randomPoint(), m_places.randomPoint()};
        }
        std::vector<std::thread> threads;
        for (const auto& pair : ends) {
            threads.emplace_back([this, pair] { route(pair.first, pair.second); });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
    }

    int routesFound = 0;

private:
    static std::string checked(const Testing::HttpReply& reply) {
        if (reply.status != kOk) {
            throw std::runtime_error("the server answered: " + reply.body);
        }
        return reply.body;
    }

    const LocalServices& m_server;
    Places& m_places;
    const Settings& m_settings;
};

/// The server answers at once but prepares its routes on: until it is done, routes are found by searching the whole
/// map. Waits for that and says how it ended; the time is from the start of `started`.
std::string awaitRoutes(const LocalServices& server, std::chrono::steady_clock::time_point started, const char* key) {
    std::string state;
    while ((state = server.get("/testing/routes").body) == "preparing") {
        std::this_thread::sleep_for(kRoutesPolled);
    }
    std::printf("%s %.3f\n", key, std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    return state;
}

/// What the first start prepared is written after its routes are ready, which takes seconds on a large map; a second
/// start is measured as it is once that is done. The time is from the start of `started`.
void awaitKept(const LocalServices& server, std::chrono::steady_clock::time_point started) {
    std::string state;
    while ((state = server.get("/testing/kept").body) == "keeping") {
        std::this_thread::sleep_for(kRoutesPolled);
    }
    std::printf("kept_s %.3f\nkept_when %s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), state.c_str());
}

void run(const std::filesystem::path& mapFile, Places& places, const Settings& settings, int routeCount) {
    std::optional<LocalServices> server;
    const auto started = std::chrono::steady_clock::now();
    std::printf("load_s %.3f\n", millisecondsOf([&] { server.emplace(mapFile); }) / kMillisecondsPerSecond);
    // Routes are timed as they are once the server has prepared them.
    const std::string routesState = awaitRoutes(*server, started, "routes_ready_s");
    std::printf("routes_timed_when %s\n", routesState.c_str());
    std::fflush(stdout);

    Timer bench(*server, places, settings);
    std::vector<double> routes(routeCount);
    std::generate(routes.begin(), routes.end(), [&] { return bench.timeRoute(); });
    std::printf("routes_found %d\nroutes_asked %d\n", bench.routesFound, routeCount);
    std::printf("route_p50_ms %.1f\nroute_p95_ms %.1f\n", percentile(routes, kMedian),
                percentile(routes, k95thPercentile));
    std::vector<double> kilometres(kKilometreRoutes);
    std::generate(kilometres.begin(), kilometres.end(), [&] { return bench.timeKilometre(); });
    std::printf("route_1km_ms %.1f\n", percentile(kilometres, kMedian));
    std::fflush(stdout);

    std::vector<double> tiles;
    for (int i = 0; i < kTiles; ++i) {
        tiles.push_back(bench.timeTile(kFirstZoom + i % kZooms));
    }
    std::printf("tile_median_ms %.1f\ntile_p95_ms %.1f\ntile_max_ms %.1f\n", percentile(tiles, kMedian),
                percentile(tiles, k95thPercentile), percentile(tiles, 1));
    std::vector<double> searches;
    for (int i = 0; i < kSearches; ++i) {
        searches.push_back(bench.timeSearch(kKeywords[i % kKeywords.size()]));
    }
    std::printf("search_p95_ms %.1f\n", percentile(searches, k95thPercentile));

    const pid_t process = server->processId();
    std::printf("peak_mb %.0f\nrss_mb %.0f\n", megabytes(process, "VmHWM:"), megabytes(process, "VmRSS:"));
    resetPeak(process);
    bench.routeAtOnce(kConcurrentRoutes);
    std::printf("concurrent_peak_mb %.0f\n", megabytes(process, "VmHWM:"));
    std::fflush(stdout);

    if (routesState == "prepared") {
        awaitKept(*server, started);
    }
    server->stop();
    const auto restarted = std::chrono::steady_clock::now();
    std::printf("reload_s %.3f\n", millisecondsOf([&] { server->start(); }) / kMillisecondsPerSecond);
    awaitRoutes(*server, restarted, "reload_routes_ready_s");
    std::printf("reload_peak_mb %.0f\nreload_rss_mb %.0f\n", megabytes(server->processId(), "VmHWM:"),
                megabytes(server->processId(), "VmRSS:"));
}

struct Options {
    std::filesystem::path map;
    uint64_t gridJunctions = 0;
    bool isCity = false;
    int routes = kUsualRoutes;
};

std::optional<Options> optionsFrom(const std::vector<std::string>& arguments) {
    Options options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const bool hasValue = i + 1 < arguments.size();
        if (arguments[i] == "--map" && hasValue) {
            options.map = arguments[++i];
        } else if (arguments[i] == "--grid" && hasValue && leadingInteger(arguments[i + 1]).value_or(0) > 0) {
            options.gridJunctions = *leadingInteger(arguments[++i]);
        } else if (arguments[i] == "--routes" && hasValue && leadingInteger(arguments[i + 1]).value_or(0) > 0) {
            options.routes = static_cast<int>(*leadingInteger(arguments[++i]));
        } else if (arguments[i] == "--city") {
            options.isCity = true;
        } else {
            return std::nullopt;
        }
    }
    const bool isOneMap = options.map.empty() || options.gridJunctions == 0;
    return isOneMap && (options.gridJunctions > 0 || !options.isCity) ? std::optional(options) : std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = optionsFrom({argv + 1, argv + argc});
    if (!options) {
        std::fputs("usage: bench-services [--map FILE | --grid JUNCTIONS [--city]] [--routes N]\n", stderr);
        return EXIT_FAILURE;
    }
    try {
        const std::filesystem::path files = LocalServices::servedFiles();
        const Settings settings(files / "config.xml");
        if (options->gridJunctions > 0) {
            const Bench::GridCity grid(options->gridJunctions, options->isCity);
            std::filesystem::path file;
            const double writing =
                millisecondsOf([&] { file = grid.write(std::filesystem::temp_directory_path() / "velm-bench-grids"); });
            std::printf("grid %ux%u\nwrite_s %.3f\n", grid.rows(), grid.columns(), writing / kMillisecondsPerSecond);
            GridPlaces places(grid);
            run(file, places, settings, options->routes);
        } else {
            const std::filesystem::path file = options->map.empty() ? files / "town.osm.pbf" : options->map;
            MapPlaces places(file);
            run(file, places, settings, options->routes);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench-services: %s\n", error.what());
        return EXIT_FAILURE;
    }
}
