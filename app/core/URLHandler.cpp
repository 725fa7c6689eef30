#include "app/core/URLHandler.h"

#include "KTCore/event/EventManager.h"
#include "KTCore/string/Convert.h"
#include "KTNav/location/LocationManager.h"
#include "KTUI/Alert.h"
#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/core/Utilities.h"
#include "app/stores/AppEvents.h"
#include "app/stores/Destination.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

using KTCore::String;
using KTNav::Address;
using KTNav::GeoPoint;
using Query = std::map<std::string, std::string>;

const char* const kDefaultWebMap = "https://www.openstreetmap.org/";

struct TextField {
    const char* key;
    const char* (Address::*get)() const;
    void (Address::*set)(const char*);
};

/// In the order in which a link names them.
constexpr TextField kTextFields[] = {
    {"street", &Address::getStreet, &Address::setStreet}, {"city", &Address::getCity, &Address::setCity},
    {"state", &Address::getState, &Address::setState},    {"post", &Address::getPostalCode, &Address::setPostalCode},
    {"name", &Address::getName, &Address::setName},       {"country", &Address::getCountry, &Address::setCountry},
};

std::string withoutOuterQuotes(std::string_view value) {
    if (value.starts_with('"') || value.starts_with('\'')) {
        value.remove_prefix(1);
    }
    if (value.ends_with('"') || value.ends_with('\'')) {
        value.remove_suffix(1);
    }
    return std::string(value);
}

constexpr double kLatitudeLimit = 90;
constexpr double kLongitudeLimit = 180;

/// Whether every latitude and longitude that the link names, of the point or of a stop, lies on the globe. A value
/// that does not begin with a number counts as 0, as it always has.
bool namesPossiblePoints(const Query& query) {
    for (const auto& [key, value] : query) {
        const bool isLatitude = key.starts_with("lat");
        if (!isLatitude && !key.starts_with("lon")) {
            continue;
        }
        const std::string_view number = std::string_view(key).substr(3);
        if (!std::all_of(number.begin(), number.end(), [](unsigned char digit) { return std::isdigit(digit); })) {
            continue;
        }
        // Unlike the conversion of the point, this one keeps "nan" and "inf" as what they are.
        const double degrees = std::strtod(value.c_str(), nullptr);
        if (!std::isfinite(degrees) || std::abs(degrees) > (isLatitude ? kLatitudeLimit : kLongitudeLimit)) {
            return false;
        }
    }
    return true;
}

/// Zero when it is missing, no number or off the globe.
double degrees(const Query& query, const char* key, double limit) {
    const double value = query.contains(key) ? KTCore::Convert::toDouble(query.at(key).c_str()) : 0;
    return std::abs(value) <= limit ? value : 0;
}

GeoPoint pointOf(const Query& query, const std::string& suffix = {}) {
    return {degrees(query, ("lat" + suffix).c_str(), kLatitudeLimit),
            degrees(query, ("lon" + suffix).c_str(), kLongitudeLimit)};
}

bool hasPoint(const Query& query) {
    return query.contains("lat") && query.contains("lon");
}

/// The keys of a stop end in the suffix, the number of a route's stop.
KTCore::ObjectRef<Address> addressOf(const Query& query, const std::string& suffix = {}) {
    const auto address = KTCore::makeRef<Address>(pointOf(query, suffix));
    for (const TextField& field : kTextFields) {
        if (const auto value = query.find(field.key + suffix); value != query.end()) {
            (address.get()->*field.set)(value->second.c_str());
        }
    }
    return address;
}

void openDestination(const Query& query) {
    const KTCore::ObjectRef<Address> address = addressOf(query);
    KTCore::EventManager::broadcastEvent(EVENT_URL_DESTINATION, reinterpret_cast<long>(address.get()));
    if (hasPoint(query)) {
        flow().openDestinationWithGeoPointSearch(address->getPoint(), address->getName(), true);
    } else {
        flow().openDestinationWithAddressSearch(address, true);
    }
}

void openSearch(const Query& query) {
    if (query.contains("search")) {
        flow().openSearchResults(query.at("search"),
                                 hasPoint(query) ? pointOf(query)
                                                 : KTNav::LocationManager::getPoint(KTNav::Location::Type::Sensor));
    }
}

} // namespace

/// Tells the user, who may have tapped the link in another program and now waits for it. A burst of such links leaves
/// one message to answer, not one for each.
bool URLHandler::refuse(const char* reasonKey) {
    if (const auto earlierRefusal = m_refusal.lock()) {
        earlierRefusal->dismiss(earlierRefusal->cancelButton(), false);
    }
    m_refusal = KTUI::Alert::present(getString("LinkRefusedTitle"), getString(reasonKey), {getString("OK")});
    return false;
}

