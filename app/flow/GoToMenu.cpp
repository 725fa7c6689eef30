#include "app/flow/GoToMenu.h"

#include <algorithm>

namespace {

using namespace PlaceSources;

const GoToEntry kEntries[] = {
    {kHome, GOTO_HOME},
    {kAddress, GOTO_ADDRESS},
    {kContacts, GOTO_CONTACTS},
    {kRecent, GOTO_RECENT},
    {kFrequent, GOTO_FREQUENT},
    {kFavorites, GOTO_FAVORITES},
    {kSaved, GOTO_SAVED},
    {kMapPick, GOTO_ZIBZIB},
    {kParkingSpots, GOTO_PARKING_SPOTS},
    {kIntersection, GOTO_INTERSECTION},
    {kCity, GOTO_CITY},
    {kZipCode, GOTO_ZIP_CODE},
    {kAirports, GOTO_AIRPORTS},
    {kEmergency, GOTO_EMERGENCY},
    {kPointsOfInterest, GOTO_POI},
    {kLatLon, GOTO_LAT_LON},
    {kCurrentLocation, GOTO_CURRENT_LOCATION},
};

} // namespace

std::span<const GoToEntry> goToEntries() {
    return kEntries;
}

const GoToEntry* findGoToEntry(int tag) {
    const auto entry = std::ranges::find(kEntries, tag, &GoToEntry::tag);
    return entry == std::end(kEntries) ? nullptr : entry;
}
