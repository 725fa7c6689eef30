#include "tests/support/LocalServices.h"

#include "tests/support/ChildProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Testing {
namespace {

constexpr std::string_view kDefaultOrigin = "http://127.0.0.1:8740";
constexpr std::string_view kEndOfHeaders = "\r\n\r\n";
constexpr size_t kReadBytes = 16384;
constexpr int kOk = 200;

/// The start of the requests' path and, where services share one, a text in their bodies.
const std::map<Service, std::string> kSelectors = {
    {Service::Any, "path=/"},
    {Service::Dds, "path=/dds"},
    {Service::DdsRoute, "path=/dds&containing=RMAN"},
    {Service::DdsGeocode, "path=/dds&containing=%22GeocodeRequest"},
    {Service::DdsReverseGeocode, "path=/dds&containing=ReverseGeocodeRequest"},
    {Service::DdsPortrayMap, "path=/dds&containing=PortrayMapRequest"},
    {Service::DdsStreets, "path=/dds&containing=MRVW"},
    {Service::DdsTraffic, "path=/dds&containing=PNBT"},
    {Service::DdsTiles, "path=/grid-tiles"},
    {Service::BingRoute, "path=/bing/route"},
    {Service::BingGeocode, "path=/bing/geocode"},
    {Service::BingSearch, "path=/bing/search"},
    {Service::BingTiles, "path=/bing/tiles/"},
    {Service::Categories, "path=/categories.xml"},
    {Service::CityDatabase, "path=/cities.sqlite3.gz"},
    {Service::Articles, "path=/articles"},
    {Service::InrixAuth, "path=/inrix/auth"},
    {Service::InrixTraffic, "path=/inrix/mobile"},
    {Service::InrixTiles, "path=/inrix/tiles"},
    {Service::Accounts, "path=/account/"},
    {Service::VoiceArchives, "path=/voices/archives/"},
    {Service::VoicePatches, "path=/voices/patches/"},
    {Service::VoicePreviews, "path=/voices/previews/"},
    {Service::Advertisements, "path=/ads/"},
    {Service::Social, "path=/social/"},
    {Service::Publish, "path=/publish"},
    {Service::Feedback, "path=/feedback"},
    {Service::LogReports, "path=/log-reports/"},
    {Service::ConfigUpdate, "path=/config.enc"},
};

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

/// Binds a free port without listening on it. That keeps other tests from being given it while the server is stopped,
/// yet lets the server bind it too.
int keepFreePort(int& port) {
    const int keeper = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int reuse = 1;
    sockaddr_in address = loopback(0);
    socklen_t size = sizeof address;
    if (setsockopt(keeper, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0 ||
        bind(keeper, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        getsockname(keeper, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        throw std::runtime_error("no free port for velm-services");
    }
    port = ntohs(address.sin_port);
    return keeper;
}

/// Reads to the end, or until `enough` appears.
std::string readFrom(int descriptor, std::string_view enough = {}) {
    std::string text;
    char buffer[kReadBytes];
    while (enough.empty() || text.find(enough) == text.npos) {
        const ssize_t count = read(descriptor, buffer, sizeof buffer);
        if (count > 0) {
            text.append(buffer, count);
        } else if (count == 0 || errno != EINTR) {
            break;
        }
    }
    return text;
}

/// What the server says when it is ready, a line each, without the line feeds: where it listens, the middle of the map
/// and the digest of the city database. Fewer when it ends first.
std::vector<std::string> greetingLines(int descriptor) {
    constexpr size_t kGreetingLines = 3;
    std::string text;
    while (static_cast<size_t>(std::ranges::count(text, '\n')) < kGreetingLines) {
        const std::string more = readFrom(descriptor, "\n");
        if (more.empty()) {
            break;
        }
        text += more;
    }
    std::vector<std::string> lines;
    for (size_t start = 0, end = 0; (end = text.find('\n', start)) != text.npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

/// The rest of the greeting's line that starts with the name; empty when none does.
std::string greetingValue(const std::vector<std::string>& lines, std::string_view name) {
    const auto line = std::ranges::find_if(lines, [name](const std::string& text) { return text.starts_with(name); });
    return line == lines.end() ? std::string() : line->substr(name.size());
}

HttpReply parseReply(const std::string& text) {
    HttpReply reply;
    const size_t end = text.find(kEndOfHeaders);
    if (end == text.npos) {
        return reply;
    }
    reply.body = text.substr(end + kEndOfHeaders.size());
    std::istringstream head(text.substr(0, end));
    std::string name;
    std::string value;
    head >> name >> reply.status;
    std::getline(head, value);
    while (std::getline(head >> std::ws, name, ':') && std::getline(head >> std::ws, value, '\r')) {
        std::transform(name.begin(), name.end(), name.begin(), ::tolower);
        reply.headers[name] = value;
    }
    return reply;
}

HttpReply succeeded(HttpReply reply) {
    if (reply.status != kOk) {
        throw std::runtime_error("velm-services refused a test's command: " + reply.body);
    }
    return reply;
}

} // namespace

LocalServices::LocalServices(std::filesystem::path map) : m_map(std::move(map)) {
    std::string directory = std::filesystem::temp_directory_path() / "velm-services-XXXXXX";
    if (!mkdtemp(directory.data())) {
        throw std::runtime_error("cannot create " + directory);
    }
    m_dataDirectory = directory;
    try {
        m_portKeeper = keepFreePort(m_port);
        start();
    } catch (...) {
        cleanUp();
        throw;
    }
}

LocalServices::~LocalServices() {
    cleanUp();
}

void LocalServices::cleanUp() {
    stop();
    close(m_portKeeper);
    std::error_code ignored;
    std::filesystem::remove_all(m_dataDirectory, ignored);
}

std::filesystem::path LocalServices::program() {
    return std::filesystem::read_symlink("/proc/self/exe").replace_filename("velm-services");
}

std::filesystem::path LocalServices::servedFiles() {
    return program().parent_path().parent_path() / "share/velm-services";
}

void LocalServices::start() {
    if (m_process != 0) {
        return;
    }
    std::vector<std::string> arguments = {program(), "--testing",    "--port", std::to_string(m_port),
                                          "--data",  m_dataDirectory};
    if (!m_map.empty()) {
        arguments.insert(arguments.end(), {"--map", m_map});
    }
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error("no pipe for velm-services");
    }
    m_process = spawn(std::move(arguments), ends[1], STDERR_FILENO);
    close(ends[1]);
    const std::vector<std::string> greeting = greetingLines(ends[0]);
    close(ends[0]);
    if (greeting.empty() || greeting.front() != "listening on " + url()) {
        stop();
        throw std::runtime_error(program().string() + " did not start");
    }
    m_mapCentre = greetingValue(greeting, "map centre ");
    m_cityDatabaseDigest = greetingValue(greeting, "city database ");
}

void LocalServices::stop() {
    if (m_process != 0) {
        kill(m_process, SIGKILL);
        while (waitpid(m_process, nullptr, 0) < 0 && errno == EINTR) {
        }
        m_process = 0;
    }
}

std::string LocalServices::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::string LocalServices::configText() const {
    std::ostringstream file;
    file << std::ifstream(servedFiles() / "config.xml").rdbuf();
    std::string text = file.str();
    for (size_t at = 0; (at = text.find(kDefaultOrigin, at)) != text.npos; ++at) {
        text.replace(at, kDefaultOrigin.size(), url());
    }
    return text;
}

void LocalServices::inject(Service service, const Fault& fault, int count) const {
    succeeded(post("/testing/faults?" + kSelectors.at(service) + "&kind=" + fault.kind +
                       "&value=" + std::to_string(fault.value) + "&count=" + std::to_string(count),
                   fault.body));
}

void LocalServices::clearFaults() const {
    succeeded(post("/testing/clear", ""));
}

std::vector<std::string> LocalServices::requests(Service service) const {
    std::istringstream list(succeeded(get("/testing/requests?" + kSelectors.at(service))).body);
    std::vector<std::string> requests;
    for (size_t size = 0; list >> size && list.ignore();) {
        list.read(requests.emplace_back(size, '\0').data(), static_cast<std::streamsize>(size));
    }
    return requests;
}

bool LocalServices::awaitRequests(Service service, int count) const {
    return get("/testing/requests?" + kSelectors.at(service) + "&await=" + std::to_string(count)).status == kOk;
}

HttpReply LocalServices::get(const std::string& target, const std::map<std::string, std::string>& headers) const {
    return send("GET", target, "", headers);
}

HttpReply LocalServices::post(const std::string& target, const std::string& body,
                              const std::map<std::string, std::string>& headers) const {
    return send("POST", target, body, headers);
}

HttpReply LocalServices::send(const std::string& method, const std::string& target, const std::string& body,
                              const std::map<std::string, std::string>& headers) const {
    std::string request = method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close";
    for (const auto& header : headers) {
        request += "\r\n" + header.first + ": " + header.second;
    }
    request += "\r\nContent-Length: " + std::to_string(body.size()) + std::string(kEndOfHeaders) + body;

    const int connection = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopback(m_port);
    std::string reply;
    if (connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        ::send(connection, request.data(), request.size(), MSG_NOSIGNAL);
        reply = readFrom(connection);
    }
    close(connection);
    return parseReply(reply);
}

std::filesystem::path realMapFile(const std::string& name) {
    const char* data = std::getenv("VELM_TEST_DATA");
    return data ? std::filesystem::path(data) / "maps" / (name + ".osm.pbf") : std::filesystem::path();
}

} // namespace Testing
