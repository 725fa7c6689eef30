// How the destination screen finds its place and shows it. What its buttons do is in the file beside this one.

#include "app/screens/destination/DestinationFullViewController.h"

#include "KTCore/event/EventManager.h"
#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/core/UnitFormatter.h"
#include "app/screens/base/Edition.h"
#include "app/screens/destination/DestinationActions.h"
#include "app/screens/destination/DestinationSubview.h"
#include "app/screens/destination/DestinationWikiSubview.h"
#include "app/screens/destination/PlaceFlag.h"
#include "app/screens/destination/UserPosition.h"
#include "app/screens/search/SearchFailureText.h"
#include "app/stores/AppEvents.h"
#include "app/stores/DestinationManager.h"

using namespace KTUI;
using KTNav::Address;
using KTNav::GeoPoint;
using Screen = DestinationFullViewController;

namespace {

constexpr int kCoordinateDecimals = 4;

constexpr float kTabletArticleHeight = 322;
constexpr float kTabletPanelHeight = 211;
constexpr float kPhoneLandscapePanelHeight = 174;
constexpr float kPhoneArticleHeight = 160;
constexpr float kPhonePanelHeight = 150;
constexpr float kTabletGap = 2;
constexpr float kBarHeight = 44;
constexpr float kBarMargin = 2;

} // namespace

Screen::DestinationFullViewController(Destination* destination)
    : LocationMapViewController("DestinationFullView"), m_destination(destination) {
    m_hideTopBarInPortraitMode = true;
    m_expandsTitleView = false;
    setZibZibSupported(true);
    setTitle(getString("Destination_Title"));
    setNextButtonText("Navigate");
    bindActions();
}

Screen::Ptr Screen::withHomeLocation() {
    auto screen = std::make_shared<Screen>(DestinationManager::get()->getHomeDestination());
    screen->setTitle(getString("Destination_TitleHome"));
    screen->m_errorMessage = getString("Destination_ErrorHome");
    screen->m_errorDetails = getString("Destination_ErrorHomeMessage");
    screen->m_initAsHome = true;
    return screen;
}

Screen::Ptr Screen::withCurrentLocation() {
    Ptr screen = reverseGeocoding(userPosition(), "Destination_ErrorCurrentLoc");
    screen->setTitle(getString("Destination_TitleCurrentLoc"));
    return screen;
}

Screen::Ptr Screen::withAddressSearch(const Address& address) {
    return geocoding(address, "Destination_ErrorAddress");
}

Screen::Ptr Screen::withAddressSearch(const Address& address, const std::string& name) {
    Ptr screen = geocoding(address, "Destination_ErrorContactAddress");
    screen->m_contactName = name;
    screen->m_contactPhone = address.getPhoneNumber();
    return screen;
}

Screen::Ptr Screen::withCityNameSearch(const std::string& city) {
    Address address;
    address.setCity(city.c_str());
    return geocoding(address, "Destination_ErrorCity");
}

Screen::Ptr Screen::withZipCodeSearch(const std::string& postalCode) {
    Address address;
    address.setPostalCode(postalCode.c_str());
    return geocoding(address, "Destination_ErrorZip");
}

Screen::Ptr Screen::withGeoPointSearch(const GeoPoint& point) {
    return withGeoPointSearch(point, UnitFormatter::formatLatitude(point.getLatitude(), kCoordinateDecimals) + "," +
                                         UnitFormatter::formatLongitude(point.getLongitude(), kCoordinateDecimals));
}

Screen::Ptr Screen::withGeoPointSearch(const GeoPoint& point, const std::string& name) {
    Ptr screen = reverseGeocoding(point, "Destination_ErrorLatLon");
    screen->m_contactName = name;
    return screen;
}

// Looking the place up.

Screen::Ptr Screen::geocoding(const Address& address, const char* errorKey) {
    auto screen = std::make_shared<Screen>();
    screen->m_lookup.geocode(address, screen->awaitAddress(errorKey));
    return screen;
}

Screen::Ptr Screen::reverseGeocoding(const GeoPoint& point, const char* errorKey) {
    auto screen = std::make_shared<Screen>();
    screen->m_lookup.reverseGeocode(point, screen->awaitAddress(errorKey));
    return screen;
}

