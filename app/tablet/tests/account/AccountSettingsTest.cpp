#include "app/tablet/tests/account/AccountFixture.h"

#include "KTPlatform/Reachability.h"
#include "app/screens/account/ChangePasswordSettingsViewController.h"
#include "app/screens/account/GeneratedIdSettingsViewController.h"
#include "app/screens/account/IdFrontPageViewController.h"
#include "app/screens/account/IdSettingsViewController_ipad.h"

#include <chrono>

namespace {

using testing::Contains;
using testing::HasSubstr;

constexpr const char* kNoOtherDevices = "There are no other devices associated with this account.";
/// The settings menu, and the screen beside it.
constexpr size_t kMenuAndPane = 2;

/// Long enough for requests sent at once to arrive under the slowest build that runs these tests.
constexpr std::chrono::milliseconds kQuietBeforeThePasswordChanges{500};

class AccountSettings : public AccountFixture {
protected:
    void openSettings() {
        startWithoutFix();
        flow().selectSettings();
        ui.settle();
        ui.tap("Quorvel-ID");
    }

    void reopenSettings() {
        flow().setPopBeforeNextPush(true);
        flow().openSettingsId();
        ui.settle();
    }

    void signInFromSettings(std::initializer_list<const char*> otherDevices) {
        openSettings();
        addDevices(otherDevices);
        ui.tap("Sign in");
        submitSignIn();
        ASSERT_TRUE(awaitNoModal());
        ASSERT_TRUE(ui.waitFor(*otherDevices.begin()));
        ui.settle();
    }

    void signOut() {
        ui.tap("signOutButton");
        ui.tap("Sign out");
    }

    bool awaitOverview() {
        const bool isBack = ui.waitUntil([] { return active<IdSettingsViewController_ipad>() != nullptr; });
        ui.settle();
        return isBack;
    }

    /// Whatever was asked of the services reaches them before the password changes elsewhere, so that the next
    /// request is the first one refused, however slowly this build runs.
    void changeThePasswordElsewhere() {
        size_t asked = server.requests(Service::Any).size();
        auto lastAsked = std::chrono::steady_clock::now();
        ASSERT_TRUE(ui.waitUntil([&] {
            if (const size_t now = server.requests(Service::Any).size(); now != asked) {
                asked = now;
                lastAsked = std::chrono::steady_clock::now();
            }
            return std::chrono::steady_clock::now() - lastAsked >= kQuietBeforeThePasswordChanges;
        }));
        account().setPassword("changed on the phone");
    }

    void expectTheVoicesListed() {
        ASSERT_TRUE(awaitNoModal());
        EXPECT_TRUE(ui.waitUntil([this] { return !ui.shows(getString("VoiceProductList_SignInRefused")); }));
        EXPECT_TRUE(ui.waitFor("previewButton"));
        EXPECT_FALSE(ui.shows(getString("VoiceProductList_LoadFailed")));
    }

