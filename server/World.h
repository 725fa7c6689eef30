#pragma once

#include "server/map/MapCoding.h"
#include "server/routing/Router.h"
#include "server/search/Geocoder.h"
#include "server/search/PlaceSearch.h"
#include "server/tiles/MapCentre.h"
#include "server/traffic/Traffic.h"

#include <atomic>
#include <filesystem>
#include <future>
#include <memory>
#include <thread>

namespace Services {

/// A map, and everything that answers questions about it. Any thread may use it.
struct World {
    /// Throws std::runtime_error when the map or its incident file cannot be used. What is made of the map is kept
    /// in `preparedFolder`, if one is named, for the next start on the same file: it is written while the world is
    /// already in use, and is whole once the world is destroyed.
    explicit World(const std::filesystem::path& mapFile, const std::filesystem::path& preparedFolder = {})
        : World(mapFile, std::make_shared<PreparedData>(mapFile, preparedFolder)) {}
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    const Map map;

private:
    /// Found while the routes' turns are read, which is most of what a start does once it has the map.
    std::shared_future<LatLon> m_roadCentre;

public:
    const Traffic traffic;
    const Router router;
    const Localities localities;
    const PlaceSearch places;
    const Geocoder geocoder;

    /// Where a user of the whole map is first put: see `roadCentreOf`.
    LatLon roadCentre() const { return m_roadCentre.get(); }

    /// Whether all that this start made is written for the next start on the same file (or there is nowhere to
    /// write it): a start stopped before then makes again what was not yet written.
    bool isKept() const { return m_keeping == Keeping::Kept; }
    /// Whether it is still being written; once not, it is kept, or could not be.
    bool isKeeping() const { return m_keeping == Keeping::Going; }

private:
    World(const std::filesystem::path& mapFile, const std::shared_ptr<PreparedData>& prepared)
        : map(Map::load(mapFile, *prepared)),
          m_roadCentre(std::async(launchFor(map.roads.size() * sizeof(Road)), [this] { return roadCentreOf(map); })),
          traffic(Traffic::load(mapFile, map)), router(map, Router::Later{}, prepared.get()), localities(map),
          places(map, localities), geocoder(map, localities, places) {
        // Routes are found, more slowly, while the router prepares.
        m_keepingThread = std::jthread([this, prepared](const std::stop_token& stop) {
            router.prepare(*prepared, stop);
            // Both are tried, so that a map that could not be written does not cost the routes their file.
            const bool isMapKept = map.keep(*prepared);
            const bool areRoutesKept = router.keep(*prepared);
            m_keeping = isMapKept && areRoutesKept ? Keeping::Kept : Keeping::Failed;
        });
    }

    enum class Keeping : uint8_t { Going, Kept, Failed };
    std::atomic<Keeping> m_keeping = Keeping::Going;
    /// Last, so that it ends first.
    std::jthread m_keepingThread;
};

} // namespace Services
