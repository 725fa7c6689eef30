#include "app/tablet/navigation/StopOffers.h"

#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/core/ParkingSpotSaver.h"
#include "app/services/social/FacebookLayer.h"
#include "app/stores/PrefsManager.h"

#include <cmath>

using KTUI::Rect;

namespace {

constexpr float kOfferHeight = 50;
constexpr float kParkingOfferWidth = 350;
constexpr float kParkingOfferGap = 12;
constexpr float kResumeBarGap = 2;

} // namespace

StopOffers::StopOffers() {
    bindAction("saveParkingAction", &StopOffers::saveParkingAction);
    bindAction("resumeNavAction", [] { resumeNavAction(); });
    bindAction("fbCheckinAction", &StopOffers::fbCheckinAction);
    bindAction("fbNeverAgainAction", &StopOffers::fbNeverAgainAction);
    bindAction("fbCloseAction", &StopOffers::fbCloseAction);
    setPassesTouchesThrough(true);
}

void StopOffers::loadOffers() {
    if (!m_isLoaded) {
        m_isLoaded = true;
        embedLayout("StopOffers_ipad");
    }
}

float StopOffers::update(const Rect& guidanceBar) {
    if (!m_isLoaded && !isParkingOfferDue() && !app().guidanceLayer()->isGuidancePausedAtWaypoint()) {
        return 0;
    }
    loadOffers();
    updateSaveParkingButton(guidanceBar);
    updateResumeNavButton(guidanceBar);
    for (const auto& offer : {m_saveParkingContainer, m_resumeNavContainer}) {
        if (!isHidden() && !offer->isHidden()) {
            return offer->frame().bottom() - guidanceBar.bottom();
        }
    }
    return 0;
}

void StopOffers::guidanceDidArrive() {
    m_saveParkingDismissed = false;
    if (KTUI::send(app().facebookLayer(), &FacebookLayer::shouldOfferPublishOnArrive)) {
        loadOffers();
        m_checkinContainer->setHidden(false);
    }
}

// The parking spot.

bool StopOffers::isParkingOfferDue() const {
    const GuidanceLayer& guidance = *app().guidanceLayer();
    const bool hasParked =
        guidance.haveArrived() && !guidance.isGuidancePreflight() && !guidance.isGuidancePedestrian();
    return hasParked && !m_saveParkingDismissed && PrefsManager::get(PrefBooleanName::ShowSaveParkingOnMap);
}

void StopOffers::updateSaveParkingButton(const Rect& guidanceBar) {
    m_saveParkingContainer->setHidden(!isParkingOfferDue());
    m_saveParkingContainer->setFrame({std::floor((width() - kParkingOfferWidth) / 2),
                                      guidanceBar.bottom() + kParkingOfferGap, kParkingOfferWidth, kOfferHeight});
}

void StopOffers::dismissSaveParkingButton() {
    m_saveParkingDismissed = true;
    if (m_isLoaded && !m_saveParkingContainer->isHidden()) {
        m_saveParkingContainer->setHidden(true);
        onParkingOfferDismissed();
    }
}

void StopOffers::saveParkingAction() {
    playButtonSound();
    ParkingSpotSaver::saveActivePointAsAddressParkingSpot();
    dismissSaveParkingButton();
}

// Driving on.

void StopOffers::updateResumeNavButton(const Rect& guidanceBar) {
    const GuidanceLayer& guidance = *app().guidanceLayer();
    m_resumeNavContainer->setHidden(!guidance.isGuidancePausedAtWaypoint());
    if (guidance.isGuidancePausedAtWaypoint()) {
        m_resumeNavContainer->setFrame(
            {guidanceBar.x, guidanceBar.bottom() + kResumeBarGap, guidanceBar.width, kOfferHeight});
        m_resumeNavDestLabel->setText(KTUI::send(guidance.nextDestination(), &Destination::getDisplayName).str());
    }
}

void StopOffers::resumeNavAction() {
    playButtonSound();
    app().guidanceLayer()->resumeGuidancePausedForWaypoint();
}

// Checking in.

void StopOffers::fbCheckinAction() {
    fbCloseAction();
    if (const Destination* destination = app().guidanceLayer()->finalDestination()) {
        flow().openSearchResultsPlacesWithDefaultAddress(*destination->getAddress(), CheckinAction::At);
    }
}

void StopOffers::fbNeverAgainAction() {
    playButtonSound();
    m_neverAgainButton->setSelected(!m_neverAgainButton->isSelected());
}

void StopOffers::fbCloseAction() {
    playButtonSound();
    hideCheckinOffer();
    PrefsManager::set(PrefBooleanName::OfferFBCheckinOnArrive, !m_neverAgainButton->isSelected());
}
