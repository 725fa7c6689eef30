#include "server/http/RequestReader.h"
#include "server/routing/Router.h"
#include "tests/fuzz/targets/Target.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

namespace Fuzz {
namespace {

/// Small, so that inputs reach the limit.
constexpr size_t kLargestBody = 4096;

/// The bytes of a connection, as the local services read them: in pieces whose sizes the first byte picks, one
/// request after the other, with each body read only after its head.
void readRequests(Bytes bytes) {
    const size_t piece = bytes.empty() ? 1 : static_cast<unsigned char>(bytes.front()) % 61 + 1;
    Services::RequestReader reader(kLargestBody);
    size_t at = 0;
    while (at < bytes.size()) {
        const size_t used = reader.feed(bytes.substr(at, std::min(piece, bytes.size() - at)));
        at += used;
        switch (reader.state()) {
        case Services::RequestReader::State::HeadRead:
            // Some bodies are allowed less than the reader takes at most.
            reader.readBody(piece % 2 ? kLargestBody : kLargestBody / 4);
            break;
        case Services::RequestReader::State::Complete: {
            const Services::Request request = reader.takeRequest();
            EXPECT_LE(request.body.size(), 2 * kLargestBody);
            const std::optional<Services::ByteRange> range =
                Services::rangeOf(request.headers["Range"], request.body.size());
            if (range) {
                EXPECT_LE(range->first, range->last);
                EXPECT_LT(range->last, request.body.size());
            }
            if (!reader.keepsAlive()) {
                return;
            }
            reader.next();
            break;
        }
        case Services::RequestReader::State::Failed:
            EXPECT_GE(reader.failure(), Services::kBadRequest);
            return;
        default:
            EXPECT_GT(used, 0U);
            break;
        }
    }
}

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
        {"http-request", readRequests},
    };
}

} // namespace Fuzz
