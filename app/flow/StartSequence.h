#pragma once

#include "KTUI/ViewController.h"

class FlowControllerBase;

/// The way from the launch to readiness: the splash, the offer to rate, the disclaimer and the account. Each step is
/// skipped when it is not due. At the end a waiting link is opened, or else the saved route resumed.
class StartSequence {
public:
    /// What ReviewNagLaunchCount holds once the user has rated, or declined for good.
    static constexpr int kNeverRemind = -2;

    explicit StartSequence(FlowControllerBase& flow) : m_flow(flow) {}

    /// The sequence begins when both the application and the splash, if there is one, are done.
    void waitForSplash() { m_waitingForSplash = true; }
    void splashDone();
    void appInitDone();
    void doneWithRateMe(bool rate);
    void disclaimerDoneNeverAgain(bool neverAgain);
    void haveAccount();
    /// A successful sign-in makes the application ready too, but resumes no route.
    void signedIn();
    /// Takes the disclaimer away, at the application's end.
    void abandon() { m_disclaimer.reset(); }

    bool disclaimerAgreedTo() const { return m_disclaimerAgreedTo; }
    bool readyToGo() const { return m_readyToGo; }
    static bool hasDismissedDisclaimer();
    /// Whether the user has only a generated account, and has not asked to be left alone about it.
    static bool shouldRemindOfAccount();

    static void launchReviewURL();
    static void reviewOptOut();
    static void reviewRemind();

private:
    void startWhenNothingIsAwaited();
    void startDisclaimer();
    /// Whether this home has agreed to the disclaimer in some version; a home without preferences never has.
    static bool hasAgreed();
    /// A trip that the application was guiding when it ended skips the start-up screens, unless it cannot resume.
    static bool resumesTripAtOnce();
    static bool shouldShowRateMe();

    FlowControllerBase& m_flow;
    std::shared_ptr<KTUI::ViewController> m_disclaimer;
    bool m_waitingForApp = true;
    bool m_waitingForSplash = false;
    bool m_disclaimerAgreedTo = false;
    bool m_readyToGo = false;
};
