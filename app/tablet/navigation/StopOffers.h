#pragma once

#include "KTUI/Button.h"
#include "KTUI/Outlet.h"

/// What the map offers when the car has stopped: to drive on from a stop, and at the destination to save the parking
/// spot and to check in. It covers the map and lets every other touch through.
class StopOffers : public KTUI::View {
public:
    StopOffers();

    /// The parking offer has gone by the user's doing.
    KTUI::Callback<void()> onParkingOfferDismissed;

    /// Shows the resume bar and the parking offer that are due, under the guidance bar. Returns the height they take.
    float update(const KTUI::Rect& guidanceBar);
    /// Renews the parking offer, and offers to check in when the user wants that.
    void guidanceDidArrive();
    void dismissSaveParkingButton();
    void hideCheckinOffer() { m_checkinContainer->setHidden(true); }

private:
    /// The offers are made the first time one is due, as most launches never show one.
    void loadOffers();
    bool isParkingOfferDue() const;
    void updateSaveParkingButton(const KTUI::Rect& guidanceBar);
    void updateResumeNavButton(const KTUI::Rect& guidanceBar);
    void saveParkingAction();
    static void resumeNavAction();
    void fbCheckinAction();
    void fbNeverAgainAction();
    void fbCloseAction();

    KTUI::Outlet<KTUI::View> m_saveParkingContainer{this, "saveParkingContainer"};
    KTUI::Outlet<KTUI::View> m_resumeNavContainer{this, "resumeNavContainer"};
    KTUI::Outlet<KTUI::Label> m_resumeNavDestLabel{this, "resumeNavDestLabel"};
    KTUI::Outlet<KTUI::View> m_checkinContainer{this, "fbCheckinContainer"};
    KTUI::Outlet<KTUI::Button> m_neverAgainButton{this, "fbNeverAgainButton"};
    bool m_saveParkingDismissed = false;
    bool m_isLoaded = false;
};
