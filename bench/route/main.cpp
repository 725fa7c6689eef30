// What a long route costs the client. Without a map: working out a route of many maneuvers once its points and
// maneuvers are read (the segment table, the legs, and the maneuvers that follow closely, with needless continues
// handed to the turns after them). With a map: a route asked of the local services across it, as the client asks
// for one, with the size of the answer and the time that reading and working it out takes.

#include "KTCore/Core.h"
#include "KTCore/config/Config.h"
#include "KTCore/stream/MemoryStream.h"
#include "KTNav/KTNav.h"
#include "KTNav/providers/dds/DDSRequestBuilder.h"
#include "KTNav/providers/dds/DDSResponseParser.h"
#include "KTNav/providers/dds/DDSRouteAssembler.h"
#include "KTNav/providers/dds/DDSRouteQuery.h"
#include "KTNav/providers/dds/DDSXMLMessage.h"
#include "KTNav/route/RouteOptimizer.h"
#include "KTNetwork/NetworkManager.h"
#include "KTPlatform/Reachability.h"
#include "KTPlatform/Storage.h"
#include "tests/support/LocalServices.h"
#include "tests/support/nav/RouteBuilder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace Testing;
using Clock = std::chrono::steady_clock;

/// The closeness that guidance uses by default.
constexpr KTNav::RouteOptimizer::CompoundRules kRules{240, 2413, true};
constexpr int kRuns = 5;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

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
Stretches turns(int maneuvers) {
    Stretches stretches;
    for (int index = 0; index < maneuvers; ++index) {
        stretches.push_back(index % 2 == 0 ? north(100) : east(100));
        stretches.back().on("Street " + std::to_string(index));
    }
    return stretches;
}

double optimizeMs(const Stretches& stretches, int* kept) {
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        auto trip = providerRoute(stretches);
        trip->addWaypoint(KTNav::Address(endOf(stretches)));
        const auto start = Clock::now();
        if (KTNav::RouteOptimizer(*trip).optimize(&kRules) != 0) {
            throw std::runtime_error("the route was refused");
        }
        times.push_back(msSince(start));
        *kept = trip->getManeuverCount();
    }
    return median(times);
}

void measureOptimizer(int maneuvers) {
    int kept = 0;
    std::printf("maneuvers %d\noptimize_turns_ms %.1f\n", maneuvers, optimizeMs(turns(maneuvers), &kept));
    const double continuesMs = optimizeMs(zigzag(maneuvers), &kept);
    std::printf("optimize_continues_ms %.1f\nkept_maneuvers %d\n", continuesMs, kept);
}

KTNav::GeoPoint parsePoint(const std::string& text) {
    const size_t comma = text.find(',');
    if (comma == std::string::npos) {
        throw std::invalid_argument("a place is LAT,LON: " + text);
    }
    return {std::stod(text.substr(0, comma)), std::stod(text.substr(comma + 1))};
}

std::string contentOf(KTNetwork::HTTPRequest& request) {
    KTCore::Stream& content = *request.getContentStream();
    std::string bytes(static_cast<size_t>(content.getSize()), '\0');
    content.seekBegin(0);
    content.read(bytes.data(), static_cast<unsigned int>(bytes.size()));
    return bytes;
}

