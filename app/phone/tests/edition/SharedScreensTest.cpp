#include "app/phone/tests/edition/PhoneFixture.h"
#include "app/services/account/SubscriptionManager.h"
#include "app/services/social/FacebookLayer.h"
#include "app/stores/DestinationManager.h"
#include "tests/support/services/ServiceSteps.h"

namespace Testing {
namespace {

using namespace SampleTown;

/// The taps that lead from the main menu to a screen.
struct Way {
    const char* name;
    std::vector<const char*> taps;
};

/// Every screen that the editions share opens on the phone, has no text cut short either way round, and can be left.
class SharedScreens : public PhoneFixture {
protected:
    void SetUp() override {
        PhoneFixture::SetUp();
        startByDay();
        m_cafe = destinationAt(kCafe);
        m_cafe->setFavorite(true);
        m_cafe->setSaved(true);
        m_cafe->markForNavigation();
        DestinationManager::get()->findOrAddDestination(m_cafe);
    }
    void TearDown() override {
        m_cafe = nullptr;
        PhoneFixture::TearDown();
    }

    void visit(const std::vector<Way>& ways) {
        for (const Way& way : ways) {
            SCOPED_TRACE(way.name);
            ui.tap("menuButton");
            for (const char* target : way.taps) {
                ui.tap(target);
                awaitMap();
            }
            inspect(way.name);
        }
    }

    void open(const std::string& name, const std::function<void()>& opener) {
        SCOPED_TRACE(name);
        opener();
        ui.settle();
        inspect(name);
    }

    void inspect(const std::string& name) {
        const ScreenPtr screen = active();
        ASSERT_TRUE(flow().canGoBack());
        look("shared-" + name);
        ui.rotate();
        EXPECT_TRUE(ui.has(screen->backButtonText()) || ui.has("doneButton"));
        ui.rotate();
        ui.tap("titleBackButton");
        EXPECT_NE(active(), screen);
    }

    Destination::Ref m_cafe;
};

TEST_F(SharedScreens, OfSearching) {
    visit({{"search-address", {"Go To", "Address"}},
           {"search-intersection", {"Go To", "Intersection"}},
           {"search-city", {"Go To", "City"}},
           {"search-zip", {"Go To", "ZIP Code"}},
           {"search-coordinates", {"Go To", "Latitude / Longitude"}},
           {"search-home", {"Go To", "Home"}},
           {"search-book", {"Find", "Contacts"}},
           {"search-categories", {"Find", "Categories"}},
           {"search-articles", {"Find", "Articles"}}});
    open("search-origin", [] { flow().openOriginSelection(); });
    open("search-cities", [] { flow().openCityNameResult(kCity); });

    chooseFromMenu("Go To");
    ui.tap("Contacts");
    look("shared-search-contacts");
    ui.tap("Cancel");
    EXPECT_TRUE(ui.has("Favorites"));
}

TEST_F(SharedScreens, OfDestinations) {
    visit({{"place-recent", {"Go To", "Recent"}},
           {"place-frequent", {"Go To", "Frequent"}},
           {"place-favorites", {"Go To", "Favorites"}},
           {"place-saved", {"Go To", "Saved"}},
           {"place-parking", {"Go To", "Parking Spots"}},
           {"place-here", {"Go To", "Current Location"}},
           {"place-detail", {"Go To", "Favorites", kCafe.name}},
           {"place-edit", {"Go To", "Favorites", kCafe.name, "editButton"}},
           {"place-article", {"Find", "Articles", kMuseum.name}}});
    open("place-web", [this] { flow().openDestinationURL("about:blank", "Menu", m_cafe); });
    open("place-text", [] { flow().openTextEntry("Coffee first", {}); });
    setOut(attemptTo({destinationAt(kPizzeria), destinationAt(kHouse), destinationAt(kMuseum)}));
    open("place-stops", [] { flow().openEditRoute(); });
}

TEST_F(SharedScreens, OfCheckingIn) {
    checkInElsewhere(server, "Ann", kPizzeria);
    app().facebookLayer()->authorize();
    ui.waitUntil([this] { return !desktop.openedURLs.empty(); });
    ui.application().openURL(answerSocialLogIn(server, desktop.openedURLs.back(), "Me"));
    settle();
    open("checkin-list", [] { flow().openCheckins(); });
    open("checkin-places", [] { flow().openSearchResultsPlaces(); });
    open("checkin-publish", [this] { flow().openPublishCheckinWithAction(CheckinAction::At, *m_cafe->getAddress()); });
}

TEST_F(SharedScreens, OfSettings) {
    visit({{"settings-general", {"Settings", "General"}},
           {"settings-driving", {"Settings", "Driving & Traffic Options"}},
           {"settings-audio", {"Settings", "Voice & Sound"}},
           {"settings-maps", {"Settings", "Map Settings"}},
           {"settings-help", {"Settings", "Help & Info"}},
           {"settings-social", {"Settings", "Facebook"}},
           {"settings-about", {"Settings", "About"}}});
    open("settings-voices", [] { flow().openVoiceProductList(); });
    open("settings-logs", [] { flow().openLogFileList(); });
    open("settings-feedback", [] { flow().openFeedbackForm(); });
    open("settings-faq", [] { flow().openFAQ(); });
    open("settings-license", [] { flow().openEULA(); });
}

TEST_F(SharedScreens, OfTheAccount) {
    visit({{"account-generated", {"Settings", "Quorvel-ID"}}});
    SubscriptionManager& account = SubscriptionManager::sharedInstance();
    account.registerAccountWithUsername("ann@example.com", "correct horse", false);
    ASSERT_TRUE(ui.waitUntil([&] { return !account.usingAutoGeneratedCredentials(); }));
    visit({{"account-own", {"Settings", "Quorvel-ID"}}});
    open("account-change-id", [] { flow().openSettingsChangeId(); });
    open("account-change-password", [] { flow().openSettingsChangePassword(); });
    open("account-devices", [] { flow().openSettingsDeviceList(); });

    const std::pair<const char*, void (*)()> modals[] = {{"sign-in", [] { flow().openLogin(true); }},
                                                         {"register", [] { flow().openRegister(true); }},
                                                         {"forgot", [] { flow().openForgotPassword(); }},
                                                         {"device-limit", [] { flow().openDeviceList(); }},
                                                         {"rate", [] { flowController().openRateMe(); }}};
    for (const auto& [name, opener] : modals) {
        opener();
        ASSERT_TRUE(accountModal()) << name;
        look(std::string("shared-account-") + name);
        flow().popAccountModal();
    }
}

} // namespace
} // namespace Testing
