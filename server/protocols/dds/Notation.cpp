#include "server/protocols/dds/Notation.h"

#include "server/base/Text.h"
#include "server/protocols/Wire.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace Services::Dds {
namespace {

constexpr double kStepsPerDegree = 1e5;
/// What a point of a line usually takes: two short steps from the one before, each after a comma.
constexpr size_t kStepBytes = 10;
/// A sign and the digits of any long.
constexpr size_t kLongestStepBytes = 24;
/// Latitude and longitude: routes and addresses lie on the ground, and a height is no client's.
constexpr size_t kPositionNumbers = 2;
/// Clients store a street's names in fewer than 250 bytes.
constexpr size_t kLongestNamesBytes = 240;
/// By road class.
constexpr std::array kRoadUses = {"1", "2", "2", "3", "4", "5", "6", "7"};

/// Takes out what has a meaning of its own in a list of names.
std::string plain(std::string name) {
    std::replace(name.begin(), name.end(), '\\', ' ');
    std::replace(name.begin(), name.end(), '/', '-');
    return name.substr(std::min(name.find_first_not_of(": "), name.size()));
}

void addRoutes(std::vector<std::string>& names, const std::vector<RouteNumber>& routes) {
    for (const RouteNumber& route : routes) {
        names.push_back(":RN/" + plain(route.name) + (route.direction.empty() ? "" : "//" + route.direction));
    }
}

std::string listOf(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) {
        if (list.size() + name.size() < kLongestNamesBytes) {
            list = join({list, name}, "\\");
        }
    }
    return list;
}

} // namespace

std::string vectorString(LineView line) {
    std::string text = std::to_string(line.size());
    // A long route's line has thousands of points: each number is written where it goes, with no string of its own.
    text.reserve(text.size() + line.size() * kStepBytes);
    const auto add = [&text](long step) {
        std::array<char, kLongestStepBytes> digits{};
        char* end = std::to_chars(digits.data(), digits.data() + digits.size(), step).ptr;
        text += ',';
        text.append(digits.data(), static_cast<size_t>(end - digits.data()));
    };
    long lat = 0;
    long lon = 0;
    for (const LatLon point : line) {
        const long latStep = std::lround(point.lat * kStepsPerDegree) - lat;
        const long lonStep = std::lround(point.lon * kStepsPerDegree) - lon;
        add(latStep);
        add(lonStep);
        lat += latStep;
        lon += lonStep;
    }
    return text;
}

std::string positionText(LatLon point) {
    return format("%.6f %.6f", point.lat, point.lon);
}

LatLon positionIn(pugi::xml_node node) {
    const std::string_view text = requiredElement(node, "pos").child_value();
    std::vector<std::string> numbers = split(text, ", |\t\r\n");
    std::erase(numbers, "");
    if (numbers.size() != kPositionNumbers) {
        throw HttpError(kBadRequest, "a position is latitude and longitude: " + std::string(text));
    }
    return pointFrom(numbers[0], numbers[1]);
}

std::string roadUseOf(const Road& road) {
    if (road.isRoundabout) {
        return "8";
    }
    if (road.isRamp()) {
        return road.exitNumber.empty() ? "94" : "93";
    }
    return kRoadUses[static_cast<size_t>(road.roadClass)];
}

std::string namesOf(const Road& road) {
    std::vector<std::string> names;
    if (road.isRamp()) {
        names.push_back(road.exitNumber.empty() ? "ramp" : ":EX/" + plain(road.exitNumber));
    }
    names.push_back(plain(road.name));
    addRoutes(names, road.routes);
    return listOf(names);
}

std::string signpostOf(const Carriageway& carriageway) {
    std::vector<std::string> names;
    addRoutes(names, carriageway.signedRoutes());
    for (const std::string& place : carriageway.signedPlaces()) {
        names.push_back(":TO/" + plain(place));
    }
    return listOf(names);
}

std::string offRoadReason(FarPlace place) {
    switch (place) {
    case FarPlace::Origin:
        return "ORIGIN_OFF_ROAD";
    case FarPlace::Stop:
        return "WAYPOINT_OFF_ROAD";
    case FarPlace::Destination:
        return "DESTINATION_OFF_ROAD";
    case FarPlace::None:
        break;
    }
    return "";
}

} // namespace Services::Dds
