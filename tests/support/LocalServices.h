#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Testing {

/// The requests that a fault applies to, or that a test looks back at.
enum class Service {
    Any,
    Dds,
    DdsRoute,
    DdsGeocode,
    DdsReverseGeocode,
    DdsPortrayMap,
    DdsStreets,
    DdsTraffic,
    DdsTiles,
    BingRoute,
    BingGeocode,
    BingSearch,
    BingTiles,
    Categories,
    CityDatabase,
    Articles,
    InrixAuth,
    InrixTraffic,
    InrixTiles,
    Accounts,
    VoiceArchives,
    VoicePatches,
    VoicePreviews,
    Advertisements,
    Social,
    Publish,
    Feedback,
    LogReports,
    ConfigUpdate,
};

/// What goes wrong with an answer.
struct Fault {
    /// The answer is right, but late.
    static Fault slow(int delayMs) { return {"slow", delayMs, ""}; }
    /// The answer waits for LocalServices::clearFaults().
    static Fault held() { return {"held", 0, ""}; }
    /// The connection closes after half of the promised body.
    static Fault cutShort() { return {"cut-short", 0, ""}; }
    /// The body has the right length, but is neither XML nor an image nor an archive.
    static Fault garbled() { return {"garbled", 0, ""}; }
    /// Status 200 without a body.
    static Fault empty() { return reply(""); }
    static Fault httpError(int status) { return reply("", status); }
    /// This answer in place of the service's, which does not see the request.
    static Fault reply(std::string body, int status = 200) { return {"reply", status, std::move(body)}; }

    std::string kind;
    int value = 0;
    std::string body;
};

struct HttpReply {
    /// Zero when nothing answered.
    int status = 0;
    /// With the names in lower case.
    std::map<std::string, std::string> headers;
    std::string body;
};

/// The real velm-services, running as a child process on a free port from construction to destruction.
/// Create and start it on the main thread: the child ends with the thread that started it.
/// Link LocalServices, which builds the server too.
class LocalServices {
public:
    static constexpr int kAlways = -1;

    /// Serves the sample town (see SampleTown.h) unless given a map. Throws std::runtime_error when it cannot start.
    explicit LocalServices(std::filesystem::path map = {});
    ~LocalServices();
    LocalServices(const LocalServices&) = delete;
    LocalServices& operator=(const LocalServices&) = delete;

    /// From now on connections are refused. Faults and the record of requests are lost; accounts stay.
    void stop();
    /// Starts again on the same port, with the same data.
    void start();

    int port() const { return m_port; }
    pid_t processId() const { return m_process; }
    /// "http://127.0.0.1:PORT" and the path.
    std::string url(const std::string& path = "") const;
    /// The application's configuration, with every address pointing at this server.
    std::string configText() const;
    /// The middle of the served map, as the server gives it: "LAT,LON".
    const std::string& mapCentre() const { return m_mapCentre; }
    /// The MD5 digest of the city database that it serves, inflated, in hexadecimal, as the server gives it.
    const std::string& cityDatabaseDigest() const { return m_cityDatabaseDigest; }
    /// Holds the accounts, what clients have sent in, and what a test puts there to be served (see server/README.md).
    const std::filesystem::path& dataDirectory() const { return m_dataDirectory; }

    /// Spoils the service's next `count` answers. Faults for one service apply in the order they were given.
    void inject(Service service, const Fault& fault, int count = 1) const;
    /// Also lets held answers go.
    void clearFaults() const;
    /// The requests that have reached the service, oldest first: each the method and target, a line feed and the body.
    std::vector<std::string> requests(Service service) const;
    /// Blocks until that many requests have reached the service. False when ten seconds pass first.
    bool awaitRequests(Service service, int count) const;

    HttpReply get(const std::string& target, const std::map<std::string, std::string>& headers = {}) const;
    HttpReply post(const std::string& target, const std::string& body,
                   const std::map<std::string, std::string>& headers = {}) const;
    HttpReply send(const std::string& method, const std::string& target, const std::string& body,
                   const std::map<std::string, std::string>& headers) const;

    /// Where the server's program lies.
    static std::filesystem::path program();
    /// Where the sample town ("town.osm.pbf"), the configuration and the voices lie.
    static std::filesystem::path servedFiles();

private:
    void cleanUp();

    std::filesystem::path m_map;
    std::filesystem::path m_dataDirectory;
    std::string m_mapCentre;
    std::string m_cityDatabaseDigest;
    int m_port = 0;
    int m_portKeeper = -1;
    pid_t m_process = 0;
};

/// The real extract of that name, such as "monaco", when VELM_TEST_DATA tells where they lie; else an empty path.
std::filesystem::path realMapFile(const std::string& name);

} // namespace Testing
