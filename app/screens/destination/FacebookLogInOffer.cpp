#include "app/screens/destination/FacebookLogInOffer.h"

#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/services/social/FacebookLayer.h"

namespace {

constexpr int kLogInButton = 1;
/// The question leaves the screen first.
constexpr double kLogInDelaySeconds = 0.25;

} // namespace

FacebookLogInOffer::FacebookLogInOffer(KTUI::ViewController* screen, KTUI::Callback<void()> onAuthorize)
    : m_screen(screen), m_onAuthorize(std::move(onAuthorize)), m_loginTimer(screen) {}

void FacebookLogInOffer::present() {
    if (m_asking || m_loginTimer.isRunning() || m_waitingForAuthorization) {
        return;
    }
    m_asking = true;
    KTUI::Alert::present("Not logged in to Facebook", "Would you like to log in to Facebook?",
                         {getString("Cancel"), getString("OK")}, m_screen, [this](int button) { answer(button); });
}

void FacebookLogInOffer::answer(int button) {
    m_asking = false;
    if (button != kLogInButton) {
        leaveScreen();
        return;
    }
    m_loginTimer.once(kLogInDelaySeconds, [this] {
        m_onAuthorize();
        m_waitingForAuthorization = true;
        app().facebookLayer()->authorize();
    });
}

void FacebookLogInOffer::logInDidFail(bool cancelled) {
    if (!std::exchange(m_waitingForAuthorization, false)) {
        return;
    }
    if (!cancelled) {
        KTUI::Alert::present("Facebook error", "Unable to log in to Facebook", {getString("OK")});
    }
    leaveScreen();
}

void FacebookLogInOffer::leaveScreen() {
    // A covered screen is out of the window; one that only waits in the background for the browser is not.
    if (m_screen->view()->window()) {
        flow().back();
    } else {
        m_startsOverOnReturn = true;
    }
}

bool FacebookLogInOffer::shouldStartOver() {
    return std::exchange(m_startsOverOnReturn, false);
}
