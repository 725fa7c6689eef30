#include "server/protocols/Files.h"
#include "server/protocols/Protocols.h"

namespace Services {
namespace {

void addCityDatabase(Endpoints& endpoints, const Sources& sources) {
    endpoints.get("/cities.sqlite3.gz", [&sources](const Request&) {
        return Response{kOk, "application/gzip", sources.cities.archive};
    });
}

/// A file that the operator has put into the data directory takes the place of the one that was built.
void addReplaceable(Endpoints& endpoints, const Sources& sources, const std::filesystem::path& built) {
    endpoints.get('/' + built.filename().string(), [&sources, built](const Request& request) {
        const std::filesystem::path replacement = sources.dataDirectory / built.filename();
        return fileResponse(request, std::filesystem::exists(replacement) ? replacement : built);
    });
}

void addAdvertisements(Endpoints& endpoints, const std::filesystem::path& folder) {
    endpoints.get("/ads/list", [list = folder / "ads.xml"](const Request&) {
        return Response::xml(readFile(list).value_or("<ads/>"));
    });
    endpoints.get("/ads/banners/",
                  [folder](const Request& request) { return fileResponse(request, fileIn(folder, request.rest)); });
}

} // namespace

void addDownloads(Endpoints& endpoints, const Sources& sources) {
    addCityDatabase(endpoints, sources);
    addReplaceable(endpoints, sources, sources.servedFiles / "categories.xml");
    addReplaceable(endpoints, sources, sources.servedFiles / "../velm/config.enc");
    addAdvertisements(endpoints, sources.dataDirectory / "ads");
}

} // namespace Services
