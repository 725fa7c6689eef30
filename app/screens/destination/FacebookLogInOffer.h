#pragma once

#include "KTUI/Alert.h"
#include "KTUI/Timer.h"
#include "KTUI/ViewController.h"

/// Asks the user of a screen that needs the social network to log in. Declining leaves the screen, and so does a log-in
/// that fails. A screen that the user has moved on from stays where it is, and starts over when they return.
class FacebookLogInOffer {
public:
    /// The screen holds the offer. `onAuthorize` is called just before the log-in starts.
    FacebookLogInOffer(KTUI::ViewController* screen, KTUI::Callback<void()> onAuthorize);

    /// Does nothing while the question is up or the log-in runs.
    void present();
    /// From the start of the log-in to its outcome.
    bool waitingForAuthorization() const { return m_waitingForAuthorization; }
    /// The screen passes EVENT_FACEBOOK_LOGIN and EVENT_FACEBOOK_LOGIN_FAILED on to these. The failure of a log-in that
    /// somebody else began is ignored.
    void logInDidSucceed() { m_waitingForAuthorization = false; }
    void logInDidFail(bool cancelled);

    /// Goes back, unless that would close another screen, which covers this one.
    void leaveScreen();
    /// Ask when the screen appears. True once, if it was covered when it should have been left.
    [[nodiscard]] bool shouldStartOver();

private:
    void answer(int button);

    KTUI::ViewController* m_screen;
    KTUI::Callback<void()> m_onAuthorize;
    KTUI::Timer m_loginTimer;
    bool m_asking = false;
    bool m_startsOverOnReturn = false;
    bool m_waitingForAuthorization = false;
};
