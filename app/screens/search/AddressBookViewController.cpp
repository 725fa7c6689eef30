#include "app/screens/search/AddressBookViewController.h"

#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/screens/search/PlaceSource.h"

namespace {

using namespace PlaceSources;

const std::initializer_list<PlaceSourceRow> kRows = {
    {kHome, 0}, {kRecent, 3}, {kFrequent, 4}, {kFavorites, 1}, {kSaved, 2}, {kContacts, 5},
};

} // namespace

AddressBookViewController::AddressBookViewController() {
    m_wantsSplitScreenLayout = flow().isTablet();
}

void AddressBookViewController::viewDidLoad() {
    CategoryViewController::viewDidLoad();
    setTitle(getString("AddressBook_Title"));
    for (const PlaceSourceRow& row : kRows) {
        row.addTo(*this);
    }
}

void AddressBookViewController::didSelectCategory(int tag) {
    playButtonSound();
    if (flow().isTablet()) {
        flow().setPopBeforeNextPush(true);
    }
    openPlaceSource(kRows, tag);
}
