#pragma once

#include "server/base/Text.h"
#include "server/map/Map.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Services {

struct Incident {
    LatLon point;
    /// From 1, slight, to 4.
    int severity = 0;
    /// Its ALERT-C event code.
    int eventCode = 0;
    std::string text;
    Time began;
    /// None when the file gives no end.
    std::optional<Time> ends;
    /// The road that it is on, if any, and the stretch of it that it slows down.
    const Road* road = nullptr;
    Line queue;

    /// A service reports what holds up traffic now, not what has been cleared.
    bool hasEnded(Time now) const { return ends && *ends <= now; }
};

/// What the incident file beside a map reports. Without such a file there is no traffic at all.
struct Traffic {
    /// Reads NAME.incidents.xml for the map NAME.osm or NAME.osm.pbf. Throws std::runtime_error for a damaged file.
    static Traffic load(const std::filesystem::path& mapFile, const Map& map);

    std::vector<Incident> incidents;
    /// Whether the file says that the main roads flow freely away from the incidents.
    bool flowsFreelyElsewhere = false;
    Time updated;
};

} // namespace Services
