#pragma once

#include "KTCore/task/Task.h"
#include "KTNav/Context.h"
#include "tests/support/LocalServices.h"
#include "tests/support/SampleTown.h"
#include "tests/support/nav/NavFixture.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace Testing {

inline const auto kTownCentre = SampleTown::kCentre.as<KTNav::GeoPoint>();
inline constexpr auto kBing = KTNav::Context::Type::Bing;
inline constexpr auto kDDS = KTNav::Context::Type::DDS;
inline constexpr auto kInrix = KTNav::Context::Type::Inrix;

/// Empty without the real data.
std::filesystem::path washingtonMap();

/// Has the server running before the base classes that need its configuration.
struct RunningServices {
    explicit RunningServices(const std::filesystem::path& map) : services(map) {}

    LocalServices services;
};

/// The local services, the network and the navigation library with its tile and traffic managers.
class MapFixture : protected RunningServices, public NavFixture {
protected:
    /// Serves the sample town unless given a map.
    explicit MapFixture(const std::filesystem::path& map = {});
    ~MapFixture() override;

    void set(const char* group, const char* key, const std::string& value);
    int requestCount(Service service) const { return static_cast<int>(services.requests(service).size()); }
    /// The body of the service's latest request.
    std::string lastBody(Service service) const;

    /// Relative to the home.
    static std::filesystem::path cacheFolder() { return "Library/Caches/persistent"; }
    std::set<std::string> cacheEntries() const;

    /// Asks the server, and waits. The route passes the stops in their order on its way.
    static KTCore::ObjectRef<KTNav::Route> calculate(const SampleTown::Trip& trip,
                                                     const std::vector<SampleTown::Point>& stops = {});
    /// Starts guidance on the route, with the vehicle standing at its beginning.
    void guideAlong(KTNav::Route* route);

    /// The tasks on the navigation queue, in the order they will run.
    static std::vector<KTCore::Task*> queuedTasks();
};

} // namespace Testing
