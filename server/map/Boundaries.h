#pragma once

#include "server/map/OsmExtract.h"

#include <optional>
#include <string>
#include <vector>

namespace Services {

/// The outline of a city, town or village, as its boundary or its place area maps it.
struct Boundary {
    std::string name;
    /// Closed. A point inside an even number of them is outside the boundary.
    std::vector<Line> rings;
    Box box;
    /// Where its name belongs: its label or centre if the map gives one, else the middle of its largest ring.
    LatLon centre;

    bool contains(LatLon point) const;

    // Only outlines that close make a boundary; one that the extract cuts open is left out.
    /// That of a way, with the extract as read so far.
    static std::optional<Boundary> ofWay(const OsmExtract& extract, const OsmExtract::Way& way);
    /// Those of the extract's relations.
    static std::vector<Boundary> ofRelations(const OsmExtract& extract);
};

} // namespace Services
