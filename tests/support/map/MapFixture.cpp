#include "tests/support/map/MapFixture.h"

#include "KTCore/task/TaskQueue.h"
#include "KTNav/KTNav.h"
#include "KTNav/guidance/GuidanceManager.h"
#include "KTNav/guidance/RouteCalculator.h"
#include "KTNav/location/LocationManager.h"
#include "KTNav/providers/inrix/InrixTokenService.h"
#include "KTNav/tiles/TiledMapManager.h"
#include "KTNav/traffic/TrafficManager.h"
#include "KTNetwork/NetworkManager.h"

namespace Testing {

using namespace KTNav;

std::filesystem::path washingtonMap() {
    const char* data = std::getenv("VELM_TEST_DATA");
    return data ? std::filesystem::path(data) / "maps" / "washington-dc.osm.pbf" : "";
}

MapFixture::MapFixture(const std::filesystem::path& map) : RunningServices(map), NavFixture(services.configText()) {
    KTNetwork::NetworkManager::initialize();
    TiledMapManager::initialize(config);
    TrafficManager::initialize(config);
    LocationManager::enableType(Location::Type::Sensor, true);
}

MapFixture::~MapFixture() {
    GuidanceManager::shutdown();
    TrafficManager::shutdown();
    TiledMapManager::shutdown();
    getTaskQueue()->cancel(true);
    KTNetwork::NetworkManager::shutdown();
    InrixTokenService::reset();
}

void MapFixture::set(const char* group, const char* key, const std::string& value) {
    config->setString(group, key, value.c_str());
}

std::string MapFixture::lastBody(Service service) const {
    const std::vector<std::string> requests = services.requests(service);
    return requests.empty() ? "" : requests.back().substr(requests.back().find('\n') + 1);
}

std::set<std::string> MapFixture::cacheEntries() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(home() / cacheFolder())) {
        if (const std::string name = entry.path().filename(); !name.starts_with('.')) {
            names.insert(name);
        }
    }
    return names;
}

KTCore::ObjectRef<Route> MapFixture::calculate(const SampleTown::Trip& trip,
                                               const std::vector<SampleTown::Point>& stops) {
    RouteCalculator calculator;
    calculator.setContext(kDDS);
    calculator.setOrigin(trip.from.as<GeoPoint>());
    for (const SampleTown::Point& stop : stops) {
        calculator.addWaypoint(stop.as<GeoPoint>());
    }
    calculator.addWaypoint(trip.to.as<GeoPoint>());
    Route* route = nullptr;
    if (calculator.calculateRoute(&route) != 0) {
        throw std::runtime_error("No route for the trip");
    }
    return KTCore::adoptRef(route);
}

void MapFixture::guideAlong(Route* route) {
    if (!GuidanceManager::isInitialized()) {
        GuidanceManager::initialize(config);
        GuidanceManager::setContext(kDDS);
        GuidanceManager::enableVoice(false);
    }
    receiver.standAt(route->getFirstPoint());
    ASSERT_EQ(GuidanceManager::startGuidance(route, 0), 0);
    receiver.standAt(route->getFirstPoint(), 1);
    ASSERT_EQ(GuidanceManager::getRoute(), route);
}

std::vector<KTCore::Task*> MapFixture::queuedTasks() {
    std::vector<KTCore::Task*> tasks;
    for (KTCore::Task* task = nullptr; (task = getTaskQueue()->find(KTCore::TaskFilter(), task));) {
        tasks.push_back(task);
    }
    return tasks;
}

} // namespace Testing
