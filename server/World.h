#pragma once

#include "server/routing/Router.h"
#include "server/search/Geocoder.h"
#include "server/search/PlaceSearch.h"
#include "server/traffic/Traffic.h"

#include <filesystem>

namespace Services {

/// A map, and everything that answers questions about it. Any thread may use it.
struct World {
    /// Throws std::runtime_error when the map or its incident file cannot be used.
    explicit World(const std::filesystem::path& mapFile)
        : map(Map::load(mapFile)), traffic(Traffic::load(mapFile, map)), router(map), localities(map),
          geocoder(map, localities), places(map, localities) {}
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    const Map map;
    const Traffic traffic;
    const Router router;
    const Localities localities;
    const Geocoder geocoder;
    const PlaceSearch places;
};

} // namespace Services
