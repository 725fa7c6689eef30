#include "app/tablet/tests/account/AccountFixture.h"

#include "KTPlatform/Reachability.h"
#include "app/screens/account/CreateAccountViewController.h"
#include "app/screens/account/DeviceListViewController.h"
#include "app/screens/account/ForgotPasswordViewController.h"
#include "app/screens/account/IdFrontPageViewController.h"
#include "app/screens/account/LoginViewController.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class SignIn : public AccountFixture {
protected:
    void answerSocialLogIn(const std::string& name) {
        ui.application().openURL(Testing::answerSocialLogIn(server, desktop.openedURLs.back(), name));
    }
};

TEST_F(SignIn, EachRefusalHasItsOwnMessageAndTheRightPasswordGetsIn) {
    launchWithoutAccount();
    addDevices({"Phone"});
    ui.tap("signInButton");
    submitSignIn("äö", kPassword);
    expectMessage("Login_Username_PW");
    submitSignIn(kUser, "wrong");
    expectMessage("BadLogin");
    EXPECT_FALSE(ui.shows("wrong"));
    screenshotBothWays("account-sign-in");

    ui.fill("passwordText", kPassword);
    const std::pair<Fault, const char*> refusals[] = {
        {refusal("account-locked"), "AccountLocked"},
        {refusal("credentials-expired"), "CredentialsExpired"},
        {Fault::garbled(), "ServerError"},
        {Fault::httpError(503), "NetworkError"},
    };
    for (const auto& [fault, message] : refusals) {
        spoilNextRequest(fault);
        ui.tap("signInButton");
        expectMessage(message);
    }

    spoilNextRequest(Fault::held());
    ui.tap("signInButton");
    ui.screenshot("account-busy");
    ui.tap("activityCloseAction");
    server.clearFaults();
    ASSERT_TRUE(awaitNoModal());
    EXPECT_TRUE(flow().readyToGo());
    EXPECT_EQ(account().getUsername(), kUser);
}

TEST_F(SignIn, CreatingAnAccountAtTheFirstLaunchMakesTheApplicationReady) {
    launchWithoutAccount();
    addDevices({"Phone"});
    ui.tap("createAccountButton");
    submitNewAccount("ab", "one", "two");
    expectMessage("CreateAccount_BasicError");
    ui.fill("emailText", kUser);
    ui.tap("createAccountButton");
    expectMessage("CreateAccount_PasswordMatch");
    submitNewAccount(kUser, "short", "short");
    expectMessage("CreateAccount_AgreeTerms");

    ui.tap("termsOfServiceAction");
    ui.tap("doneAction");
    ui.tap("agreeToTermsButton");
    screenshotBothWays("account-create");
    ui.fill("emailText", "grace@example.org");
    ui.tap("createAccountButton");
    expectMessage("InvalidPassword");

    ui.tap("passwordClearButton");
    ui.tap("confirmPasswordClearButton");
    submitNewAccount(kUser, kPassword, kPassword);
    expectMessage("UsernameUnavailable");
    ui.fill("emailText", "grace@example.org");
    ui.tap("createAccountButton");
    ASSERT_TRUE(awaitNoModal());
    EXPECT_TRUE(flow().readyToGo());
    EXPECT_EQ(account().getUsername(), "grace@example.org");
}

TEST_F(SignIn, TheAddressTravelsThroughTheForgottenPasswordScreenAndBack) {
    launchWithoutAccount();
    addDevices({"Phone"});
    ui.tap("signInButton");
    ui.fill("emailText", "ad");
    ui.tap("forgotPasswordButton");
    EXPECT_EQ(ui.text("emailText"), "ad");
    ui.tap("submitButton");
    expectMessage("InvalidUsername");
    ui.tap("contactSupportAction");
    EXPECT_THAT(desktop.openedURLs, ElementsAre(server.url("/support")));

    ui.fill("emailText", kUser);
    screenshotBothWays("account-forgot-password");
    spoilNextRequest(refusal("account-locked"));
    ui.tap("submitButton");
    expectMessage("AccountLocked");
    ui.tap("submitButton");
    expectMessage("ForgotPW_Confirmation");
    EXPECT_FALSE(std::filesystem::is_empty(server.dataDirectory() / "outbox"));
    EXPECT_TRUE(accountModal<LoginViewController_ipad>());

    ui.tap("backButton");
    ui.tap("createAccountButton");
    EXPECT_EQ(ui.text("emailText"), kUser);
}

TEST_F(SignIn, EscapeGoesBackFromEachFormAsItsBackOrCancelWould) {
    launchWithoutAccount();
    ui.tap("signInButton");
    ui.tap("forgotPasswordButton");
    ASSERT_TRUE(accountModal<ForgotPasswordViewController>());
    ui.press(KTUI::Key::Escape);
    ASSERT_TRUE(accountModal<LoginViewController_ipad>()) << "Escape does not cancel the forgotten password";
    ui.press(KTUI::Key::Escape);
    ASSERT_TRUE(accountModal<IdFrontPageViewController_ipad>()) << "Escape does not leave the sign-in";
    ui.tap("createAccountButton");
    ASSERT_TRUE(accountModal<CreateAccountViewController>());
    ui.press(KTUI::Key::Escape);
    EXPECT_TRUE(accountModal<IdFrontPageViewController_ipad>());
}

