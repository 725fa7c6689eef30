#include "server/http/FaultInjector.h"
#include "server/http/HttpServer.h"
#include "server/protocols/Protocols.h"
#include "server/tiles/TileRenderer.h"

#include <malloc.h>

#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

using namespace Services;

namespace {

constexpr int kUsualPort = 8740;
constexpr int kHighestPort = 65535;
constexpr int kUsageError = 2;
/// Blocks as large as this come from the system and go back to it when freed. The allocator would otherwise raise
/// its bound to the largest block freed so far, and the blocks of up to tens of megabytes that preparing a large map
/// frees would then stay in its heaps, a hundred megabytes and more.
constexpr int kLeastMappedBytes = 1 << 20;
/// Heaps shared by all threads: each of the dozens that answer, paint or prepare would otherwise keep a heap of its
/// own, and with it what it freed, a hundred megabytes on a large map. The searches of routes take their large blocks
/// from the system, so that sixteen at once on two heaps cost no more time than on a heap each.
constexpr int kMostHeaps = 2;
constexpr std::string_view kRoutesPreparedPath = "/testing/routes";
constexpr std::string_view kKeptPath = "/testing/kept";
constexpr size_t kMegabyte = 1 << 20;
constexpr const char* kUsage = R"(Usage: velm-services [--map FILE.osm.pbf|FILE.osm] [--port N] [--data DIR]
                     [--body-budget MB] [--testing]

Answers, on this machine, every service that Quorvel GPS Velm uses.

  --map FILE   the OpenStreetMap extract to serve (default: the sample town)
  --port N     the port on 127.0.0.1; 0 picks a free one (default: 8740)
  --data DIR   where accounts and feedback are kept (default: ~/.local/share/velm-services)
  --body-budget MB
               how many megabytes the bodies of the requests in hand may hold together, a form's twice since
               its fields are kept apart; a request that would pass it is asked to come again shortly (default:
               256, two of the largest uploads as forms)
  --testing    let tests record requests and spoil answers
)";

struct Options {
    std::filesystem::path map;
    std::filesystem::path dataDirectory;
    int port = kUsualPort;
    size_t bodyBudgetBytes = kBodyBudgetBytes;
    bool isTesting = false;
    bool wantsHelp = false;
};

/// The whole text, in digits: "1e3" or "80.5" is no port, rather than port 1 or 80.
template <typename Number>
std::optional<Number> wholeNumberFrom(std::string_view text) {
    Number number = 0;
    const auto [end, error] = std::from_chars(text.begin(), text.end(), number);
    return error == std::errc() && end == text.end() && !text.starts_with('-') ? std::optional(number) : std::nullopt;
}

/// None for no megabytes at all, or for more than can be counted.
std::optional<size_t> bytesFromMegabytes(std::string_view text) {
    const std::optional<size_t> megabytes = wholeNumberFrom<size_t>(text);
    const bool isSound = megabytes && *megabytes > 0 && *megabytes <= SIZE_MAX / kMegabyte;
    return isSound ? std::optional(*megabytes * kMegabyte) : std::nullopt;
}

std::optional<Options> optionsFrom(std::span<char*> arguments) {
    Options options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view name = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (name == "--testing") {
            options.isTesting = true;
        } else if (name == "--help") {
            options.wantsHelp = true;
        } else if (name == "--map" && hasValue) {
            options.map = arguments[++i];
        } else if (name == "--data" && hasValue) {
            options.dataDirectory = arguments[++i];
        } else if (name == "--port" && hasValue) {
            options.port = wholeNumberFrom<int>(arguments[++i]).value_or(-1);
        } else if (name == "--body-budget" && hasValue) {
            const std::optional<size_t> bytes = bytesFromMegabytes(arguments[++i]);
            if (!bytes) {
                return std::nullopt;
            }
            options.bodyBudgetBytes = *bytes;
        } else {
            return std::nullopt;
        }
    }
    return options.port >= 0 && options.port <= kHighestPort ? std::optional(options) : std::nullopt;
}

