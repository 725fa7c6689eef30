#include "server/traffic/Traffic.h"

#include <pugixml.hpp>

#include <cmath>
#include <stdexcept>
#include <system_error>

namespace Services {
namespace {

constexpr double kOnRoadMetres = 40;
constexpr double kQueueMetresPerSeverity = 130;

std::filesystem::path incidentFileOf(std::filesystem::path mapFile) {
    if (mapFile.extension() == ".pbf") {
        mapFile.replace_extension();
    }
    return mapFile.replace_extension(".incidents.xml");
}

void findQueue(Incident& incident, const Map& map) {
    double leastMetres = kOnRoadMetres;
    const double length = kQueueMetresPerSeverity * incident.severity;
    for (const RoadId id : map.roadIndex.touching(Box::around(incident.point, kOnRoadMetres))) {
        const Road& road = map.roads[id];
        const NearestPoint nearest = nearestOn(road.points, incident.point);
        if (nearest.awayMetres < leastMetres && road.carAccess != CarAccess::Closed) {
            leastMetres = nearest.awayMetres;
            const double end = nearest.alongMetres + (road.isOneWay ? 0 : length / 2);
            incident.queue = slice(road.points, end - length, end);
            incident.road = &road;
        }
    }
}

Incident incidentFrom(pugi::xml_node element, Time now) {
    Incident incident;
    incident.point = {element.attribute("lat").as_double(NAN), element.attribute("lon").as_double(NAN)};
    incident.severity = element.attribute("severity").as_int(1);
    incident.eventCode = element.attribute("code").as_int();
    incident.text = trimmed(element.child_value());
    incident.began = now - std::chrono::minutes(element.attribute("began-minutes-ago").as_int());
    if (const pugi::xml_attribute ends = element.attribute("ends-in-minutes")) {
        incident.ends = now + std::chrono::minutes(ends.as_int());
    }
    return incident;
}

} // namespace

Traffic Traffic::load(const std::filesystem::path& mapFile, const Map& map) {
    Traffic traffic;
    traffic.updated = std::chrono::system_clock::now();
    const std::filesystem::path file = incidentFileOf(mapFile);
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        // An extract whose name is about as long as a file's may be has no name left for its incidents.
        if (error && error != std::errc::filename_too_long) {
            throw std::filesystem::filesystem_error("cannot look for incidents", file, error);
        }
        return traffic;
    }
    pugi::xml_document document;
    if (const pugi::xml_parse_result result = document.load_file(file.c_str()); !result) {
        throw std::runtime_error("cannot read " + file.string() + ": " + result.description());
    }
    const pugi::xml_node root = document.child("incidents");
    traffic.flowsFreelyElsewhere = std::string_view(root.attribute("elsewhere").value()) == "free-flowing";
    for (const pugi::xml_node element : root.children("incident")) {
        Incident& incident = traffic.incidents.emplace_back(incidentFrom(element, traffic.updated));
        if (!incident.point.isValid()) {
            throw std::runtime_error("an incident in " + file.string() + " has no position");
        }
        findQueue(incident, map);
    }
    return traffic;
}

} // namespace Services
