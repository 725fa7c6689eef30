#include "app/screens/search/PlaceSource.h"

#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/screens/search/SearchCategoryViewController.h"

#include <algorithm>

namespace PlaceSources {

const PlaceSource kAddress{"GoTo_CategoryAddress", "goto_address.png", [] { flow().openAddressSearch(); }};
const PlaceSource kAirports{"GoTo_CategoryAirports", "goto_airports.png",
                            [] { flow().openSearchCategoryName("TRAVEL_AIRPORT"); }};
const PlaceSource kBrowse{"GoTo_CategoryBrowse", "goto_shopping.png",
                          [] { flow().openSearchCategoryName(SearchCategoryViewController::kRootId); }};
const PlaceSource kCity{"GoTo_CategoryCity", "goto_city.png", [] { flow().openCityNameSearch(); }};
const PlaceSource kContacts{"GoTo_CategoryContacts", "goto_contacts.png", [] { flow().openContactsList(); }};
const PlaceSource kCurrentLocation{"GoTo_CategoryCurrentLoc", "goto_waypoint.png",
                                   [] { flow().openCurrentLocation(); }};
const PlaceSource kEmergency{"GoTo_CategoryEmergency", "goto_emergency.png",
                             [] { flow().openSearchCategoryName("EMERGENCY"); }};
const PlaceSource kFavorites{"GoTo_CategoryFavorite", "goto_favorites.png", [] { flow().openFavoriteDestinations(); }};
const PlaceSource kFrequent{"GoTo_CategoryFrequent", "goto_frequent.png", [] { flow().openFrequentDestinations(); }};
const PlaceSource kHome{"GoTo_CategoryHome", "goto_home.png", [] { flow().openHomeLocation(); }};
const PlaceSource kIntersection{"GoTo_CategoryIntersection", "goto_intersection.png",
                                [] { flow().openIntersectionSearch(); }};
const PlaceSource kLatLon{"GoTo_CategoryLatLon", "goto_latlon.png", [] { flow().openLatLonSearch(); }};
const PlaceSource kMapPick{"GoTo_CategoryZibZib", "goto_zibzib.png", [] { flow().openZibZibDestinationTool(); }};
const PlaceSource kParkingSpots{"GoTo_CategoryParkingSpots", "goto_parkingspots.png",
                                [] { flow().openParkingSpotList(); }};
const PlaceSource kPointsOfInterest{"GoTo_CategoryPOI", "goto_poi.png",
                                    [] { flow().openSearchCategoryName("PLACES_OF_INTEREST"); }};
const PlaceSource kRecent{"GoTo_CategoryRecent", "goto_recent.png", [] { flow().openRecentDestinations(); }};
const PlaceSource kSaved{"GoTo_CategorySaved", "goto_saved.png", [] { flow().openSavedDestinations(); }};
const PlaceSource kSearch{"GoTo_CategorySearch", "goto_search.png", [] { flow().openSearch(); }};
const PlaceSource kZipCode{"GoTo_CategoryZipCode", "goto_zipcode.png", [] { flow().openZipCodeSearch(); }};

} // namespace PlaceSources

void PlaceSourceRow::addTo(CategoryViewController& menu) const {
    menu.addCategory(getString(source.titleKey), source.icon, tag);
}

void openPlaceSource(std::initializer_list<PlaceSourceRow> rows, int tag) {
    const auto row = std::ranges::find(rows, tag, &PlaceSourceRow::tag);
    if (row != rows.end()) {
        row->source.open();
    }
}