AddressLookup::Completion Screen::awaitAddress(const char* errorKey) {
    m_errorMessage = getString(errorKey);
    return guard([this](int result, const Address* found) { onAddressResults(result, found); });
}

void Screen::onAddressResults(int result, const Address* found) {
    if (!found) {
        m_errorDetails = searchFailureText(result, getString("Search_ErrorNoResults"));
        updateActivityPanel();
        return;
    }
    Address address = *found;
    if (!m_contactName.empty()) {
        address.setName(m_contactName.c_str());
    }
    if (!m_contactPhone.empty()) {
        address.setPhoneNumber(m_contactPhone.c_str());
    }
    m_destination = DestinationActions::findOrMake(address);
    if (std::exchange(m_saveAfterSearch, false)) {
        addDestination();
    }
    showDestination(true);
}

void Screen::switchToDestination(Destination* destination) {
    m_lookup.cancel();
    m_destination = destination;
    setTitle(plainTitle());
    showDestination(false);
}

// Showing it.

void Screen::viewDidLoad() {
    LocationMapViewController::viewDidLoad();
    subscribe({EVENT_HOME_DESTINATION_CHANGED, EVENT_DESTINATION_CHANGED, EVENT_SELECTED_DESTINATION_CHANGED});
    m_laidOutInLandscape = flow().isLandscape();
    m_waypointOverlay = std::make_shared<PlaceFlag>();
    if (checkAncestrySpecialStateFlag(SPECIAL_STATE_SETTING_ORIGIN)) {
        m_role = Role::SettingOrigin;
    } else if (checkAncestrySpecialStateFlag(SPECIAL_STATE_SETTING_HOME)) {
        m_role = Role::SettingHome;
    }
    if (title() == getString("Destination_Title")) {
        setTitle(plainTitle());
    }
    if (m_destination) {
        showDestination(false);
    } else {
        updateActivityPanel();
    }
}

void Screen::viewWillAppear(bool animated) {
    updateLayout();
    LocationMapViewController::viewWillAppear(animated);
}

void Screen::viewDidAppear(bool animated) {
    LocationMapViewController::viewDidAppear(animated);
    // The mark was for the editor, which has gone.
    clearSpecialStateFlag(SPECIAL_STATE_SETTING_HOME);
    if (m_destination) {
        refresh();
    }
}

GeoPoint Screen::homePoint() const {
    return m_destination ? m_destination->getPoint() : LocationMapViewController::homePoint();
}

void Screen::showDestination(bool autoCenter) {
    if (!isViewLoaded()) {
        return;
    }
    initializeSubviews();
    m_waypointOverlay->plant(m_mapView, m_destination->getPoint());
    m_mapView->setCenterPoint(m_destination->getPoint());
    m_autoCenter = autoCenter;
    updateAutoCenter();
    updateActivityPanel();
    refresh();
}

void Screen::initializeSubviews() {
    m_scrollView->removeAllSubviews();
    m_scrollView->setContentOffset({});
    m_destinationSubview = nullptr;
    m_destinationWikiSubview = nullptr;
    if (m_destination->isWiki()) {
        m_destinationWikiSubview = m_scrollView->add<DestinationWikiSubview>();
        m_destinationWikiSubview->setDestination(m_destination);
    } else {
        m_destinationSubview = m_scrollView->add<DestinationSubview>();
        m_destinationSubview->setDestination(m_destination);
    }
}

void Screen::updateActivityPanel() {
    const bool isWaiting = m_lookup.isWaiting();
    m_destActivityView->setHidden(!m_destination.isNull());
    m_activitySpinner->setAnimating(isWaiting);
    m_activityLabel->setText(isWaiting ? getString("Destination_ActivityLabel") : m_errorMessage);
    m_errorLabel->setText(m_errorDetails);
    m_errorLabel->setHidden(isWaiting);
}

void Screen::refresh() {
    updateDisplay();
    updateLayout();
}

void Screen::updateDisplay() {
    m_showNextButton = m_destination && m_role != Role::SettingOrigin;
    flow().titleViewController().updateNextButton();
    m_buttonBarContainer->setButtons(offeredButtons());
}