void URLHandler::openUrl() {
    if (const std::optional<std::string> url = std::exchange(m_url, std::nullopt)) {
        openUrl(*url);
    }
}

bool URLHandler::openUrl(const std::string& url) {
    constexpr std::string_view kBeforeHost = "://";
    if (url.size() > kLongestLinkBytes) {
        return refuse("LinkRefusedLength");
    }
    const std::string_view link = std::string_view(url).substr(0, url.find('#'));
    const size_t schemeEnd = link.find(kBeforeHost);
    const size_t queryStart = link.find('?');
    if (queryStart == std::string_view::npos || schemeEnd > queryStart) {
        return false;
    }
    const std::string_view rest = link.substr(schemeEnd + kBeforeHost.size());
    const std::string command(rest.substr(0, rest.find_first_of("/?")));
    const Query query = queryDictionary(link.substr(queryStart + 1));
    const bool isCommand = String::icmp(command.c_str(), "dest") == 0 || String::icmp(command.c_str(), "search") == 0 ||
                           String::icmp(command.c_str(), "navigateroute") == 0;
    if (isCommand && !namesPossiblePoints(query)) {
        return refuse("LinkRefusedPlace");
    }

    if (String::icmp(command.c_str(), "dest") == 0) {
        openDestination(query);
        return true;
    }
    if (String::icmp(command.c_str(), "search") == 0) {
        openSearch(query);
    }
    // The stops of "navigateroute" are read, and nothing is done with them: no route is guided from a link.
    if (String::icmp(command.c_str(), "navigateroute") == 0) {
        routeStops(query);
    }
    return false;
}

std::vector<KTCore::ObjectRef<Address>> URLHandler::routeStops(const std::map<std::string, std::string>& query) {
    constexpr int kMostStops = 256;
    std::vector<KTCore::ObjectRef<Address>> stops;
    if (query.contains("gpx")) {
        return stops;
    }
    for (int number = 1; number <= kMostStops; ++number) {
        const std::string suffix = std::to_string(number);
        if (!query.contains("street" + suffix) && !query.contains("lat" + suffix) && !query.contains("lon" + suffix)) {
            break;
        }
        stops.push_back(addressOf(query, suffix));
    }
    return stops;
}

Query URLHandler::queryDictionary(std::string_view query) {
    Query pairs;
    while (!query.empty()) {
        const std::string_view pair = query.substr(0, query.find_first_of("&;"));
        query.remove_prefix(std::min(pair.size() + 1, query.size()));
        if (std::count(pair.begin(), pair.end(), '=') != 1) {
            continue;
        }
        const auto key = Utilities::decodedFromURLParam(pair.substr(0, pair.find('=')));
        const auto value = Utilities::decodedFromURLParam(pair.substr(pair.find('=') + 1));
        if (key && value) {
            pairs[*key] = withoutOuterQuotes(*value);
        }
    }
    return pairs;
}

std::string URLHandler::urlForDest(const Destination* destination) {
    if (!destination) {
        return {};
    }
    const Address& address = *destination->getAddress();
    std::string link = String::formatted("://dest?lat=%f&lon=%f", address.getLatitude(), address.getLongitude()).str();
    for (const TextField& field : kTextFields) {
        if (const std::string_view value = (address.*field.get)(); !value.empty()) {
            link += std::string("&") + field.key + '=' + Utilities::encodedForURLParam(value);
        }
    }
    return link;
}

std::string URLHandler::mapsURLForDest(const Destination* destination) {
    if (!destination) {
        return {};
    }
    const GeoPoint& point = destination->getPoint();
    const std::string coordinates = String::formatted("%f,%f", point.getLatitude(), point.getLongitude()).str();
    const std::string name = Utilities::encodedForURLParam(destination->getDisplayName().view());
    const std::string address = Utilities::encodedForURLParam(destination->getAddress()->toString(false).view());

    std::string link = app().getConfig()->getString("Application", "WebMapURL", kDefaultWebMap);
    link += "?t=m&z=15&ll=" + coordinates + "&q=" + (address.empty() ? coordinates : address);
    if (name != address) {
        link += "(" + name + ")";
    }
    // The parameters are encoded already; this reaches the parentheses of the query term, and any in the base.
    for (const auto& [parenthesis, escaped] : {std::pair("(", "%28"), std::pair(")", "%29")}) {
        for (size_t at = link.find(parenthesis); at != std::string::npos; at = link.find(parenthesis, at)) {
            link.replace(at, 1, escaped);
        }
    }
    // OpenStreetMap knows none of the parameters above, and places its marker by these.
    if (link.starts_with(kDefaultWebMap)) {
        link += String::formatted("&mlat=%f&mlon=%f", point.getLatitude(), point.getLongitude()).str();
    }
    return link;
}
