#include "app/flow/GoToMenu.h"

#include "app/core/AppDelegate.h"

#include <algorithm>

namespace {

using Flow = FlowControllerInterface;

constexpr GoToEntry kEntries[] = {
    {"GoTo_CategoryHome", "goto_home.png", GOTO_HOME, &Flow::openHomeLocation},
    {"GoTo_CategoryAddress", "goto_address.png", GOTO_ADDRESS, &Flow::openAddressSearch},
    {"GoTo_CategoryContacts", "goto_contacts.png", GOTO_CONTACTS, &Flow::openContactsList},
    {"GoTo_CategoryRecent", "goto_recent.png", GOTO_RECENT, &Flow::openRecentDestinations},
    {"GoTo_CategoryFrequent", "goto_frequent.png", GOTO_FREQUENT, &Flow::openFrequentDestinations},
    {"GoTo_CategoryFavorite", "goto_favorites.png", GOTO_FAVORITES, &Flow::openFavoriteDestinations},
    {"GoTo_CategorySaved", "goto_saved.png", GOTO_SAVED, &Flow::openSavedDestinations},
    {"GoTo_CategoryZibZib", "goto_zibzib.png", GOTO_ZIBZIB, &Flow::openZibZibDestinationTool},
    {"GoTo_CategoryParkingSpots", "goto_parkingspots.png", GOTO_PARKING_SPOTS, &Flow::openParkingSpotList},
    {"GoTo_CategoryIntersection", "goto_intersection.png", GOTO_INTERSECTION, &Flow::openIntersectionSearch},
    {"GoTo_CategoryCity", "goto_city.png", GOTO_CITY, &Flow::openCityNameSearch},
    {"GoTo_CategoryZipCode", "goto_zipcode.png", GOTO_ZIP_CODE, &Flow::openZipCodeSearch},
    {"GoTo_CategoryAirports", "goto_airports.png", GOTO_AIRPORTS, nullptr, "TRAVEL_AIRPORT"},
    {"GoTo_CategoryEmergency", "goto_emergency.png", GOTO_EMERGENCY, nullptr, "EMERGENCY"},
    {"GoTo_CategoryPOI", "goto_poi.png", GOTO_POI, nullptr, "PLACES_OF_INTEREST"},
    {"GoTo_CategoryLatLon", "goto_latlon.png", GOTO_LAT_LON, &Flow::openLatLonSearch},
    {"GoTo_CategoryCurrentLoc", "goto_waypoint.png", GOTO_CURRENT_LOCATION, &Flow::openCurrentLocation},
};

} // namespace

void GoToEntry::open() const {
    if (opener) {
        (flow().*opener)();
    } else {
        flow().openSearchCategoryName(category);
    }
}

std::span<const GoToEntry> goToEntries() {
    return kEntries;
}

const GoToEntry* findGoToEntry(int tag) {
    const auto entry = std::ranges::find(kEntries, tag, &GoToEntry::tag);
    return entry == std::end(kEntries) ? nullptr : entry;
}
