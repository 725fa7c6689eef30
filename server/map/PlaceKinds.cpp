#include "server/map/PlaceKinds.h"

#include "server/base/Text.h"

#include <algorithm>

namespace Services {
namespace {

constexpr auto kCategory = PlaceKind::kCategory;
constexpr auto kCuisine = PlaceKind::kCuisine;

// The values are those of resources/search/categories.xml.
const std::vector<PlaceKind> kKinds = {
    {kCategory, 101, "amenity", {"restaurant", "food_court"}, "restaurants food dining"},
    {kCategory, 102, "amenity", {"fast_food"}, "fast food restaurants"},
    {kCategory, 103, "amenity", {"cafe"}, "coffee shops cafes espresso tea"},
    {kCategory, 104, "amenity", {"bar", "pub", "biergarten", "nightclub"}, "bars pubs beer nightlife"},
    {kCategory, 105, "shop", {"bakery", "pastry"}, "bakery bakeries bread"},
    {kCategory, 201, "amenity", {"fuel"}, "gas stations gasoline fuel petrol"},
    {kCategory, 202, "amenity", {"parking"}, "parking lots garages"},
    {kCategory, 203, "shop", {"car_repair", "tyres"}, "auto car repairs mechanics"},
    {kCategory, 204, "amenity", {"car_rental"}, "car rentals"},
    {kCategory, 301, "amenity", {"hospital", "clinic"}, "hospitals clinics emergency"},
    {kCategory, 302, "amenity", {"police"}, "police stations emergency"},
    {kCategory, 303, "amenity", {"fire_station"}, "fire stations emergency"},
    {kCategory, 304, "amenity", {"pharmacy"}, "pharmacy pharmacies drug stores drugstores"},
    {kCategory, 401, "aeroway", {"aerodrome"}, "airports"},
    {kCategory, 402, "tourism", {"hotel", "motel", "hostel", "guest_house"}, "hotels motels lodging"},
    {kCategory, 403, "amenity", {"bus_station", "ferry_terminal"}, "bus stations transit"},
    {kCategory, 403, "railway", {"station"}, "train stations transit"},
    {kCategory, 501, "tourism", {"museum", "gallery"}, "museums galleries"},
    {kCategory, 502, "tourism", {"attraction", "viewpoint", "zoo", "aquarium", "theme_park"}, "attractions sights"},
    {kCategory, 502, "historic", {}, "attractions sights monuments"},
    {kCategory, 503, "leisure", {"park", "garden", "nature_reserve", "golf_course"}, "parks"},
    {kCategory, 504, "natural", {"beach"}, "beaches"},
    {kCategory, 505, "amenity", {"cinema", "theatre"}, "cinemas movies theaters theatres"},
    {kCategory, 601, "shop", {}, "shops shopping stores"},
    {kCategory, 602, "shop", {"supermarket", "greengrocer"}, "grocery groceries supermarkets"},
    {kCategory, 603, "shop", {"convenience"}, "convenience"},
    {kCategory, 604, "shop", {"clothes", "shoes"}, "clothes clothing"},
    {kCategory, 605, "shop", {"books"}, "books bookstores"},
    {kCategory, 701, "amenity", {"bank"}, "banks atms"},
    {kCategory, 702, "amenity", {"atm"}, "atms cash"},
    {kCategory, 703, "amenity", {"post_office"}, "post offices"},
    {kCategory, 704, "amenity", {"library"}, "library libraries"},
    {kCategory, 705, "amenity", {"school", "college", "university"}, "schools"},
    {kCuisine, 1, "cuisine", {"american", "burger", "steak_house", "barbecue"}, "american burgers"},
    {kCuisine, 2, "cuisine", {"chinese"}, "chinese"},
    {kCuisine, 3, "cuisine", {"indian"}, "indian"},
    {kCuisine, 4, "cuisine", {"italian"}, "italian"},
    {kCuisine, 5, "cuisine", {"japanese", "sushi", "ramen"}, "japanese sushi"},
    {kCuisine, 6, "cuisine", {"mexican"}, "mexican tacos"},
    {kCuisine, 7, "cuisine", {"pizza"}, "pizzas"},
    {kCuisine, 8, "cuisine", {"seafood", "fish"}, "seafood fish"},
    {kCuisine, 9, "cuisine", {"thai"}, "thai"},
};

} // namespace

const std::vector<PlaceKind>& PlaceKind::every() {
    return kKinds;
}

std::vector<const PlaceKind*> PlaceKind::allOf(const Tags& tags) {
    std::vector<const PlaceKind*> kinds;
    for (const PlaceKind& kind : kKinds) {
        const std::vector<std::string> values = split(tags[kind.key], ";");
        const bool listed = std::find_first_of(values.begin(), values.end(), kind.tagValues.begin(),
                                               kind.tagValues.end()) != values.end();
        if (listed || (kind.tagValues.empty() && !values.empty())) {
            kinds.push_back(&kind);
        }
    }
    return kinds;
}

} // namespace Services