TEST_F(SignIn, EachFormOpensWithItsFirstEmptyFieldTakingTheKeys) {
    const auto typingInto = [&] {
        const KTUI::TextInput* input = ui.window().focusedInput();
        return input ? input->name() : std::string("nothing");
    };
    launchWithoutAccount();
    ui.tap("signInButton");
    EXPECT_EQ(typingInto(), "emailText");
    ui.type("ad");
    EXPECT_EQ(ui.text("emailText"), "ad");
    ui.tap("forgotPasswordButton");
    EXPECT_EQ(typingInto(), "nothing") << "its one field holds the address already";
    ui.press(KTUI::Key::Escape);
    EXPECT_EQ(typingInto(), "passwordText") << "the address came back with the sign-in";
    ui.press(KTUI::Key::Escape);
    ui.tap("createAccountButton");
    EXPECT_EQ(typingInto(), "passwordText");
    ui.tap("emailClearButton");
    ui.press(KTUI::Key::Escape);
    ui.tap("createAccountButton");
    EXPECT_EQ(typingInto(), "emailText");
}

TEST_F(SignIn, AFullAccountListsItsDevicesUntilOneIsRemoved) {
    launchWithoutAccount();
    addDevices({"Phone", "Old tablet", "Car"});
    ui.tap("signInButton");
    submitSignIn();
    ASSERT_TRUE(ui.waitFor("Old tablet"));
    EXPECT_TRUE(accountModal<DeviceListViewController>());
    screenshotBothWays("account-device-limit");
    removeFirstDevice("Cancel");
    EXPECT_FALSE(ui.has("activityView"));

    spoilNextRequest(Fault::httpError(500));
    removeFirstDevice();
    expectMessage("NetworkError");

    // The removal succeeds, and the sign-in after it does not.
    spoilNextRequest(Fault::slow(0));
    spoilNextRequest(Fault::garbled());
    removeFirstDevice();
    expectMessage("ServerError");
    EXPECT_EQ(ui.find<KTUI::TableView>("tableView")->numberOfRows(), 2);

    removeFirstDevice();
    ASSERT_TRUE(awaitNoModal());
    EXPECT_TRUE(flow().readyToGo());
}

TEST_F(SignIn, TheSocialNetworksFailuresLeaveThePageOpenForAnotherTry) {
    launchWithoutAccount();
    ui.tap("facebookAction");
    answerSocialLogIn("");
    expectMessage("FacebookLoginError");

    ui.tap("facebookAction");
    const std::string answer = Testing::answerSocialLogIn(server, desktop.openedURLs.back(), "Ada");
    server.inject(Service::Social, Fault::reply("[]"), Testing::LocalServices::kAlways);
    ui.application().openURL(answer);
    expectMessage("FacebookLoginError");
    server.clearFaults();

    ui.tap("facebookAction");
    ASSERT_TRUE(awaitNoModal());
    EXPECT_EQ(desktop.openedURLs.size(), 2U);
    EXPECT_TRUE(account().usingFacebookCredentials());

    ui.waitFor("Maybe Later");
    ui.tap("Maybe Later");
    flow().selectSettings();
    ui.settle();
    ui.tap("Quorvel-ID");
    EXPECT_TRUE(ui.waitFor("Signed in with Facebook"));
    EXPECT_FALSE(ui.has("changeIdButton"));
    EXPECT_FALSE(ui.has("changePasswordButton"));
}

TEST_F(SignIn, ARefusedFacebookAccountSaysWhyAndSignsInWithFacebookAgain) {
    launchWithoutAccount();
    ui.tap("facebookAction");
    answerSocialLogIn("Ada");
    ASSERT_TRUE(awaitNoModal());
    ui.waitFor("Maybe Later");
    ui.tap("Maybe Later");
    awaitQuiet();
    const std::string username = account().getUsername();
    account().setPassword("not what the service holds");

    flow().selectSettings();
    ui.settle();
    ui.tap("Quorvel-ID");
    expectMessage("FacebookSignInRefused");
    ASSERT_TRUE(accountModal<IdFrontPageViewController_ipad>());
    EXPECT_TRUE(ui.find<KTUI::Button>("facebookAction")->looksPrimary());
    EXPECT_FALSE(ui.find<KTUI::Button>("createAccountButton")->looksPrimary());
    ui.tap("facebookAction");
    ASSERT_TRUE(awaitNoModal());
    EXPECT_TRUE(account().usingFacebookCredentials());
    EXPECT_EQ(account().getUsername(), username);
}

TEST_F(SignIn, TheExplanationComesFromTheConfiguredAddressOrElseFromTheBundle) {
    configure("Application", "WhyQuorvelID", server.url("/support"));
    launchWithoutAccount();
    for (const char* source : {"/support", "quorvelid.html"}) {
        ui.tap("whyQuorvelIDAction");
        ASSERT_TRUE(ui.waitFor("webView"));
        EXPECT_THAT(ui.find<KTUI::WebView>("webView")->url(), HasSubstr(source));
        EXPECT_TRUE(ui.has(getString("WhyQuorvelID_Title")));
        ui.tap("doneAction");
        KTPlatform::Reachability::setOverride(KTPlatform::Reachability::Link::None);
    }
    EXPECT_TRUE(accountModal<IdFrontPageViewController_ipad>());
}

} // namespace