/// The local services on a map, and the client's libraries set up to ask them, in a home of their own.
class Client {
public:
    explicit Client(const std::string& map)
        : server(map), m_home(std::filesystem::temp_directory_path() / ("bench-route-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(m_home);
        KTPlatform::Storage::setHomeDirectory(m_home);
        KTPlatform::Reachability::setOverride(KTPlatform::Reachability::Link::Broadband);
        KTCore::initialize();
        KTCore::MemoryStream text(server.configText());
        const auto config = KTCore::adoptRef(KTCore::Config::create(&text));
        KTNetwork::NetworkManager::initialize();
        if (KTNav::initialize(config) != 0) {
            throw std::runtime_error("the navigation library did not start");
        }
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    ~Client() {
        KTNav::shutdown();
        KTNetwork::NetworkManager::shutdown();
        KTCore::shutdown();
        std::error_code ignored;
        std::filesystem::remove_all(m_home, ignored);
    }

    const Testing::LocalServices server;

private:
    std::filesystem::path m_home;
};

constexpr auto kType = KTNav::Context::Type::DDS;

/// Assembles the answered query into a route and works it out as guidance would.
KTCore::ObjectRef<KTNav::Route> assembleRoute(const KTNav::DDSMessage::Request& query,
                                              const KTNav::AddressList& stops) {
    KTNav::Route* assembled = nullptr;
    std::vector<int> order(static_cast<size_t>(stops.getCount()));
    if (KTNav::DDSRouteAssembler(kType, query, stops).assemble(order.data(), &assembled) != 0) {
        throw std::runtime_error("the answer holds no route");
    }
    auto route = KTCore::adoptRef(assembled);
    for (const int stop : order) {
        route->addWaypoint(*stops[stop]);
    }
    if (KTNav::RouteOptimizer(*route).optimize(&kRules) != 0) {
        throw std::runtime_error("the route was refused");
    }
    return route;
}

/// The time that reading an answer takes, then assembling and working out its route.
struct Reading {
    double readMs = 0;
    double assembleMs = 0;
    int maneuvers = 0;
    double metres = 0;
};

Reading readAnswer(const std::string& body, const KTNav::DDSMessage::Request& query, KTNav::DDSXMLMessage& message,
                   const KTNav::AddressList& stops) {
    const auto request = KTCore::adoptRef(KTNetwork::HTTPRequest::alloc());
    request->setResponseStream(KTCore::makeRef<KTCore::MemoryStream>(body));
    request->setStatusCode(KTNetwork::HTTPRequest::kStatusOK);
    Reading reading;
    auto start = Clock::now();
    if (KTNav::DDSResponseParser::ddsXMLResponse(request, &message) != 0) {
        throw std::runtime_error("the answer could not be read");
    }
    reading.readMs = msSince(start);
    start = Clock::now();
    const auto route = assembleRoute(query, stops);
    reading.assembleMs = msSince(start);
    reading.maneuvers = route->getManeuverCount();
    reading.metres = route->getTotalDistance();
    return reading;
}

/// The route from the first place through the others, asked of the services on the map as the client asks.
void measureAnswer(const std::string& map, const std::vector<KTNav::GeoPoint>& places,
                   const KTNav::Route::Options& options) {
    const Client client(map);
    const Testing::LocalServices& server = client.server;

    KTNav::AddressList stops;
    KTCore::ArrayList<KTNav::GeoPoint> points;
    for (size_t index = 1; index < places.size(); ++index) {
        stops.add(KTCore::makeRef<KTNav::Address>(places[index]));
        points.add(places[index]);
    }
    std::vector<double> answerMs, readMs, workMs, wholeMs;
    size_t answerBytes = 0;
    int maneuvers = 0;
    double metres = 0;
    for (int run = 0; run < kRuns; ++run) {
        KTNav::DDSXMLMessage message;
        const KTNav::DDSMessage::Request& query =
            KTNav::DDS::addRouteQuery(message, kType, places.front(), points, options);
        const auto request = KTCore::adoptRef(KTNav::DDSRequestBuilder::ddsXMLMessage(kType, &message));
        const std::string url = request->getURL();
        const std::string target = url.substr(server.url().size());

        // The services' side alone: the route and its answer, as bytes.
        auto start = Clock::now();
        const Testing::HttpReply reply = server.post(target, contentOf(*request), {{"Content-Type", "text/xml"}});
        answerMs.push_back(msSince(start));
        if (reply.status != KTNetwork::HTTPRequest::kStatusOK) {
            throw std::runtime_error("the services answered " + std::to_string(reply.status));
        }
        answerBytes = reply.body.size();

        // The client's side: reading the answer, then assembling and working out the route.
        const Reading reading = readAnswer(reply.body, query, message, stops);
        readMs.push_back(reading.readMs);
        workMs.push_back(reading.assembleMs);
        maneuvers = reading.maneuvers;
        metres = reading.metres;

        // All of it as the client does it, over its own connection.
        KTNav::DDSXMLMessage again;
        const KTNav::DDSMessage::Request& asked =
            KTNav::DDS::addRouteQuery(again, kType, places.front(), points, options);
        start = Clock::now();
        if (again.send(kType) != 0) {
            throw std::runtime_error("the route could not be fetched");
        }
        assembleRoute(asked, stops);
        wholeMs.push_back(msSince(start));
    }
    std::printf("route_km %.1f\nmaneuvers %d\nanswer_kb %.0f\nanswer_ms %.1f\nread_ms %.1f\nassemble_ms %.1f\n"
                "fetch_ms %.1f\n",
                metres / 1000, maneuvers, static_cast<double>(answerBytes) / 1024, median(answerMs), median(readMs),
                median(workMs), median(wholeMs));
}

/// An answer as large as the client takes in, of legs 100 m long that zigzag north and east, each onto a street of
/// a name of its own, at a crossing, and every other one a continue. `run` makes the names differ from one answer to
/// the next.
std::string largestAnswer(int run) {
    std::string body =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xls:XLS xmlns:xls=\"http://www.opengis.net/xls\" "
        "xmlns:gml=\"http://www.opengis.net/gml\"><xls:ResponseHeader/><xls:Response><xls:DDSXMLResponse>";
    const std::string end = "</xls:DDSXMLResponse></xls:Response></xls:XLS>";
    constexpr int kNorthStep = 90;
    constexpr int kEastStep = 117;
    constexpr int kRightAngle = 90;
    int latitude = 3993144;
    int longitude = -8307958;
    std::string group;
    for (int leg = 0;; ++leg) {
        const bool north = leg / 2 % 2 == 0;
        const int angle = leg % 2 == 1 ? 0 : (north ? -kRightAngle : kRightAngle);
        group = "<xls:OutputGroup><xls:Token keyword=\"VR\" value=\"2," + std::to_string(latitude) + "," +
                std::to_string(longitude) + "," +
                (north ? std::to_string(kNorthStep) + ",0" : "0," + std::to_string(kEastStep)) +
                "\"/><xls:Token keyword=\"TIME\" value=\"9\"/><xls:Token keyword=\"ROADUSE\" value=\"5\"/>"
                "<xls:Token keyword=\"TANG\" value=\"" +
                std::to_string(angle) +
                "\"/><xls:Token keyword=\"DSTR\" "
                "value=\"Street " +
                std::to_string(run) + "-" + std::to_string(leg) +
                "\"/><xls:Token keyword=\"TX\" value=\"1\"/></xls:OutputGroup>";
        if (body.size() + group.size() + end.size() > KTNetwork::HTTPRequest::kLargestAnswerInMemory) {
            break;
        }
        body += group;
        (north ? latitude += kNorthStep : longitude += kEastStep);
    }
    return body + end;
}

/// The peak of the resident memory since the last reset, in megabytes.
double peakMegabytes() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    char line[256];
    double kilobytes = 0;
    while (status && std::fgets(line, sizeof line, status)) {
        std::sscanf(line, "VmHWM: %lf kB", &kilobytes);
    }
    if (status) {
        std::fclose(status);
    }
    return kilobytes / 1024;
}

void resetPeak() {
    if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

/// The worst that an answer can cost the client: one as large as it takes in.
void measureLargestAnswer() {
    const Client client("");
    KTNav::AddressList stops;
    stops.add(KTCore::makeRef<KTNav::Address>(KTNav::GeoPoint(40.5, -82.5)));
    KTCore::ArrayList<KTNav::GeoPoint> points;
    points.add(stops.first()->getPoint());
    std::vector<double> readMs, workMs, peakMb;
    Reading reading;
    size_t bytes = 0;
    for (int run = 0; run < kRuns; ++run) {
        const std::string body = largestAnswer(run);
        bytes = body.size();
        KTNav::DDSXMLMessage message;
        const KTNav::DDSMessage::Request& query =
            KTNav::DDS::addRouteQuery(message, kType, KTNav::GeoPoint(39.93, -83.08), points, {});
        resetPeak();
        const double before = peakMegabytes();
        reading = readAnswer(body, query, message, stops);
        peakMb.push_back(peakMegabytes() - before);
        readMs.push_back(reading.readMs);
        workMs.push_back(reading.assembleMs);
    }
    std::printf("answer_kb %.0f\nmaneuvers %d\nread_ms %.1f\nassemble_ms %.1f\nslowest_assemble_ms %.1f\n"
                "added_peak_mb %.0f\n",
                static_cast<double>(bytes) / 1024, reading.maneuvers, median(readMs), median(workMs),
                *std::max_element(workMs.begin(), workMs.end()), median(peakMb));
}

} // namespace

int main(int argc, char** argv) {
    const char* usage =
        "usage: scripts/bench route [--maneuvers N] | --largest-answer yes\n"
        "       | --map FILE --from LAT,LON [--via LAT,LON]... --to LAT,LON [--type fastest|shortest|...]\n";
    int maneuvers = 20000;
    std::string map;
    std::vector<KTNav::GeoPoint> places;
    KTNav::GeoPoint destination;
    KTNav::Route::Options options;
    bool largest = false;
    try {
        for (int index = 1; index + 1 < argc; index += 2) {
            const std::string option = argv[index];
            const std::string value = argv[index + 1];
            if (option == "--maneuvers") {
                maneuvers = std::max(2, std::stoi(value));
            } else if (option == "--largest-answer") {
                largest = value == "yes";
            } else if (option == "--map") {
                map = value;
            } else if (option == "--from" || option == "--via") {
                places.push_back(parsePoint(value));
            } else if (option == "--type") {
                options.m_type = KTNav::Route::stringToType(value.c_str());
            } else if (option == "--to") {
                destination = parsePoint(value);
            } else {
                throw std::invalid_argument("unknown option " + option);
            }
        }
        if (argc % 2 == 0 || (!map.empty() && (places.empty() || !destination.isValid()))) {
            std::fputs(usage, stderr);
            return EXIT_FAILURE;
        }
        if (largest) {
            measureLargestAnswer();
        } else if (map.empty()) {
            measureOptimizer(maneuvers);
        } else {
            places.push_back(destination);
            measureAnswer(map, places, options);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench-route: %s\n%s", error.what(), usage);
        return EXIT_FAILURE;
    }
}
