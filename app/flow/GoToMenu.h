#pragma once

#include "app/screens/search/PlaceSource.h"

#include <span>

/// The identities of the rows of the Go To menu.
enum GoToTag : int {
    GOTO_HOME = 0,
    GOTO_SAVED = 1,
    GOTO_ZIBZIB = 2,
    GOTO_CONTACTS = 3,
    GOTO_RECENT = 4,
    GOTO_FREQUENT = 5,
    GOTO_FAVORITES = 6,
    GOTO_PARKING_SPOTS = 7,
    GOTO_ADDRESS = 8,
    GOTO_INTERSECTION = 9,
    GOTO_CITY = 10,
    GOTO_ZIP_CODE = 11,
    GOTO_AIRPORTS = 12,
    GOTO_POI = 13,
    GOTO_EMERGENCY = 14,
    GOTO_LAT_LON = 16,
    GOTO_CURRENT_LOCATION = 19,
};

/// One way to choose a destination.
struct GoToEntry : PlaceSource {
    GoToTag tag;
};

/// The rows of the Go To menu of either edition, in order.
std::span<const GoToEntry> goToEntries();
/// Null for a tag that is no row's.
const GoToEntry* findGoToEntry(int tag);
