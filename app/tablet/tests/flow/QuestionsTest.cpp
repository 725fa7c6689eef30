#include "app/tablet/tests/flow/FlowFixture.h"

#include "KTPlatform/Reachability.h"
#include "KTPlatform/Storage.h"
#include "app/core/Strings.h"
#include "app/flow/contacts/ContactAddress.h"
#include "app/screens/base/WebPageViewController.h"
#include "app/screens/search/AddressViewController.h"
#include "app/stores/PrefsManager.h"
#include "app/tablet/GlobeView_ipad.h"

namespace {

namespace Town = Testing::SampleTown;
using KTPlatform::Contact;
using KTUI::Alert;
using testing::ElementsAre;
using testing::StartsWith;

class Questions : public FlowFixture {
protected:
    void SetUp() override { start(); }

    static KTUI::AlertPtr queue(const std::string& message, KTUI::Callback<void(int)> onClick = {}) {
        const auto alert = std::make_shared<Alert>("", message, std::vector<std::string>{"No", "Yes"});
        alert->onClick = std::move(onClick);
        flow().addAlertView(alert);
        return alert;
    }
};

TEST_F(Questions, QueuedAlertsComeOneAtATimeWhateverBecomesOfTheirOwners) {
    std::vector<int> answers;
    auto owner = std::make_shared<KTUI::Owner>();
    queue("first", [&](int button) {
        answers.push_back(button);
        queue("fourth");
    });
    const auto orphan = queue("second", owner->guard([&](int button) { answers.push_back(button); }));
    const auto withdrawn = queue("third");
    owner.reset();
    EXPECT_FALSE(orphan->isVisible());

    ui.tap("Yes");
    EXPECT_TRUE(ui.has("second"));
    ui.tap("No");
    EXPECT_TRUE(ui.has("third"));
    withdrawn->dismiss(Alert::kNoButton);
    ui.settle();
    EXPECT_TRUE(ui.has("fourth"));
    ui.tap("No");
    EXPECT_FALSE(ui.front<Alert>());
    EXPECT_THAT(answers, ElementsAre(1));
}

TEST_F(Questions, AnAlertWaitsForTheTrafficQuestionToBeAnswered) {
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "declined by Escape" : "answered by OK");
        PrefsManager::set(PrefBooleanName::HasSeenProbeOptIn, false);
        guide(attemptTo({destinationAt(Town::kAirport)}));
        ASSERT_TRUE(ui.has("trafficOptIn"));
        const auto waiting = queue("after the question");
        EXPECT_FALSE(waiting->isVisible());

        byEscape ? ui.press(KTUI::Key::Escape) : ui.tap("okButton");
        EXPECT_FALSE(ui.has("trafficOptIn"));
        EXPECT_TRUE(ui.has("after the question"));
        waiting->dismiss(Alert::kNoButton);
        guidance().stopGuidance();
        ui.settle();
    }
}

TEST_F(Questions, WhereARouteEndsShortIsToldOnceTheTrafficQuestionIsAnswered) {
    PrefsManager::set(PrefBooleanName::HasSeenProbeOptIn, true);
    const GuidanceAttempt trip = attemptTo({destinationAt(Town::kAirport)});
    guide(trip);
    const std::string asked = server.requests(Testing::Service::DdsRoute).back();
    guidance().stopGuidance();
    // The same route, as the services answer for a destination that the roads from here do not reach.
    const auto targetAt = asked.find(' ') + 1;
    const auto bodyAt = asked.find('\n') + 1;
    std::string answer = server.post(asked.substr(targetAt, bodyAt - 1 - targetAt), asked.substr(bodyAt)).body;
    const auto routeId = answer.find("<xls:Token keyword=\"ROUTEID\"");
    ASSERT_NE(routeId, std::string::npos) << answer;
    answer.insert(routeId, "<xls:Token keyword=\"DESTMOVED\" value=\"530\"/>");
    server.inject(Testing::Service::DdsRoute, Testing::Fault::reply(answer));

    PrefsManager::set(PrefBooleanName::HasSeenProbeOptIn, false);
    guide(trip);
    ASSERT_TRUE(ui.has("trafficOptIn"));
    EXPECT_FALSE(ui.has(getString("RouteEndsShortTitle")));
    ui.tap("okButton");
    EXPECT_FALSE(ui.has("trafficOptIn"));
    EXPECT_TRUE(ui.has(getString("RouteEndsShortTitle")));
    ui.tap(getString("OK"));
    EXPECT_FALSE(ui.front<Alert>());
}

TEST_F(Questions, APlaceChosenWhileGuidingBecomesAStopOrTheNewDestination) {
    const auto stop = destinationAt(Town::kMuseum);
    guide(attemptTo({destinationAt(Town::kAirport)}));
    flow().openWaypointChoice(destinationAt(Town::kCentre));
    flow().openWaypointChoice(stop);
    ui.settle();
    // Both answers change the route: Escape chooses neither.
    ui.press(KTUI::Key::Escape);
    ui.tap("Add to Route");
    EXPECT_FALSE(ui.front<Alert>());
    ui.waitUntil([] { return guidance().state() == GUIDANCE_LAYER_GUIDING && guidance().routeHasRemainingStops(); });

    flow().openWaypointChoice(stop);
    ui.settle();
    ui.tap("New Destination");
    awaitState(GUIDANCE_LAYER_GUIDING);
    EXPECT_FALSE(guidance().routeHasRemainingStops());
    EXPECT_STREQ(guidance().finalDestination()->getAddress()->getName(), Town::kMuseum.name);
}

