#include "server/routing/Router.h"
#include "tests/fuzz/targets/Target.h"

#include <unistd.h>

#include <fstream>

namespace Fuzz {
namespace {

/// The binary reader of the map library leaves a file that it fails to parse open. The server reads one file and ends
/// when it fails, but a run of the fuzzer would run out of descriptors.
void closeLeftOpen(const std::filesystem::path& file) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
        if (!error && target.string().starts_with(file.string())) {
            close(std::stoi(entry.path().filename().string()));
        }
    }
}

/// The bytes as a map file that the local services are started with, and a route across what they make of it.
void loadMap(Bytes bytes, const char* extension) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("velm-fuzz-map-" + std::to_string(getpid()) + extension);
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    try {
        const Services::Map map = Services::Map::load(file);
        const Services::Router router(map);
        Services::TripRequest trip;
        trip.origin = map.roads.front().points.front();
        trip.stops = {map.roads.back().points.back()};
        router.route(trip);
    } catch (const std::runtime_error&) {
        // A file that cannot be read is refused with a message, as the server refuses to start on it.
    }
    std::filesystem::remove(file);
    closeLeftOpen(file);
}

void loadXmlMap(Bytes bytes) {
    loadMap(bytes, ".osm");
}

void loadBinaryMap(Bytes bytes) {
    loadMap(bytes, ".osm.pbf");
}

} // namespace

Targets serverTargets() {
    return {
        {"osm-xml", loadXmlMap},
        {"osm-pbf", loadBinaryMap},
    };
}

} // namespace Fuzz