std::vector<DestinationButtonBar::ButtonPtr> Screen::offeredButtons() const {
    if (m_role != Role::Ordinary) {
        return {m_role == Role::SettingHome ? m_confirmNewHomeButton : m_confirmNewOriginButton};
    }
    const bool isKept = m_destination && DestinationActions::isKept(*m_destination);
    std::vector<DestinationButtonBar::ButtonPtr> buttons{m_navigationChoicesButton, m_shareButton,
                                                         isKept ? m_editButton : m_saveButton};
    if (isPhoneLandscape()) {
        buttons.push_back(m_viewMapButton);
    }
    return buttons;
}

// Layout.

void Screen::updateLayout() {
    LocationMapViewController::updateLayout();
    // The panel, the bar and the map lie in the content, which on the phone on its side starts below the buttons.
    const Size size = m_adjustableContentBelowTopBar->size();
    const float panelHeight = panelAreaHeight();
    const float gap = flow().isTablet() ? kTabletGap : 0;
    const float top = expanded() ? -(panelHeight + kBarHeight + gap) : 0;
    const float barTop = top + panelHeight + gap;
    const float mapTop = barTop + kBarHeight + gap;
    m_scrollContainer->setFrame({0, top, size.width, panelHeight});
    m_buttonBarContainer->setFrame({kBarMargin, barTop, size.width - 2 * kBarMargin, kBarHeight});
    m_mapViewContainer->setFrame({0, mapTop, size.width, size.height - mapTop});
    m_destActivityView->setFrame(
        view()->bounds().inset({isPhoneLandscape() ? m_adjustableTopBar->height() : 0, 0, 0, 0}));
    m_expandButton->setImage(Image::named(expanded() ? "map_collapse2.png" : "map_expand2.png"));
    layOutPanel();
}

float Screen::panelAreaHeight() const {
    if (flow().isTablet()) {
        return m_destinationWikiSubview ? kTabletArticleHeight : kTabletPanelHeight;
    }
    if (flow().isLandscape()) {
        return kPhoneLandscapePanelHeight;
    }
    return m_destinationWikiSubview ? kPhoneArticleHeight : kPhonePanelHeight;
}

void Screen::layOutPanel() {
    Size content = m_scrollView->size();
    if (m_destinationWikiSubview) {
        content.height = m_destinationWikiSubview->heightAtWidth(content.width);
        m_destinationWikiSubview->setFrame({{}, content});
        m_destinationWikiSubview->updateDisplay();
    }
    send(m_destinationSubview, &DestinationSubview::updateDisplay);
    m_scrollView->setContentSize(content);
}

// Events.

void Screen::onEvent(int event, long param1, long param2) {
    LocationMapViewController::onEvent(event, param1, param2);
    switch (event) {
    case EVENT_HOME_DESTINATION_CHANGED:
        onHomeChanged(KTCore::fromParam<Destination>(param1));
        break;
    case EVENT_DESTINATION_CHANGED:
        if (KTCore::fromParam<Destination>(param1) == destination()) {
            refresh();
        }
        break;
    case EVENT_SELECTED_DESTINATION_CHANGED:
        if (isInFront() && flow().getSelectedDestination()) {
            switchToDestination(flow().getSelectedDestination());
        }
        break;
    case EVENT_WILL_ANIMATE_ROTATION: {
        updateDisplay();
        // A desktop window that only takes a new size, without turning, keeps the map the user enlarged.
        const bool landscape = flow().isLandscape();
        if (std::exchange(m_laidOutInLandscape, landscape) != landscape) {
            setExpanded(false);
        }
        hideShareActionSheetForRotation();
        break;
    }
    case EVENT_DID_ROTATE:
        if (std::exchange(m_loadShareActionSheet, false)) {
            showShareActionSheet();
        }
        break;
    default:
        break;
    }
}

void Screen::onHomeChanged(const Destination* home) {
    const std::string homeTitle = getString("Destination_TitleHome");
    if (home && home == destination()) {
        setTitle(homeTitle);
    } else if (title() == homeTitle) {
        setTitle(plainTitle());
    }
    refresh();
}

std::string Screen::plainTitle() const {
    return getString(m_role == Role::SettingOrigin ? "Destination_TitleOrigin" : "Destination_Title");
}

void Screen::setZibZibEnabled(bool) {
    flow().openZibZibDestinationToolAtPoint(m_mapView->centerPoint());
}
