#include "app/tablet/maps/DestinationCheckinViewController_ipad.h"

#include "KTCore/event/EventManager.h"
#include "KTNetwork/NetworkManager.h"
#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/screens/destination/DestinationActions.h"
#include "app/screens/destination/DestinationCheckinSubview.h"
#include "app/screens/destination/PlaceFlag.h"
#include "app/screens/search/SearchFailureText.h"
#include "app/stores/AppEvents.h"

using Screen = DestinationCheckinViewController_ipad;

Screen::DestinationCheckinViewController_ipad(Destination* destination)
    : LocationMapViewController("DestinationCheckinView"), m_destination(destination) {
    setTitle(getString("Destination_Title"));
    bindAction("editAction", &Screen::editAction);
    bindAction("confirmNewHomeAction", [this] { confirmAction(DestinationActions::confirmAsHome); });
    bindAction("confirmNewOriginAction", [this] { confirmAction(DestinationActions::confirmAsOrigin); });
}

Screen::~DestinationCheckinViewController_ipad() = default;

void Screen::viewDidLoad() {
    LocationMapViewController::viewDidLoad();
    subscribe({EVENT_HOME_DESTINATION_CHANGED, EVENT_DESTINATION_CHANGED, EVENT_SELECTED_CHECKIN_CHANGED});
    m_advertisementView->setCategory("destination_view_a");
    m_advertisementView->setDelegate(&flow());
    m_settingOrigin = checkAncestrySpecialStateFlag(SPECIAL_STATE_SETTING_ORIGIN);
    if (m_settingOrigin) {
        setTitle(plainTitle());
    }
    m_settingHome = !m_settingOrigin && checkAncestrySpecialStateFlag(SPECIAL_STATE_SETTING_HOME);
    setNextButtonText("Navigate");
    m_waypointOverlay = std::make_shared<PlaceFlag>();
    m_destinationSubview = m_scrollView->add<DestinationCheckinSubview>();

    if (!KTNetwork::NetworkManager::isConnected()) {
        showCover("", getString("Search_ErrorNoConnection"), false);
    } else if (m_destination) {
        switchToDestination(m_destination);
    } else {
        showCover(getString("Destination_SelectCheckin"), "", false);
    }
}

void Screen::viewDidAppear(bool animated) {
    LocationMapViewController::viewDidAppear(animated);
    updateDisplay();
}

void Screen::onEvent(int event, long param1, long param2) {
    LocationMapViewController::onEvent(event, param1, param2);
    if (event == EVENT_SELECTED_CHECKIN_CHANGED) {
        onCheckinSelected();
    } else if (event == EVENT_HOME_DESTINATION_CHANGED) {
        onHomeChanged(KTCore::fromParam<Destination>(param1));
    } else if (event == EVENT_DESTINATION_CHANGED && KTCore::fromParam<Destination>(param1) == m_destination.get()) {
        updateDisplay();
    }
}

void Screen::onCheckinSelected() {
    const std::shared_ptr<Checkin> checkin = flow().getSelectedCheckin();
    if (!checkin) {
        m_lookup.cancel();
        showCover(getString("Destination_SelectCheckin"), "", false);
        return;
    }
    showCover(getString("Destination_ActivityLabel"), "", true);
    m_lookup.reverseGeocode(checkin->coordinates,
                            [this](int result, const KTNav::Address* address) { onAddressResults(result, address); });
}

void Screen::onAddressResults(int result, const KTNav::Address* address) {
    const std::shared_ptr<Checkin> checkin = flow().getSelectedCheckin();
    if (!address || !checkin) {
        showCover("", searchFailureText(result, getString("Search_ErrorNoResults")), false);
        return;
    }
    KTNav::Address named = *address;
    named.setName(checkin->place_name.c_str());
    switchToDestination(DestinationActions::findOrMake(named));
}

void Screen::onHomeChanged(const Destination* home) {
    const bool isHome = home && home == m_destination.get();
    setTitle(isHome ? getString("Destination_TitleHome") : plainTitle());
    updateDisplay();
}

void Screen::switchToDestination(Destination* destination) {
    m_destination = destination;
    m_destinationSubview->setDestination(destination);
    m_destinationSubview->setCheckin(flow().getSelectedCheckin());
    m_autoCenter = false;
    m_mapView->setCenterPoint(destination->getPoint());
    updateAutoCenter();
    m_waypointOverlay->plant(m_mapView, destination->getPoint());
    setTitle(plainTitle());
    m_activitySpinner->stopAnimating();
    m_destActivityView->setHidden(true);
    updateDisplay();
}

std::string Screen::plainTitle() const {
    return getString(m_settingOrigin ? "Destination_TitleOrigin" : "Destination_Title");
}

void Screen::showCover(const std::string& activity, const std::string& error, bool spins) {
    m_activityLabel->setText(activity);
    m_activityLabel->setHidden(activity.empty());
    m_errorLabel->setText(error);
    m_errorLabel->setHidden(error.empty());
    m_activitySpinner->setAnimating(spins);
    m_destActivityView->setHidden(false);
    updateDisplay();
}

void Screen::updateDisplay() {
    // Under the cover lies the place of an earlier check-in, which the user does not mean.
    m_showNextButton = m_destination && m_destActivityView->isHidden() && !m_settingOrigin;
    flow().titleViewController().updateNextButton();
    m_buttonBarContainer->setButtons({chooseButton()});
    updateLayout();
}

DestinationButtonBar::ButtonPtr Screen::chooseButton() const {
    if (m_settingHome) {
        return m_confirmNewHomeButton;
    }
    if (m_settingOrigin) {
        return m_confirmNewOriginButton;
    }
    return m_destination && DestinationActions::isKept(*m_destination) ? m_editButton : m_saveButton;
}

void Screen::updateLayout() {
    LocationMapViewController::updateLayout();
    m_portraitTitle->setText(title());
    m_portraitTitle->setHidden(!m_destination);
    if (m_destinationSubview) {
        m_destinationSubview->updateDisplay();
        m_scrollView->setContentSize({m_scrollView->width(), m_destinationSubview->height()});
    }
}

void Screen::addDestination() {
    m_destination = DestinationActions::store(m_destination);
    m_destinationSubview->setDestination(m_destination);
}

void Screen::nextAction() {
    playButtonSound();
    if (!m_destination) {
        return;
    }
    addDestination();
    if (DestinationActions::canAddStop()) {
        flow().openWaypointChoice(m_destination);
    } else {
        flow().openNavigateOptions(m_destination);
    }
}

void Screen::editAction() {
    playButtonSound();
    if (m_destination) {
        addDestination();
        flow().openEditFavorite(m_destination);
    }
}

void Screen::confirmAction(void (*confirm)(Destination*)) {
    playButtonSound();
    if (m_destination) {
        confirm(m_destination);
    }
}
