#include "app/screens/destination/PublishCheckinViewController.h"

#include "KTCore/Errors.h"
#include "KTNetwork/NetworkManager.h"
#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/core/Utilities.h"
#include "app/screens/base/Edition.h"
#include "app/screens/destination/PlaceFlag.h"
#include "app/services/social/FacebookLayer.h"
#include "app/stores/AppEvents.h"

using Screen = PublishCheckinViewController;

namespace {

constexpr float kPanelHeight = 166;
constexpr float kLandscapeExtraHeight = 8;
constexpr float kMapOverlap = 2;
/// The phone in landscape leaves the map a mere strip, in which the flag is to be seen whole.
constexpr int kStripCenterOffset = 18;

void showPublishError() {
    Utilities::showSimpleAlertWithMessageID("FacebookPublishError");
}

bool belongsToCheckin(const ScreenPtr& screen) {
    return screen && (screen->getSpecialStateFlag(SPECIAL_STATE_CHECKIN) ||
                      screen->checkAncestrySpecialStateFlag(SPECIAL_STATE_CHECKIN));
}

} // namespace

Screen::PublishCheckinViewController(CheckinAction action, std::shared_ptr<Place> place)
    : LocationMapViewController("PublishCheckinView"), m_action(action), m_place(std::move(place)) {
    m_hideTopBarInPortraitMode = true;
    setSpecialStateFlag(SPECIAL_STATE_CHECKIN);
    setTitle("Check In");
    bindAction("checkinAction", &Screen::checkinAction);
    bindAction("editCommentAction", &Screen::editCommentAction);
}

Screen::~PublishCheckinViewController() {
    // At the application's end the layer may have gone first.
    if (m_publishing && app().facebookLayer()) {
        app().facebookLayer()->cancelRequests(this);
    }
}

void Screen::viewDidLoad() {
    LocationMapViewController::viewDidLoad();
    subscribe({EVENT_FACEBOOK_REQUEST_FAILED, EVENT_FACEBOOK_RESPONSE, EVENT_FACEBOOK_LOGIN_FAILED});
    m_waypointOverlay = std::make_shared<PlaceFlag>();
    showPlace();
}

KTNav::GeoPoint Screen::homePoint() const {
    return m_place ? m_place->address->getPoint() : LocationMapViewController::homePoint();
}

void Screen::setPlace(std::shared_ptr<Place> place) {
    m_place = std::move(place);
    m_comment.reset();
    if (isViewLoaded()) {
        showPlace();
    }
}

void Screen::setAction(CheckinAction action) {
    m_action = action;
    populateFields();
}

void Screen::setComment(const std::string& comment) {
    m_comment = comment;
    populateFields();
}

void Screen::showPlace() {
    if (m_place) {
        m_waypointOverlay->plant(m_mapView, homePoint());
        m_mapView->setCenterPoint(homePoint());
    } else {
        m_waypointOverlay->removeFromMapView();
    }
    populateFields();
    updateAutoCenter();
}

void Screen::populateFields() {
    const std::string comment = m_comment.value_or("");
    // A place without a name, such as a house, goes by its address.
    m_nameLabel->setText(m_place ? m_place->address->toShortString(true).str() : "");
    m_actionLabel->setText(m_action == CheckinAction::NavigatingTo ? "I'm navigating to" : "I'm at");
    m_messageLabel->setText(comment);
    m_editCommentButton->setTitle(comment.empty() ? "Add Comment" : "Edit Comment");
    m_hairline->setHidden(comment.empty());
    m_checkinButton->setHidden(!m_place);
}

void Screen::updateLayout() {
    LocationMapViewController::updateLayout();
    const float panelHeight = kPanelHeight + (flow().isLandscape() ? kLandscapeExtraHeight : 0);
    const float mapTop = panelHeight + m_buttonBarContainer->height() - kMapOverlap;
    m_mapView->setCenterOffsetY(isPhoneLandscape() ? kStripCenterOffset : 0);
    m_scrollContainer->setHeight(panelHeight);
    m_buttonBarContainer->setY(panelHeight);
    Utilities::setYAndHeight(mapTop, std::max(0.0F, m_adjustableContentBelowTopBar->height() - mapTop),
                             m_mapViewContainer.get());
}

void Screen::editCommentAction() {
    playButtonSound();
    flow().openTextEntry(m_comment.value_or(""), guard([this](const std::string& text) { setComment(text); }));
}

void Screen::backAction() {
    app().facebookLayer()->cancelRequests(this);
    LocationMapViewController::backAction();
}

// Publishing.

void Screen::checkinAction() {
    playButtonSound();
    if (!KTNetwork::NetworkManager::isConnected()) {
        Utilities::showSimpleAlertWithMessageID("NoConnection");
    } else if (m_place) {
        m_publishing = true;
        flow().titleViewController().showActivitySimpleView(getString("FacebookPublishTitle"), "",
                                                            guard([this] { onCheckinCancel(); }));
        app().facebookLayer()->publishAction(m_action, m_place, m_comment, this);
    }
}

void Screen::onCheckinCancel() {
    stopWaiting();
    app().facebookLayer()->cancelRequests(this);
}

bool Screen::stopWaiting() {
    if (!std::exchange(m_publishing, false)) {
        return false;
    }
    flow().titleViewController().hideActivitySimpleView();
    return true;
}

void Screen::publishActionComplete(int result) {
    if (!stopWaiting()) {
        return;
    }
    if (result == KTCore::ERROR_NONE) {
        leaveCheckinScreens();
    } else {
        showPublishError();
    }
}

void Screen::leaveCheckinScreens() {
    KTUI::releaseLater(shared<Screen>());
    ScreenPtr left;
    while (flow().activeController() != left && belongsToCheckin(flow().activeController())) {
        left = flow().activeController();
        LocationMapViewController::backAction();
    }
}

void Screen::onEvent(int event, long param1, long param2) {
    if (event == EVENT_FACEBOOK_RESPONSE && param1 == FACEBOOK_REQUEST_PUBLISH_CHECKIN) {
        flow().back();
        // The tablet's list of places has gone with its pane.
        if (!flow().isTablet()) {
            flow().back();
        }
    } else if (event == EVENT_FACEBOOK_REQUEST_FAILED && param1 == FACEBOOK_REQUEST_PUBLISH_CHECKIN) {
        showPublishError();
    } else if (event == EVENT_FACEBOOK_LOGIN_FAILED) {
        const bool cancelled = param1 != 0;
        if (stopWaiting() && !cancelled) {
            showPublishError();
        }
    }
    LocationMapViewController::onEvent(event, param1, param2);
}