TEST_F(Questions, OneAccountModalTakesThePlaceOfAnotherAndFollowsARotation) {
    const auto first = probe("first");
    tablet().pushAccountModal(first);
    tablet().pushAccountModal(probe("second"));
    EXPECT_FALSE(first->view()->window());
    ui.rotate();
    EXPECT_EQ(frameOf("second"), flow().rotatingView()->bounds());
    flow().popAccountModal();
    flow().popAccountModal();
    EXPECT_FALSE(ui.has("second view"));
}

TEST_F(Questions, APlaceIsMailedOrTheUserHearsWhyNot) {
    flow().openShareDestinationEmailComposer(destinationAt(Town::kAirport), false);
    EXPECT_THAT(desktop.openedURLs, ElementsAre(StartsWith("mailto:")));
    EXPECT_FALSE(ui.front<Alert>());

    desktop.schemes.clear();
    flow().openShareDestinationEmailComposer(destinationAt(Town::kAirport), false);
    ui.settle();
    EXPECT_TRUE(ui.shows("no mail program"));
    EXPECT_EQ(desktop.openedURLs.size(), 1u);
}

TEST_F(Questions, WithoutANetworkTheHelpComesFromTheBundle) {
    const auto cachedPage = std::filesystem::path(KTPlatform::Storage::documentsDirectory()) / "cached_FAQ.html";
    configure("Application", "FAQURL_ipad", server.url("/faq"));
    restart();
    KTPlatform::Reachability::setOverride(KTPlatform::Reachability::Link::None);
    flow().openFAQ();
    ui.settle();
    EXPECT_TRUE(active<WebPageViewController>());
    EXPECT_FALSE(exists(cachedPage));

    KTPlatform::Reachability::setOverride(KTPlatform::Reachability::Link::Broadband);
    flow().openFAQ();
    ui.settle();
    EXPECT_TRUE(exists(cachedPage));
    EXPECT_THAT(desktop.openedURLs, testing::IsEmpty());
}

TEST_F(Questions, TheGlobeFollowsTheSignalAndSwitchesTheReceiver) {
    const auto globe = ui.find<GlobeView_ipad>("globe");
    EXPECT_EQ(globe->state(), GlobeView_ipad::State::Usable);
    ui.tap("globe");
    ui.tap("Cancel");
    EXPECT_TRUE(receiver.isOn());

    ui.tap("globe");
    EXPECT_TRUE(ui.has("Switch to Indoor Mode"));
    ui.tap("OK");
    EXPECT_FALSE(receiver.isOn());
    globe->updateState();
    EXPECT_EQ(globe->state(), GlobeView_ipad::State::NoPosition);
    EXPECT_FALSE(globe->isAnimating());

    ui.tap("globe");
    EXPECT_TRUE(ui.has("Switch to Outdoor Mode"));
    ui.tap("OK");
    receiver.standAt(Town::kCentre.as<KTNav::GeoPoint>());
    EXPECT_EQ(globe->state(), GlobeView_ipad::State::Usable);
}

TEST_F(Questions, ThePickerListsContactsAndTheirAddressesAndCanBeCancelled) {
    desktop.addressBookFolders = {writeFile("contacts/friends.vcf",
                                            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Marsh;Ada;;;\r\n"
                                            "ADR;TYPE=home:;;12 Elm Street;Velmont;WA;98101;\r\n"
                                            "ADR;TYPE=work:;;3 Harbour Road;;;;\r\nEND:VCARD\r\n"
                                            "BEGIN:VCARD\r\nVERSION:3.0\r\nORG:Tide Bakery\r\nEND:VCARD\r\n")
                                      .parent_path()};
    flow().selectGoTo();
    ui.settle();
    screenshotBothWays("go-to-menu");
    const ScreenPtr pane = active();
    ui.tap("Contacts");
    screenshotBothWays("contacts");
    ui.tap("Tide Bakery");
    EXPECT_TRUE(ui.shows("no postal address"));
    ui.tap("contactsBackButton");
    ui.tap("Ada Marsh");
    EXPECT_TRUE(ui.has("Velmont, WA, 98101"));
    ui.screenshot("contact-addresses");
    ui.tap("contactsCancelAction");
    EXPECT_FALSE(ui.has("contactsTable"));
    EXPECT_FALSE(flow().popBeforeNextPush());
    EXPECT_EQ(active(), pane);

    // Without a town the address cannot be looked up, so the user is asked to complete it.
    ui.tap("Contacts");
    ui.tap("Ada Marsh");
    ui.tap("3 Harbour Road");
    EXPECT_FALSE(ui.has("contactsTable"));
    EXPECT_TRUE(active<AddressViewController>());
    EXPECT_EQ(aboveRoot().size(), 1u);
}

TEST_F(Questions, AContactsAddressGetsTheBestNameAndTheNumberWithItsLabel) {
    struct Case {
        Contact contact;
        const char* label;
        const char* name;
        const char* number;
    };
    const std::vector<Contact::Phone> phones{{"", "1"}, {"work", "2"}, {"work", "3"}, {"", "4"}};
    for (const Case& row : std::vector<Case>{{{"Ada", "Marsh", "Tide", {}, phones}, "work", "Ada Marsh", "3"},
                                             {{"", "Marsh", "Tide", {}, phones}, "home", "Marsh", "1"},
                                             {{"", "", "Tide", {}, phones}, "", "Tide", "1"},
                                             {{}, "", "Unnamed Contact", ""}}) {
        const auto address = contactAddress(row.contact, {row.label, "12 Elm Street", "", "", "", ""});
        EXPECT_STREQ(address->getName(), row.name);
        EXPECT_STREQ(address->getPhoneNumber(), row.number) << row.name;
    }
}

} // namespace
