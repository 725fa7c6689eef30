#pragma once

#include "app/core/Strings.h"
#include "app/services/account/SubscriptionManager.h"
#include "tests/support/services/ServiceSteps.h"
#include "tests/support/wholeapp/WholeAppFixture.h"

#include <gmock/gmock.h>

/// The whole tablet application, and what its user does on the account screens.
class AccountFixture : public Testing::WholeAppFixture {
protected:
    using Fault = Testing::Fault;
    using Service = Testing::Service;

    static constexpr const char* kUser = "ada@example.org";
    static constexpr const char* kPassword = "analytical";

    static SubscriptionManager& account() { return SubscriptionManager::sharedInstance(); }

    /// A first launch, up to the front page.
    void launchWithoutAccount() {
        launch();
        ui.tap("agreeButton");
    }

    void addDevices(std::initializer_list<const char*> names, const char* user = kUser) {
        for (const char* name : names) {
            Testing::signInElsewhere(server, user, kPassword, name);
        }
    }

    void submitSignIn(const std::string& user = kUser, const std::string& password = kPassword) {
        ui.fill("emailText", user);
        ui.fill("passwordText", password);
        ui.tap("signInButton");
    }

    void submitNewAccount(const std::string& user, const std::string& password, const std::string& confirmation) {
        ui.fill("emailText", user);
        // Return in the last field sends the form, as its button would.
        ui.type("\n" + password + "\n" + confirmation + "\n");
    }

    /// The service turns the next request about the account away. Requests about voices go to the same place, and
    /// must be over.
    void spoilNextRequest(const Fault& fault) {
        awaitQuiet();
        server.inject(Service::Accounts, fault);
    }
    static Fault refusal(const std::string& reason) { return Fault::reply("<err><" + reason + "/></err>"); }

    void awaitQuiet() {
        ui.waitUntil([] {
            return !account().testFlag(ACCOUNT_REQUEST_VOICE_FONT_LIST) &&
                   !account().testFlag(ACCOUNT_REQUEST_VOICE_FONT_UPDATES) &&
                   !account().testFlag(ACCOUNT_REQUEST_ACCOUNT_INFO);
        });
    }

    /// Waits for the alert, dismisses it, and expects no busy panel beneath.
    void expectMessage(const char* key) {
        ASSERT_TRUE(ui.waitFor(getString(key))) << key;
        ui.tap("OK");
        EXPECT_FALSE(ui.has("activityView")) << key;
        EXPECT_FALSE(ui.has("Configuring")) << key;
    }

    bool awaitNoModal() {
        return ui.waitUntil([] { return !accountModal(); });
    }

    void removeFirstDevice(const char* answer = "OK") {
        ui.tap("Remove");
        ui.tap(answer);
    }
};
