#pragma once

#include <initializer_list>

class CategoryViewController;

/// A way of choosing a place, as the menus offer it. Several menus show the same ones, each under tags of its own.
struct PlaceSource {
    /// A key of the string table.
    const char* titleKey;
    const char* icon;
    /// Asks the flow controller for the screen.
    void (*open)();
};

namespace PlaceSources {

extern const PlaceSource kAddress;
extern const PlaceSource kAirports;
extern const PlaceSource kBrowse;
extern const PlaceSource kCity;
extern const PlaceSource kContacts;
extern const PlaceSource kCurrentLocation;
extern const PlaceSource kEmergency;
extern const PlaceSource kFavorites;
extern const PlaceSource kFrequent;
extern const PlaceSource kHome;
extern const PlaceSource kIntersection;
extern const PlaceSource kLatLon;
extern const PlaceSource kMapPick;
extern const PlaceSource kParkingSpots;
extern const PlaceSource kPointsOfInterest;
extern const PlaceSource kRecent;
extern const PlaceSource kSaved;
extern const PlaceSource kSearch;
extern const PlaceSource kZipCode;

} // namespace PlaceSources

/// A row of such a menu.
struct PlaceSourceRow {
    const PlaceSource& source;
    int tag;

    void addTo(CategoryViewController& menu) const;
};

/// Opens the source of the row with that tag, if there is one.
void openPlaceSource(std::initializer_list<PlaceSourceRow> rows, int tag);
