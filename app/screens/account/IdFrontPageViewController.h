#pragma once

#include "app/screens/account/AccountViewController.h"
#include "app/services/social/FacebookLayerDelegate.h"

/// The first account screen: sign in, create an account, use the social network's identity, or go on with the account
/// the device holds, or else one that the application makes up. It cannot be closed otherwise. Unless it hands over to
/// another account screen, it ends by telling the flow controller haveAccount().
class IdFrontPageViewController : public AccountViewController, public FacebookLayerDelegate {
public:
    IdFrontPageViewController();

    /// How the account that the device holds was signed in.
    enum class SignInWay { Address, Facebook };
    /// The service refused the credentials that the device holds: the page is there to sign in again the same way,
    /// which becomes its main button, and an alert says why. Call once the page is shown.
    void askToSignInAgain(SignInWay way);

    /// Whether a user who goes on without an account of their own is advised to get one.
    bool showReminder() const { return m_showReminder; }
    void setShowReminder(bool show) { m_showReminder = show; }

    void onEvent(int event, long param1, long param2) override;
    void receiveID(const std::string& userID, const std::string& thirdPartyID) override;

protected:
    void viewDidLoad() override;

private:
    void signInAction();
    void createAccountAction();
    void anonymousAction();
    void facebookAction();

    void onFacebookEvent(int event, long requestType);
    void facebookDidFail();
    void registrationDidEnd(bool succeeded);
    void didNoThanks();
    void finish();

    bool m_showReminder = false;
    /// From the tap on the social network's button until its answer has been read.
    bool m_gettingFBCredentials = false;
    bool m_isRegistering = false;
};

using IdFrontPageViewController_ipad = IdFrontPageViewController;
