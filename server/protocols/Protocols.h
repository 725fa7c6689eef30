#pragma once

#include "server/World.h"
#include "server/base/Settings.h"
#include "server/http/Http.h"
#include "server/search/CityDatabase.h"

#include <filesystem>

namespace Services {

class TileRenderer;

/// What the services answer from. All of it must outlive the endpoints.
struct Sources {
    const World& world;
    const TileRenderer& tiles;
    const Settings& settings;
    const CityDatabase& cities;
    /// What the build made for the server to hand out.
    std::filesystem::path servedFiles;
    /// What the server keeps, and what its operator has put there.
    std::filesystem::path dataDirectory;
};

/// Routes, geocoding, vector streets, traffic and the addresses of tiles, in OpenLS.
void addDds(Endpoints& endpoints, const Sources& sources);
/// Routes, geocoding and search, in SOAP.
void addBing(Endpoints& endpoints, const Sources& sources);
/// The raster tiles of DDS and Bing.
void addTiles(Endpoints& endpoints, const Sources& sources);
/// Device tokens, incidents and traffic tiles.
void addInrix(Endpoints& endpoints, const Sources& sources);
/// Articles about the places that the map describes.
void addArticles(Endpoints& endpoints, const Sources& sources);
/// Accounts, their devices and the voice store.
void addAccounts(Endpoints& endpoints, const Sources& sources);
/// The social network, and the service that publishes to it.
void addSocial(Endpoints& endpoints, const Sources& sources);
/// The city database, the category file, configuration updates and advertisements.
void addDownloads(Endpoints& endpoints, const Sources& sources);
/// Feedback and reported guidance logs.
void addSupport(Endpoints& endpoints, const Sources& sources);

} // namespace Services
