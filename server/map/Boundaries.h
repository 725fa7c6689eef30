#pragma once

#include "server/map/OsmExtract.h"

#include <string>
#include <vector>

namespace Services {

/// The outline of a city, town or village, as its boundary or its place area maps it.
struct Boundary {
    std::string name;
    /// Closed. A point inside an even number of them is outside the boundary.
    std::vector<Line> rings;
    Box box;
    /// Where its name belongs: its label or centre if the map gives one, else the middle of its box.
    LatLon centre;

    bool contains(LatLon point) const;

    /// Those of the extract whose outlines close; a boundary that the extract cuts open is left out.
    static std::vector<Boundary> allOf(const OsmExtract& extract);
};

} // namespace Services
