#include "app/screens/status/StatusViewControllerBase.h"

#include "KTUI/ActionSheet.h"
#include "KTUI/Alert.h"
#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/core/UnitFormatter.h"
#include "app/screens/base/PositionSharer.h"
#include "app/screens/destination/DestinationActions.h"
#include "app/stores/DestinationManager.h"

#include <utility>

using KTCore::DateTime;
using Screen = StatusViewControllerBase;

namespace {

constexpr int kConfirmButton = 1;
constexpr const char* kParkingQuestion =
    "Save this parking spot? It will be added to the \"Saved Parking Spots\" list on the Go To screen.";

} // namespace

Screen::StatusViewControllerBase(const std::string& layoutName, std::string saveSpotTitle)
    : PositionViewController(layoutName), m_saveSpotTitle(std::move(saveSpotTitle)) {
    bindAction("refreshAction", [this] { refreshAction(); });
    bindAction("saveAction", [this] { saveAction(); });
    bindAction("parkingSpotAction", [this] { parkingSpotAction(); });
    bindAction("shareAction", [this] { shareAction(); });
    m_locationAdapter.setIgnoreSimulatedData(true);
}

void Screen::viewDidLoad() {
    PositionViewController::viewDidLoad();
    setTitle(getString("Home_Title"));
    m_shareIcon = m_shareButton->image();
    m_activityView->stopAnimating();
    m_activityViewShare->stopAnimating();
    setAddress(nullptr);
}

void Screen::viewDidAppear(bool animated) {
    PositionViewController::viewDidAppear(animated);
    if (flow().activeController().get() == this) {
        requestAddress();
    }
}

void Screen::updateLocation(const KTNav::Location* location) {
    PositionViewController::updateLocation(location);
    m_heading->setHidden(!PositionLabels::hasSignal());
}

void Screen::updateHeading(float /*radians*/) {
    // The adapter's heading is the course of the fix, but it stands for north where the fix has none.
    const auto degrees = m_locationAdapter.getLocation()->getHeading();
    if (degrees < 0) {
        m_heading->setText(UnitFormatter::kNoValue);
    } else {
        const int sector = KTNav::GeoMath::headingToCardinalDirection(degrees);
        m_heading->setText(UnitFormatter::formatCardinalDirection(sector, true));
    }
}

// The address.

void Screen::refreshAction() {
    playButtonSound();
    requestAddress();
}

void Screen::requestAddress() {
    if (isWaitingForAddress()) {
        return;
    }
    const KTNav::Location& fix = *m_locationAdapter.getLocation();
    if (!fix.isValid()) {
        onAddressResults(nullptr);
        m_locationFreshness->setText("");
        return;
    }
    m_activityView->startAnimating();
    m_lookup.reverseGeocode(fix.getPoint(), [this](int, const KTNav::Address* address) { onAddressResults(address); });
}

void Screen::onAddressResults(const KTNav::Address* address) {
    setAddress(address);
    const KTCore::String now = DateTime::getCurrent().toString(DateTime::Format::None, DateTime::Format::Short);
    m_locationFreshness->setText("Last position " + now.str());
    m_activityView->stopAnimating();
    m_activityViewShare->stopAnimating();
    m_shareButton->setImage(m_shareIcon);
    const ShareType type = std::exchange(m_pendingShare, ShareType::Unknown);
    if (address && type != ShareType::Unknown) {
        PositionSharer::share(type, *m_address, DestinationActions::findOrMake(*m_address));
    }
}

void Screen::setAddress(const KTNav::Address* address) {
    m_address = address ? KTCore::makeRef<KTNav::Address>(*address) : nullptr;
    const std::string unknown = getString("UnknownLocationString");
    m_locationStreet->setText(address ? address->toStringLine1().str() : unknown);
    m_locationCity->setText(address ? address->toStringLine2().str() : "");
    m_locationCombined->setText(address ? address->toString(true).str() : unknown);
    for (const auto& button : {m_saveButton, m_shareButton, m_parkButton}) {
        button->setEnabled(address != nullptr);
    }
}

// Saving.

void Screen::saveAction() const {
    playButtonSound();
    if (m_address) {
        const Destination::Ref destination = DestinationActions::findOrMake(*m_address);
        flow().openEditFavorite(DestinationManager::get()->findOrAddDestination(destination));
    }
}

void Screen::parkingSpotAction() {
    playButtonSound();
    KTUI::Alert::present("", kParkingQuestion, {getString("Cancel"), m_saveSpotTitle}, this, [this](int button) {
        if (button == kConfirmButton && m_address) {
            saveParkingSpot(*m_address);
        }
    });
}

// Sharing.

std::shared_ptr<KTUI::ActionSheet> Screen::beginSharing() {
    const std::vector<ShareType> types = Utilities::getAllowedShareTypes();
    if (types.size() == 1) {
        requestAddressShare(types.front());
        return nullptr;
    }
    const auto chooser = Utilities::shareActionSheet();
    chooser->onClick = guard([this, titles = chooser->buttons()](int button) {
        playButtonSound();
        requestAddressShare(Utilities::shareTypeForString(titles[button]));
    });
    return chooser;
}

void Screen::requestAddressShare(ShareType type) {
    if (type == ShareType::Unknown) {
        return;
    }
    m_pendingShare = type;
    m_activityViewShare->startAnimating();
    m_shareButton->setImage({});
    requestAddress();
}
