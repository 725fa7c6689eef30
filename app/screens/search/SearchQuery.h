#pragma once

#include "KTNav/address/Address.h"
#include "KTNav/address/AddressCategory.h"
#include "KTNav/route/Route.h"

#include <string>

enum class SearchType {
    Text = 0,
    Address = 1,
    CityName = 2,
    ZipCode = 3,
    Category = 4,
    /// Encyclopedia articles. The caller installs their provider beforehand.
    Wiki = 5,
    /// Places of the social network, which the address manager knows nothing of.
    Places = 6,
};

/// Where a search for a text, a category or articles looks.
enum class SearchNearType {
    Point = 0,
    /// Near a place that is only known by its name so far.
    PlaceName = 1,
    Route = 2,
};

/// What a list of results searches for. It owns all that it names.
struct SearchQuery {
    SearchType type = SearchType::Text;
    std::string text = {};
    KTCore::ObjectRef<KTNav::AddressCategory> category = {};
    KTNav::Address address = {};

    SearchNearType nearType = SearchNearType::Point;
    KTNav::GeoPoint nearThisPoint = {};
    std::string nearThisString = {};
    KTCore::ObjectRef<KTNav::Route> nearThisRoute = {};
};
