#include "app/screens/tests/base/ScreenFixture.h"

#include "app/screens/account/ChangeIdSettingsViewController.h"
#include "app/screens/account/ChangePasswordSettingsViewController.h"
#include "app/screens/account/CreateAccountViewController.h"
#include "app/screens/account/DeviceListSettingsViewController.h"
#include "app/screens/account/DeviceListViewController.h"
#include "app/screens/account/ForgotPasswordViewController.h"
#include "app/screens/account/GeneratedIdSettingsViewController.h"
#include "app/screens/account/IdFrontPageViewController.h"
#include "app/screens/account/IdSettingsViewController.h"
#include "app/screens/account/LoginViewController.h"
#include "app/screens/account/TrafficOptInViewController.h"
#include "app/services/OnlineServices.h"
#include "app/services/account/SubscriptionManager.h"
#include "tests/support/services/ServiceSteps.h"
#include "tests/support/ui/ColourFamily.h"

#include <gmock/gmock.h>

namespace {

constexpr const char* kUser = "ada.lovelace@example.org";
constexpr const char* kPassword = "analytical";

/// Notes which account modal it is asked for.
class AccountFlow : public Testing::StackFlow {
public:
    void openIdFrontPage() override { calls.emplace_back("front page"); }
    void openLogin(bool /*backIsPop*/) override { calls.emplace_back("sign in"); }
};

/// The account screens in the phone's layouts, for a user whose account has two other devices.
class PhoneAccount : public Testing::ScreenFixture {
protected:
    AppDelegate::Parts makeParts() override {
        AppDelegate::Parts parts = ScreenFixture::makeParts();
        parts.services = std::make_unique<OnlineServices>();
        parts.createFlowController = [] { return std::make_shared<AccountFlow>(); };
        return parts;
    }

    void SetUp() override {
        startPhone();
        for (const char* device : {"Tablet", "Spare phone"}) {
            Testing::signInElsewhere(server, kUser, kPassword, device);
        }
        SubscriptionManager& account = SubscriptionManager::sharedInstance();
        account.addDeviceToAccountWithUsername(kUser, kPassword);
        ui.waitUntil([&account] { return account.hasAccountCredentials(); });
    }

    void layOver(KTUI::ViewController& modal) {
        modal.view()->setFrame(flow().rotatingView()->bounds());
        modal.view()->setAutoresizingMask(KTUI::FlexibleSize);
        flow().rotatingView()->addSubview(modal.view());
        ui.settle();
    }

    /// Either way round, the last control can be seen and no text is cut short.
    void expectToFit(const std::string& name, const std::string& lastControl) {
        ui.waitUntilGone("activityView");
        for (const char* orientation : {"portrait", "landscape"}) {
            const std::string picture = "account-phone-" + name + '-' + orientation;
            ui.screenshot(picture);
            EXPECT_THAT(ui.truncatedTexts(), testing::IsEmpty()) << picture;
            EXPECT_TRUE(ui.has(lastControl)) << picture;
            ui.rotate();
        }
    }

    template <typename Modal, typename... Arguments>
    void expectModalToFit(const std::string& name, const std::string& lastControl, Arguments... arguments) {
        const auto modal = std::make_shared<Modal>(arguments...);
        layOver(*modal);
        expectToFit(name, lastControl);
        modal->view()->removeFromSuperview();
    }

