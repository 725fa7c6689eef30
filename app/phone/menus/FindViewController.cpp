#include "app/phone/menus/FindViewController.h"

#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/screens/base/PositionSharer.h"
#include "app/screens/search/PlaceSource.h"

namespace {

const PlaceSource kRows[] = {
    {"Find_Search", "icon:search:28", [] { flow().openSearch(); }},
    {"Find_Address", "icon:markunread_mailbox:28", [] { flow().openAddressSearch(); }},
    {"Find_Home", "icon:home:28", [] { flow().openHomeNavigate(); }},
    {"Find_Contacts", "icon:contacts:28", [] { flow().openAddressBook(); }},
    {"Find_Gas", "icon:local_gas_station:28", [] { flow().openSearchCategoryName("GAS"); }},
    {"Find_Food", "icon:restaurant:28", [] { flow().openSearchCategoryName("FOOD"); }},
    {"Find_Coffee", "icon:local_cafe:28", [] { flow().openSearchCategoryName("COFFEE"); }},
    {"Find_Parking", "icon:local_parking:28", [] { flow().openSearchCategoryName("PARKING"); }},
    {"Find_Emergency", "icon:local_hospital:28", PlaceSources::kEmergency.open},
    {"Find_Airports", "icon:flight:28", PlaceSources::kAirports.open},
    {"Find_Categories", "icon:apps:28", PlaceSources::kBrowse.open},
    {"Find_Traffic", "icon:traffic:28", [] { flow().openTrafficMap(); }},
    {"Find_Articles", "icon:import_contacts:28", [] { flow().openWikiSearch(); }},
    {"Find_Checkins", "icon:people:28", [] { flow().openCheckins(); }},
};

// The tag of each of those is its index; these follow.
constexpr int kShareTag = std::size(kRows);
constexpr int kTweetTag = kShareTag + 1;

} // namespace

void FindViewController::viewDidLoad() {
    CategoryViewController::viewDidLoad();
    setTitle(getString("Find_Title"));
    workRowsByKeys();
    for (int tag = 0; tag < kShareTag; ++tag) {
        PlaceSourceRow{kRows[tag], tag}.addTo(*this);
    }
    addCategory(getString("Find_Share"), "icon:share:28", kShareTag);
    addCategory(getString("Find_Tweet"), "icon:chat:28", kTweetTag);

    loadLayout("FindShareActivity");
    view()->addSubview(m_shareActivity);
    m_sharer = std::make_shared<PositionSharer>(m_shareActivity, [this] { return view(); });
}

void FindViewController::viewWillAppear(bool animated) {
    CategoryViewController::viewWillAppear(animated);
    m_sharer->setEnabled(true);
}

void FindViewController::viewWillDisappear(bool animated) {
    CategoryViewController::viewWillDisappear(animated);
    m_sharer->setEnabled(false);
}

void FindViewController::didSelectCategory(int tag) {
    if (tag == kShareTag) {
        m_sharer->shareAction();
    } else if (tag == kTweetTag) {
        m_sharer->tweetAction();
    } else {
        playButtonSound();
        kRows[tag].open();
    }
}
