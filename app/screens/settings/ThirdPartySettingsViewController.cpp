#include "app/screens/settings/ThirdPartySettingsViewController.h"

#include "KTUI/Alert.h"
#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/screens/settings/form/SettingsItemLink.h"
#include "app/services/social/FacebookLayer.h"
#include "app/stores/AppEvents.h"

namespace {

constexpr const char* kOurPage = "www.facebook.com/QuorvelGPSVelm";

bool isLoggedIn() {
    return app().facebookLayer()->validSession();
}

} // namespace

ThirdPartySettingsViewController::ThirdPartySettingsViewController() {
    setTitle("Facebook");
}

void ThirdPartySettingsViewController::loadView() {
    PreferenceForm::loadView();
    addLabel("View and navigate to recent Facebook Places check ins made by your friends. Turn on to login.");
    addToggle("Facebook Places", isLoggedIn, [this] { facebookPlacesAction(); });
    addRow<SettingsItemBreak>();
    addLabel("An option to check in with Facebook on arrival.");
    addToggle("Facebook Check In", PrefBooleanName::OfferFBCheckinOnArrive);
    addRow<SettingsItemBreak>();
    addLabel("For news and support, follow Quorvel on Facebook:");
    const auto link = addRow<SettingsItemLink>();
    link->setLinkText(kOurPage);
    link->setLinkURL(std::string("https://") + kOurPage);

    subscribe({EVENT_FACEBOOK_LOGIN, EVENT_FACEBOOK_LOGOUT, EVENT_FACEBOOK_LOGIN_FAILED});
}

void ThirdPartySettingsViewController::facebookPlacesAction() {
    if (m_processOutstanding) {
        return;
    }
    if (isLoggedIn()) {
        app().facebookLayer()->logout();
    } else {
        // First, because a log-in that cannot start is answered during the call.
        m_processOutstanding = true;
        app().facebookLayer()->authorize();
    }
}

void ThirdPartySettingsViewController::onEvent(int event, long param1, long param2) {
    PreferenceForm::onEvent(event, param1, param2);
    if (event == EVENT_FACEBOOK_LOGIN || event == EVENT_FACEBOOK_LOGOUT) {
        m_processOutstanding = false;
        syncButtons();
    } else if (event == EVENT_FACEBOOK_LOGIN_FAILED) {
        m_processOutstanding = false;
        const bool wasCancelled = param1 != 0;
        if (!wasCancelled) {
            KTUI::Alert::present("Facebook error", "Unable to log in to Facebook. Please try again.",
                                 {getString("OK")});
        }
    }
}
