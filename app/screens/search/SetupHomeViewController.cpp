#include "app/screens/search/SetupHomeViewController.h"

#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/screens/search/PlaceSource.h"

namespace {

using namespace PlaceSources;

const std::initializer_list<PlaceSourceRow> kRows = {
    {kCurrentLocation, 6}, {kContacts, 1}, {kRecent, 2}, {kMapPick, 7}, {kAddress, 4}, {kLatLon, 5},
};

} // namespace

SetupHomeViewController::SetupHomeViewController() : CategoryViewController("SetupHomeView") {}

void SetupHomeViewController::viewDidLoad() {
    CategoryViewController::viewDidLoad();
    setTitle(getString("HomeSelection_Title"));
    for (const PlaceSourceRow& row : kRows) {
        row.addTo(*this);
    }
    if (!checkAncestrySpecialStateFlag(SPECIAL_STATE_SETTING_HOME)) {
        setSpecialStateFlag(SPECIAL_STATE_SETTING_HOME);
    }
}

void SetupHomeViewController::didSelectCategory(int tag) {
    playButtonSound();
    openPlaceSource(kRows, tag);
}