std::filesystem::path usualDataDirectory() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (dataHome && *dataHome) {
        return std::filesystem::path(dataHome) / "velm-services";
    }
    if (!home) {
        throw std::runtime_error("there is no home directory; name one for the data with --data");
    }
    return std::filesystem::path(home) / ".local/share/velm-services";
}

/// Open to its owner alone when it is made here.
std::filesystem::path madeFolder(std::filesystem::path directory) {
    if (std::filesystem::create_directories(directory)) {
        std::filesystem::permissions(directory, std::filesystem::perms::owner_all);
    }
    return directory;
}

std::filesystem::path madeDataDirectory(const Options& options) {
    return madeFolder(options.dataDirectory.empty() ? usualDataDirectory() : options.dataDirectory);
}

/// None when it cannot be made, in a data folder that is read-only, say: the map is then made at every start.
std::filesystem::path madePreparedFolder(const std::filesystem::path& dataDirectory) {
    try {
        return madeFolder(dataDirectory / "prepared");
    } catch (const std::filesystem::filesystem_error& error) {
        std::fprintf(stderr, "velm-services: the prepared map is not kept: %s\n", error.what());
        return {};
    }
}

void serve(const Options& options) {
    const std::filesystem::path servedFiles =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "share/velm-services";
    const Settings settings(servedFiles / "config.xml");
    const std::filesystem::path dataDirectory = madeDataDirectory(options);
    const World world(options.map.empty() ? servedFiles / "town.osm.pbf" : options.map,
                      madePreparedFolder(dataDirectory));
    const TileRenderer tiles(world.map, world.traffic);
    // Reading the extract needed far more memory than what was made of it; give the rest back to the system.
    malloc_trim(0);
    // Made before the services are ready, since what they say then names its digest.
    const CityDatabase cities = cityDatabase(world.localities, settings);
    const Sources sources{world, tiles, settings, cities, servedFiles, dataDirectory};

    Endpoints endpoints;
    for (const auto add :
         {addDds, addBing, addTiles, addInrix, addArticles, addAccounts, addSocial, addDownloads, addSupport}) {
        add(endpoints, sources);
    }
    FaultInjector injector(endpoints);
    // When testing, whether routes are still being prepared, so that their times can be measured apart, and
    // whether what was prepared is written, so that a second start can be measured as it is after a first one.
    const auto isStateAsked = [&](const Request& request) {
        return options.isTesting && (request.path == kRoutesPreparedPath || request.path == kKeptPath);
    };
    HttpServer server(
        options.port,
        [&](const Request& request) {
            if (isStateAsked(request) && request.path == kKeptPath) {
                return Response::text(world.isKeeping() ? "keeping" : world.isKept() ? "kept" : "unkept");
            }
            if (isStateAsked(request)) {
                return Response::text(world.router.isPrepared()         ? "prepared"
                                      : world.router.isStillPreparing() ? "preparing"
                                                                        : "unprepared");
            }
            return options.isTesting ? injector.answer(request) : endpoints.answer(request);
        },
        [&](const Request& head) -> std::optional<Response> {
            if (isStateAsked(head)) {
                return std::nullopt;
            }
            return options.isTesting ? injector.refusal(head) : endpoints.refusal(head);
        },
        [&](const Request& head) { return endpoints.largestBodyOf(head); }, options.bodyBudgetBytes);
    const LatLon centre = world.roadCentre();
    std::printf("listening on %s\nmap centre %.6f,%.6f\ncity database %s\n", server.origin().c_str(), centre.lat,
                centre.lon, cities.digest.c_str());
    std::fflush(stdout);
    server.run();
}

} // namespace

int main(int argc, char** argv) {
    mallopt(M_MMAP_THRESHOLD, kLeastMappedBytes);
    mallopt(M_ARENA_MAX, kMostHeaps);
    // Past the limit on a file's size, the prepared map is not kept, as on a full disk, and the services go on
    // answering; the system's signal would end them.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::optional<Options> options = optionsFrom({argv + 1, argv + argc});
    if (!options || options->wantsHelp) {
        std::fputs(kUsage, options ? stdout : stderr);
        return options ? EXIT_SUCCESS : kUsageError;
    }
    try {
        serve(*options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velm-services: %s\n", error.what());
        return EXIT_FAILURE;
    }
}