    template <typename Screen>
    void expectScreenToFit(const std::string& name, const std::string& lastControl) {
        push(std::make_shared<Screen>());
        expectToFit(name, lastControl);
        flow().back();
    }
};

TEST_F(PhoneAccount, EveryScreenFits) {
    expectModalToFit<IdFrontPageViewController>("front-page", "whyQuorvelIDAction");
    expectModalToFit<LoginViewController>("sign-in", "forgotPasswordButton");
    expectModalToFit<CreateAccountViewController>("create", "createAccountButton");
    expectModalToFit<ForgotPasswordViewController>("forgot-password", "contactSupportAction");
    expectModalToFit<DeviceListViewController>("device-limit", "Tablet");
    expectModalToFit<TrafficOptInViewController>("traffic-opt-in", "okButton", [] {});
    expectScreenToFit<GeneratedIdSettingsViewController>("generated", "Create Quorvel ID");
    expectScreenToFit<IdSettingsViewController>("settings", "signOutButton");
    expectScreenToFit<DeviceListSettingsViewController>("devices", "Tablet");
    expectScreenToFit<ChangeIdSettingsViewController>("change-id", "submitButton");
    expectScreenToFit<ChangePasswordSettingsViewController>("change-password", "submitButton");
}

TEST_F(PhoneAccount, TheTrafficQuestionLiesInTheMiddleOfAWindowOfAnyShape) {
    struct Row {
        KTUI::Size window;
        KTUI::Rect card;
    };
    // The phone's own screen either way round, then desktop windows of 480 by 800, 800 by 480 and 1280 by 800 pixels.
    const std::vector<Row> rows = {
        {{320, 480}, {11, 30, 298, 405}}, {{320, 533}, {11, 57, 298, 405}}, {{480, 320}, {4, 2, 472, 298}},
        {{533, 320}, {31, 2, 472, 298}},  {{512, 320}, {20, 2, 472, 298}},
    };
    const auto modal = std::make_shared<TrafficOptInViewController>([] {});
    layOver(*modal);
    for (const Row& row : rows) {
        ASSERT_TRUE(ui.window().resize(row.window));
        ui.settle();
        const KTUI::ViewPtr card = ui.find("trafficOptInCard");
        EXPECT_EQ(card->convertTo(card->bounds(), nullptr), row.card)
            << row.window.width << " by " << row.window.height;
    }
    modal->view()->removeFromSuperview();
}

TEST_F(PhoneAccount, AFormOutlastsARotationAndReturnPutsTheKeyboardAway) {
    const auto form = std::make_shared<CreateAccountViewController>();
    layOver(*form);
    ui.fill("emailText", "grace@example.org\n");
    EXPECT_FALSE(ui.find("emailText")->isFirstResponder());
    EXPECT_FALSE(ui.find("passwordText")->isFirstResponder());
    ui.tap("agreeToTermsButton");
    ui.rotate();
    EXPECT_EQ(ui.text("emailText"), "grace@example.org");
    EXPECT_TRUE(ui.find<KTUI::Button>("agreeToTermsButton")->isSelected());
    EXPECT_FALSE(ui.find<KTUI::Button>("getNewsButton")->isSelected());
    form->view()->removeFromSuperview();
}

TEST_F(PhoneAccount, TheListOfTwoDevicesScrollsOnlyWhenTurned) {
    push(std::make_shared<DeviceListSettingsViewController>());
    ASSERT_TRUE(ui.waitFor("Tablet"));
    const auto shadow = [this] { return ui.find<KTUI::ImageView>("dropShadow")->image().name(); };
    EXPECT_EQ(shadow(), "background_dropshadow_none.png");
    ui.rotate();
    EXPECT_EQ(shadow(), "background_dropshadow.png");
}

TEST_F(PhoneAccount, SigningOutEmptiesTheDeviceListAndAsksForAnotherAccount) {
    push(std::make_shared<DeviceListSettingsViewController>());
    ASSERT_TRUE(ui.waitFor("Tablet"));
    EXPECT_TRUE(Testing::drawsAsStop(ui, "Sign out"));
    ui.tap("signOutButton");
    ui.tap("Sign out");
    EXPECT_TRUE(ui.has("Not Signed In"));
    EXPECT_FALSE(ui.has("Tablet"));
    EXPECT_THAT(stackFlow().calls, testing::ElementsAre("sign in"));

    flow().back();
    SubscriptionManager::sharedInstance().addDeviceToAccountWithUsername(kUser, kPassword);
    ASSERT_TRUE(ui.waitUntil([] { return SubscriptionManager::sharedInstance().hasAccountCredentials(); }));
    push(std::make_shared<IdSettingsViewController>());
    EXPECT_TRUE(ui.shows(kUser));
    ui.tap("signOutButton");
    ui.tap("Sign out");
    EXPECT_TRUE(ui.has("Not Signed In"));
    EXPECT_THAT(stackFlow().calls, testing::ElementsAre("sign in", "front page"));
}

} // namespace
