#include "server/map/PlaceKinds.h"

#include "server/base/Text.h"

#include <algorithm>

namespace Services {
namespace {

constexpr auto kCategory = PlaceKind::kCategory;
constexpr auto kCuisine = PlaceKind::kCuisine;

/// Values that say no place of the key is there, such as a shop to let: a kind that takes any value takes none of them.
const std::vector<std::string_view> kNoneHere = {"vacant", "no"};

// The values are those of resources/search/categories.xml, and the titles those of its categories, for one place.
// The words are English and French, so that a kind is found by the word of a map whose names are French; accents are
// folded as in the rest of search. A French word that English uses in another sense (service, collège, boutique) is
// left out, or every place of the kind would crowd out those whose names hold the English word.
const std::vector<PlaceKind> kKinds = {
    {kCategory, 101, "amenity", {"restaurant", "food_court"}, "restaurants food dining", "Restaurant"},
    {kCategory, 102, "amenity", {"fast_food"}, "fast food restaurants", "Fast Food"},
    {kCategory, 103, "amenity", {"cafe"}, "coffee shops cafes espresso tea", "Coffee Shop"},
    {kCategory, 104, "amenity", {"bar", "pub", "biergarten", "nightclub"}, "bars pubs beer nightlife", "Bar"},
    {kCategory, 105, "shop", {"bakery", "pastry"}, "bakery bakeries bread boulangeries patisseries", "Bakery"},
    {kCategory, 201, "amenity", {"fuel"}, "gas stations gasoline fuel petrol carburant essence", "Gas Station"},
    {kCategory, 202, "amenity", {"parking"}, "parking lots garages", "Parking"},
    {kCategory, 203, "shop", {"car_repair", "tyres"}, "auto car repairs mechanics", "Auto Repair"},
    {kCategory, 204, "amenity", {"car_rental"}, "car rentals location de voitures", "Car Rental"},
    {kCategory,
     301,
     "amenity",
     {"hospital", "clinic"},
     "hospitals clinics emergency hôpitaux hôpital cliniques urgences",
     "Hospital"},
    {kCategory, 302, "amenity", {"police"}, "police stations emergency commissariat gendarmerie", "Police Station"},
    {kCategory, 303, "amenity", {"fire_station"}, "fire stations emergency casernes de pompiers", "Fire Station"},
    {kCategory, 304, "amenity", {"pharmacy"}, "pharmacy pharmacies drug stores drugstores", "Pharmacy"},
    {kCategory, 401, "aeroway", {"aerodrome"}, "airports aéroports héliports", "Airport"},
    {kCategory, 402, "tourism", {"hotel", "motel", "hostel", "guest_house"}, "hotels motels lodging hôtels", "Hotel"},
    {kCategory, 403, "amenity", {"bus_station", "ferry_terminal"}, "bus stations transit gare routière", "Bus Station"},
    {kCategory, 403, "railway", {"station"}, "train stations transit gares", "Train Station"},
    {kCategory, 501, "tourism", {"museum", "gallery"}, "museums galleries musées", "Museum"},
    {kCategory,
     502,
     "tourism",
     {"attraction", "viewpoint", "zoo", "aquarium", "theme_park"},
     "attractions sights",
     "Attraction"},
    {kCategory, 502, "historic", {}, "attractions sights monuments", "Attraction"},
    {kCategory, 503, "leisure", {"park", "garden", "nature_reserve", "golf_course"}, "parks parcs jardins", "Park"},
    {kCategory, 504, "natural", {"beach"}, "beaches plages", "Beach"},
    {kCategory, 505, "amenity", {"cinema", "theatre"}, "cinemas movies theaters theatres cinémas théâtres", "Theater"},
    {kCategory, 601, "shop", {}, "shops shopping stores magasins", "Store"},
    {kCategory,
     602,
     "shop",
     {"supermarket", "greengrocer"},
     "grocery groceries supermarkets supermarchés épiceries",
     "Grocery Store"},
    {kCategory, 603, "shop", {"convenience"}, "convenience supérettes", "Convenience Store"},
    {kCategory, 604, "shop", {"clothes", "shoes"}, "clothes clothing vêtements chaussures", "Clothing Store"},
    {kCategory, 605, "shop", {"books"}, "books bookstores librairies", "Bookstore"},
    {kCategory, 701, "amenity", {"bank"}, "banks atms banques", "Bank"},
    {kCategory, 702, "amenity", {"atm"}, "atms cash distributeurs", "ATM"},
    {kCategory, 703, "amenity", {"post_office"}, "post offices bureaux de poste", "Post Office"},
    {kCategory, 704, "amenity", {"library"}, "library libraries bibliothèques", "Library"},
    {kCategory, 705, "amenity", {"school", "college", "university"}, "schools écoles lycées universités", "School"},
    {kCuisine, 1, "cuisine", {"american", "burger", "steak_house", "barbecue"}, "american burgers", ""},
    {kCuisine, 2, "cuisine", {"chinese"}, "chinese", ""},
    {kCuisine, 3, "cuisine", {"indian"}, "indian", ""},
    {kCuisine, 4, "cuisine", {"italian"}, "italian", ""},
    {kCuisine, 5, "cuisine", {"japanese", "sushi", "ramen"}, "japanese sushi", ""},
    {kCuisine, 6, "cuisine", {"mexican"}, "mexican tacos", ""},
    {kCuisine, 7, "cuisine", {"pizza"}, "pizzas", ""},
    {kCuisine, 8, "cuisine", {"seafood", "fish"}, "seafood fish", ""},
    {kCuisine, 9, "cuisine", {"thai"}, "thai", ""},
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
        const bool anyValue = std::any_of(values.begin(), values.end(), [](const std::string& value) {
            return std::find(kNoneHere.begin(), kNoneHere.end(), value) == kNoneHere.end();
        });
        if (listed || (kind.tagValues.empty() && anyValue)) {
            kinds.push_back(&kind);
        }
    }
    return kinds;
}

std::string_view PlaceKind::titleOf(const std::vector<const PlaceKind*>& kinds) {
    // A filling station that also keeps a shop is first a filling station, and a supermarket a supermarket rather
    // than any shop.
    const PlaceKind* naming = nullptr;
    for (const PlaceKind* kind : kinds) {
        if (!kind->title.empty() && (!naming || (naming->tagValues.empty() && !kind->tagValues.empty()))) {
            naming = kind;
        }
    }
    return naming ? naming->title : std::string_view();
}

} // namespace Services
