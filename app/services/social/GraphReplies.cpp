#include "app/services/social/GraphReplies.h"

#include "KTCore/string/Convert.h"
#include "KTCore/system/Console.h"

#include <ctime>
#include <nlohmann/json.hpp>

using KTCore::Console;
using nlohmann::json;

namespace GraphReplies {
namespace {

const json& entries(const json& reply) {
    static const json none = json::array();
    const json& data = member(reply, "data");
    return data.is_array() ? data : none;
}

KTNav::GeoPoint pointOf(const json& place) {
    const json& location = member(place, "location");
    return {number(location, "latitude"), number(location, "longitude")};
}

std::optional<KTCore::DateTime> dateFrom(const std::string& stamp) {
    std::tm date{};
    if (!strptime(stamp.c_str(), "%Y-%m-%dT%H:%M:%S%z", &date)) {
        return std::nullopt;
    }
    const long zoneOffset = date.tm_gmtoff;
    return KTCore::DateTime(static_cast<std::int32_t>(timegm(&date) - zoneOffset));
}

std::shared_ptr<Checkin> checkinFrom(const json& entry) {
    const json& person = member(entry, "from");
    const json& place = member(entry, "place");
    auto checkin = std::make_shared<Checkin>();
    checkin->checkin_id = text(entry, "id");
    checkin->from_id = text(person, "id");
    checkin->from_name = text(person, "name");
    checkin->place_id = text(place, "id");
    checkin->place_name = text(place, "name");
    checkin->coordinates = pointOf(place);
    checkin->creation_date = dateFrom(text(entry, "created_time"));
    return checkin;
}

std::shared_ptr<Place> placeFrom(const json& entry) {
    auto place = std::make_shared<Place>();
    place->place_id = text(entry, "id");
    place->address = KTCore::makeRef<KTNav::Address>(pointOf(entry));
    place->address->setName(text(entry, "name").c_str());
    return place;
}

} // namespace

const json& member(const json& object, const char* name) {
    static const json none;
    const auto found = object.find(name);
    return found == object.end() ? none : *found;
}

std::string text(const json& object, const char* name) {
    const json& value = member(object, name);
    if (value.is_string()) {
        return value.get<std::string>();
    }
    return value.is_number() ? value.dump() : "";
}

double number(const json& object, const char* name) {
    const json& value = member(object, name);
    return value.is_number() ? value.get<double>() : KTCore::Convert::toDouble(text(object, name).c_str());
}

CheckinList checkins(const json& reply) {
    const json& data = member(reply, "data");
    if (data.is_array()) {
        Console::print("App", "Facebook: data is array");
    } else {
        Console::print("App", "Facebook: data is %s", data.is_object() ? "dictionary" : "something unknown");
    }
    CheckinList list;
    for (const json& entry : entries(reply)) {
        list.push_back(checkinFrom(entry));
    }
    return list;
}

PlaceList places(const json& reply) {
    Console::print("App", "Facebook: place search returned");
    PlaceList list;
    for (const json& entry : entries(reply)) {
        list.push_back(placeFrom(entry));
    }
    return list;
}

std::optional<std::vector<std::string>> permissions(const json& reply) {
    const json& list = entries(reply);
    if (list.empty() || !list.back().is_object()) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (const auto& permission : list.back().items()) {
        names.push_back(permission.key());
    }
    return names;
}

} // namespace GraphReplies
