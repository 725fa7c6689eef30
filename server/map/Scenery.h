#pragma once

#include "server/map/OsmExtract.h"

#include <string>
#include <vector>

namespace Services {

/// In the order of painting.
enum class LandCover { Commercial, Industrial, Campus, Airfield, Sand, Green, Wood, Water, Building };

enum class LineKind { Stream, River, Taxiway, Runway, Railway };

/// What is only drawn: land cover, water, buildings, railways.
struct Scenery {
    struct Area {
        LandCover cover = LandCover::Green;
        std::string name;
        /// Closed. A point inside an even number of them is outside the area.
        std::vector<Line> rings;
        Box box;
        /// Where its name belongs: within its largest ring and outside that ring's holes.
        LatLon middle;

        bool contains(LatLon point) const;
    };
    struct Strand {
        LineKind kind = LineKind::Stream;
        std::string name;
        Line points;
    };
    struct Bay {
        std::string name;
        LatLon point;
    };

    /// Takes the scenery of each way as it is read, and the rest once the whole extract has been. The sea is filled in
    /// from the coastline as far as the bounds, or as far as the turned bounds (the same points, half way round the
    /// world) where those are narrower, as they are for an extract across the date line.
    class Maker {
    public:
        void addWay(const OsmExtract& extract, const OsmExtract::Way& way);
        Scenery finish(const OsmExtract& extract, const Box& bounds, const Box& turnedBounds) &&;

    private:
        std::vector<Area> m_areas;
        std::vector<Strand> m_strands;
        std::vector<Line> m_coastline;
    };

    /// In the order of painting.
    std::vector<Area> areas;
    std::vector<Strand> strands;
    std::vector<Bay> bays;
};

} // namespace Services
