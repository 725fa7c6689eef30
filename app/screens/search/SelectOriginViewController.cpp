#include "app/screens/search/SelectOriginViewController.h"

#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/screens/search/PlaceSource.h"
#include "app/stores/DestinationManager.h"

namespace {

using namespace PlaceSources;

constexpr int kHomeTag = 0;
constexpr int kContactsTag = 2;
constexpr int kCurrentLocationTag = 7;

const std::initializer_list<PlaceSourceRow> kRows = {
    {kCurrentLocation, kCurrentLocationTag},
    {kHome, kHomeTag},
    {kAddress, 5},
    {kSearch, 12},
    {kRecent, 3},
    {kFavorites, 4},
    {kSaved, 1},
    {kMapPick, 15},
    {kContacts, kContactsTag},
    {kCity, 10},
    {kZipCode, 11},
    {kAirports, 13},
    {kBrowse, 14},
    {kLatLon, 6},
};

} // namespace

SelectOriginViewController::SelectOriginViewController()
    : CategoryViewController("SelectOriginView"), m_lastSelection(kCurrentLocationTag) {
    m_wantsSplitScreenLayout = true;
}

void SelectOriginViewController::viewDidLoad() {
    CategoryViewController::viewDidLoad();
    setTitle(getString("OriginSelection_Title"));
    for (const PlaceSourceRow& row : kRows) {
        if (row.tag != kHomeTag || DestinationManager::get()->getHomeDestination()) {
            row.addTo(*this);
        }
    }
    if (!checkAncestrySpecialStateFlag(SPECIAL_STATE_SETTING_ORIGIN)) {
        setSpecialStateFlag(SPECIAL_STATE_SETTING_ORIGIN);
    }
}

void SelectOriginViewController::didSelectCategory(int tag) {
    playButtonSound();
    if (tag == kContactsTag) {
        // The contacts open over everything, and the pane beside the menu stays.
        selectRowWithTag(m_lastSelection);
    } else {
        m_lastSelection = tag;
    }
    if (flow().isTablet()) {
        flow().setPopBeforeNextPush(true);
    }
    openPlaceSource(kRows, tag);
}
