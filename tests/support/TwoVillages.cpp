#include "tests/support/TwoVillages.h"

#include <atomic>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace Testing {

namespace {

struct Village {
    const char* name;
    double westLongitude;
    /// Of the cross streets, from the west.
    int crossStreets;
    double crossStreetDegrees;
    double southLatitude;
    bool hasRoadOut;
};

constexpr double kMainStreetLatitude = 47.0;
constexpr Village kVillages[] = {
    {"Westby", 9.500, 5, 0.005, 46.9973, true},
    {"Eastby", 9.526, 3, 0.005, 46.9982, false},
};
constexpr int kRoadOutPoints = 5;
constexpr double kRoadOutStepDegrees = 0.001;

class OsmWriter {
public:
    /// Returns the node's id.
    long node(double latitude, double longitude) {
        m_nodes += "<node id='" + std::to_string(++m_lastNode) + "' lat='" + std::to_string(latitude) + "' lon='" +
                   std::to_string(longitude) + "' version='1'/>\n";
        return m_lastNode;
    }

    void way(const std::vector<long>& nodes, const std::string& name, bool isOneWay = false) {
        m_ways += "<way id='" + std::to_string(++m_lastWay) + "' version='1'>";
        for (const long node : nodes) {
            m_ways += "<nd ref='" + std::to_string(node) + "'/>";
        }
        m_ways += "<tag k='highway' v='residential'/><tag k='name' v='" + name + "'/>";
        m_ways += isOneWay ? "<tag k='oneway' v='yes'/></way>\n" : "</way>\n";
    }

    std::string document() const {
        return "<?xml version='1.0' encoding='UTF-8'?>\n<osm version='0.6'>\n" + m_nodes + m_ways + "</osm>\n";
    }

private:
    long m_lastNode = 0;
    long m_lastWay = 0;
    std::string m_nodes;
    std::string m_ways;
};

void draw(OsmWriter& map, const Village& village) {
    std::vector<long> north;
    std::vector<long> south;
    for (int street = 0; street < village.crossStreets; ++street) {
        const double longitude = village.westLongitude + street * village.crossStreetDegrees;
        north.push_back(map.node(kMainStreetLatitude, longitude));
        south.push_back(map.node(village.southLatitude, longitude));
        map.way({north.back(), south.back()},
                std::string(village.name) + " Cross Street " + std::to_string(street + 1));
    }
    map.way(north, std::string(village.name) + " Main Street");
    map.way(south, std::string(village.name) + " Back Lane");
    if (village.hasRoadOut) {
        // One way north out of the middle of the village to the edge of the map, and none back.
        std::vector<long> out = {north[north.size() / 2]};
        const double longitude = village.westLongitude + double(north.size() / 2) * village.crossStreetDegrees;
        for (int point = 1; point <= kRoadOutPoints; ++point) {
            out.push_back(map.node(kMainStreetLatitude + point * kRoadOutStepDegrees, longitude));
        }
        map.way(out, std::string(village.name) + " Road Out", true);
    }
}

} // namespace

TwoVillages::TwoVillages() {
    static std::atomic<int> made;
    m_file = std::filesystem::temp_directory_path() /
             ("velm-villages-" + std::to_string(getpid()) + "-" + std::to_string(made++) + ".osm");
    OsmWriter map;
    for (const Village& village : kVillages) {
        draw(map, village);
    }
    std::ofstream(m_file) << map.document();
}

TwoVillages::~TwoVillages() {
    std::error_code ignored;
    std::filesystem::remove(m_file, ignored);
}

} // namespace Testing