    void refuseThePasswordAtTheVoiceList() {
        flow().selectSettings();
        ui.settle();
        ui.tap("Voice & Sound");
        changeThePasswordElsewhere();
        ui.tap("Get and Manage Voices");
        ASSERT_TRUE(ui.waitFor(getString("SignInRefused")));
    }
};

TEST_F(AccountSettings, AMadeUpAccountBecomesTheUsersOwn) {
    openSettings();
    screenshotBothWays("account-generated");
    ui.tap("Learn More");
    ui.tap("doneAction");
    ui.tap("Sign in");
    submitSignIn();
    expectMessage("BadLogin");
    ui.tap("backButton");
    EXPECT_FALSE(accountModal());
    EXPECT_TRUE(active<GeneratedIdSettingsViewController>());

    ui.tap("Create Quorvel ID");
    ui.tap("agreeToTermsButton");
    submitNewAccount(kUser, kPassword, kPassword);
    ASSERT_TRUE(awaitNoModal());
    ASSERT_TRUE(ui.waitFor(kNoOtherDevices));
    EXPECT_EQ(ui.text("userLabel"), kUser);
    EXPECT_EQ(flowController().stacks().depth(), kMenuAndPane);
    EXPECT_THAT(server.requests(Service::Accounts), Contains(HasSubstr("modify-account")));
}

TEST_F(AccountSettings, TheSignInCardGivesTheKeysBackToTheButtonThatOpenedIt) {
    openSettings();
    const auto signIn = ui.find<KTUI::Button>("Sign in");
    const auto openByKeys = [&] {
        ui.window().focusControl(signIn);
        ui.press(KTUI::Key::Return);
        ui.settle();
        EXPECT_TRUE(accountModal());
    };
    const struct {
        const char* how;
        std::vector<KTUI::KeyEvent> keys;
    } closings[] = {
        {"Escape from the field it opens with", {{KTUI::Key::Escape}}},
        {"Escape from the next field", {{KTUI::Key::Tab}, {KTUI::Key::Escape}}},
        {"Return on its back button", {{KTUI::Key::Tab, {}, true}, {KTUI::Key::Return}}},
    };
    for (const auto& closing : closings) {
        openByKeys();
        for (const KTUI::KeyEvent& key : closing.keys) {
            ui.window().sendKey(key);
        }
        ui.settle();
        EXPECT_FALSE(accountModal()) << closing.how;
        EXPECT_EQ(ui.window().focusedControl(), signIn.get()) << closing.how;
    }

    openByKeys();
    ui.tap("backButton");
    ui.settle();
    EXPECT_FALSE(accountModal());
    EXPECT_FALSE(ui.window().focusedControl()) << "A touch closed it";
}

TEST_F(AccountSettings, AScreenThatIsCoveredGivesWayOnlyWhenItComesBack) {
    openSettings();
    const ScreenPtr other = push<ManagedViewController>();
    flow().openRegister(true);
    ui.tap("agreeToTermsButton");
    submitNewAccount(kUser, kPassword, kPassword);
    ASSERT_TRUE(awaitNoModal());
    EXPECT_EQ(active(), other);

    flow().back();
    EXPECT_TRUE(awaitOverview());
}

TEST_F(AccountSettings, DevicesAreListedAndRemoved) {
    signInFromSettings({"Phone", "The tablet in the kitchen"});
    EXPECT_THAT(server.requests(Service::Accounts), Contains(HasSubstr("merge")));
    screenshotBothWays("account-settings");

    spoilNextRequest(Fault::httpError(500));
    removeFirstDevice();
    expectMessage("NetworkError");
    for (int count = 0; count < 2; ++count) {
        removeFirstDevice();
        ui.waitUntilGone("Deleting Device");
    }
    EXPECT_TRUE(ui.has(kNoOtherDevices));

    spoilNextRequest(Fault::garbled());
    reopenSettings();
    expectMessage("ServerError");

    KTPlatform::Reachability::setOverride(KTPlatform::Reachability::Link::None);
    reopenSettings();
    EXPECT_TRUE(ui.shows("A network connection is required"));
}

TEST_F(AccountSettings, SigningOutLeadsToAnotherAccountAndItsDevices) {
    signInFromSettings({"Phone"});
    addDevices({"Car"}, "grace@example.org");
    signOut();
    EXPECT_FALSE(account().hasAccountCredentials());
    ui.tap("signInButton");
    submitSignIn("grace@example.org");
    ASSERT_TRUE(ui.waitFor("Car"));
    EXPECT_FALSE(ui.has("Phone"));
    EXPECT_EQ(ui.text("userLabel"), "grace@example.org");

    signOut();
    ui.tap("anonymousButton");
    ASSERT_TRUE(ui.waitFor("Create Quorvel ID"));
    EXPECT_EQ(flowController().stacks().depth(), kMenuAndPane);
}

TEST_F(AccountSettings, TheIdChangesForOneWhoKnowsThePassword) {
    signInFromSettings({"Phone"});
    addDevices({"Car"}, "grace@example.org");
    ui.tap("changeIdButton");
    const auto submit = [this](const std::string& address, const std::string& password) {
        ui.fill("emailText", address);
        ui.fill("passwordText", password);
        ui.tap("submitButton");
    };
    submit("ab", kPassword);
    expectMessage("InvalidUsername");
    submit("lovelace@example.org", "Analytical");
    expectMessage("BadPassword");
    EXPECT_EQ(ui.find<KTUI::TextField>("passwordText")->text(), "");
    submit("grace@example.org", kPassword);
    expectMessage("UsernameUnavailable");
    screenshotBothWays("account-change-id");

    submit("lovelace@example.org", kPassword);
    ASSERT_TRUE(awaitOverview());
    EXPECT_EQ(ui.text("userLabel"), "lovelace@example.org");
    signOut();
    ui.tap("signInButton");
    EXPECT_EQ(ui.text("emailText"), "lovelace@example.org") << "the sign-in offers the ID as it was";
}

TEST_F(AccountSettings, APasswordChangedElsewhereAsksToSignInAgainAndKeepsTheAccount) {
    signInFromSettings({"Phone"});
    refuseThePasswordAtTheVoiceList();
    screenshotBothWays("account-sign-in-refused");
    expectMessage("SignInRefused");
    ASSERT_TRUE(accountModal<IdFrontPageViewController_ipad>());
    EXPECT_TRUE(ui.find<KTUI::Button>("signInButton")->looksPrimary()) << "signing in again is the way on";
    EXPECT_FALSE(ui.find<KTUI::Button>("createAccountButton")->looksPrimary());
    ui.press(KTUI::Key::Return);
    EXPECT_EQ(ui.text("emailText"), kUser);

    ui.press(KTUI::Key::Escape);
    ui.press(KTUI::Key::Escape);
    ASSERT_TRUE(awaitNoModal());
    EXPECT_FALSE(account().usingAutoGeneratedCredentials()) << "a made-up account took the place of the user's own";
    EXPECT_EQ(account().getUsername(), kUser);
    EXPECT_TRUE(ui.shows(getString("VoiceProductList_SignInRefused")));
    ui.screenshot("settings-voice-store-sign-in-refused");
    EXPECT_FALSE(ui.shows(getString("VoiceProductList_LoadFailed")));
}

TEST_F(AccountSettings, ARefusedPasswordIsToldOnceOnTheQuorvelIdScreen) {
    signInFromSettings({"Phone"});
    changeThePasswordElsewhere();
    reopenSettings();
    expectMessage("SignInRefused");
    EXPECT_FALSE(ui.shows(getString("BadLogin"))) << "a second alert lay beneath";
    EXPECT_TRUE(accountModal<IdFrontPageViewController_ipad>());
}

TEST_F(AccountSettings, ARefusedPasswordIsToldByTheDeviceListWhileGuidingKeepsTheAccountFromAsking) {
    signInFromSettings({"Phone"});
    receiver.standAt(Testing::SampleTown::kShortTrip.from.as<KTNav::GeoPoint>());
    guide(attemptTo({destinationAt(Testing::SampleTown::kShortTrip.to)}));
    changeThePasswordElsewhere();
    reopenSettings();
    expectMessage("BadLogin");
    EXPECT_FALSE(ui.shows(getString("SignInRefused")));
    EXPECT_FALSE(accountModal()) << "the sign-in covered the trip";
    ui.settle();
    EXPECT_FALSE(ui.front<KTUI::Alert>()) << "the refusal was told twice";
    guidance().stopGuidance();
}

TEST_F(AccountSettings, TheVoiceListLoadsOnceTheUserHasSignedInAgain) {
    signInFromSettings({"Phone"});
    refuseThePasswordAtTheVoiceList();
    expectMessage("SignInRefused");
    ui.tap("signInButton");
    ui.fill("passwordText", kPassword);
    ui.tap("signInButton");
    expectTheVoicesListed();
}

TEST_F(AccountSettings, TheVoiceListLoadsForANewAccountMadeAfterARefusal) {
    signInFromSettings({"Phone"});
    refuseThePasswordAtTheVoiceList();
    expectMessage("SignInRefused");
    ui.tap("createAccountButton");
    ui.tap("agreeToTermsButton");
    submitNewAccount("grace@example.org", kPassword, kPassword);
    expectTheVoicesListed();
}

TEST_F(AccountSettings, ThePasswordChangesAndARejectedOneAsksToSignIn) {
    signInFromSettings({"Phone"});
    ui.tap("changePasswordButton");
    const auto submit = [this](const std::string& wanted, const std::string& repeated, const std::string& current) {
        ui.fill("newPasswordText", wanted);
        ui.fill("confirmNewPasswordText", repeated);
        ui.fill("passwordText", current);
        ui.tap("submitButton");
    };
    ui.fill("newPasswordText", "difference");
    ui.tap("submitButton");
    expectMessage("ChangePW_NoPW_or_Confirm");
    submit("difference", "different", kPassword);
    expectMessage("PasswordMatch");
    submit("difference", "difference", "wrong");
    expectMessage("BadPassword");
    submit("short", "short", kPassword);
    expectMessage("InvalidPassword");
    screenshotBothWays("account-change-password");
    spoilNextRequest(refusal("account-locked"));
    submit("difference", "difference", kPassword);
    expectMessage("AccountLocked");
    ui.tap("submitButton");
    ASSERT_TRUE(awaitOverview());
    EXPECT_EQ(account().getPassword(), "difference");

    account().setPassword("outdated");
    ui.tap("changePasswordButton");
    submit("engine-two", "engine-two", "outdated");
    ASSERT_TRUE(ui.waitFor("accountFrontPage"));
    expectMessage("SignInRefused");
    ui.tap("signInButton");
    EXPECT_EQ(ui.text("emailText"), kUser);
    ui.fill("passwordText", "difference");
    ui.tap("signInButton");
    ASSERT_TRUE(awaitNoModal());
    EXPECT_TRUE(active<ChangePasswordSettingsViewController_ipad>());
    EXPECT_FALSE(ui.has("activityView"));
}

TEST_F(AccountSettings, TheArrowsInAFormsFieldLeaveTheMenuBesideIt) {
    signInFromSettings({"Phone"});
    ui.tap("changePasswordButton");
    ui.tap("newPasswordText");
    ui.press(KTUI::Key::Down);
    EXPECT_FALSE(KTUI::TableView::keyMarkHolder());
    EXPECT_TRUE(ui.window().focusedInput()) << "The field keeps the keys";
}

} // namespace
