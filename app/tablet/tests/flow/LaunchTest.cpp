#include "app/tablet/tests/flow/FlowFixture.h"

#include "KTCore/event/EventManager.h"
#include "KTPlatform/Storage.h"
#include "app/screens/base/RateMeViewController.h"
#include "app/stores/AppEvents.h"
#include "app/stores/PrefsManager.h"
#include "app/tablet/FindViewController_ipad.h"

namespace {

using KTNav::GeoPoint;
using testing::ElementsAre;
using Testing::SampleTown::kCentre;

/// Enough for the stored route's header, too little for the route.
constexpr std::size_t kDamagedTripBytes = 100;
constexpr double kTownSpeed = Testing::TestReceiver::kTownSpeedMetresPerSecond;
/// Long enough for the signal to get its bars and the stored trip to be guided again.
constexpr int kSecondsToResume = 6;

class Launch : public FlowFixture {
protected:
    /// An application that has an account, and has been updated since its disclaimer was dismissed; unless it
    /// `hasAgreed`, it holds no agreement to it either.
    void prepareUpdatedInstallation(bool hasAgreed = true) {
        startWithoutFix();
        PrefsManager::set(PrefStringName::DisclaimerDismissedVersion, "0.9");
        PrefsManager::set(PrefStringName::RateMeDismissedVersion, "0.9");
        if (!hasAgreed) {
            PrefsManager::set(PrefStringName::AgreementVersion, "");
        }
        terminate();
    }

    bool showsDisclaimer() { return ui.has("agreeButton"); }

    /// The start after the first, where voices are introduced, answered with "Maybe Later".
    void declineTheFirstVoiceOffer() {
        startWithoutFix();
        PrefsManager::set(PrefBooleanName::HasIntroducedTTS, false);
        PrefsManager::set(PrefBooleanName::SeenNewVoices, false);
        relaunch();
        ASSERT_TRUE(ui.waitFor("Hear Street Names"));
        ui.tap("Maybe Later");
    }
};

TEST_F(Launch, TheDisclaimerComesUntilItIsDismissedForGood) {
    configure("Application", "SupressRateMe", "true");
    prepareUpdatedInstallation();
    launch();
    EXPECT_FALSE(flow().readyToGo());
    ui.tap("agreeButton");
    EXPECT_TRUE(flow().readyToGo());
    EXPECT_TRUE(active<FindViewController_ipad>());

    relaunch();
    ui.tap("dontShowAgainButton");
    ui.tap("agreeButton");
    relaunch();
    EXPECT_FALSE(showsDisclaimer());
    EXPECT_TRUE(flow().readyToGo());
}

TEST_F(Launch, RatingIsOfferedOnceAtTheSecondLaunchOfANewVersion) {
    configure("Application", "SupressRateMe", "false");
    configure("Application", "ReviewURL", "https://reviews.example/velm");
    prepareUpdatedInstallation();
    launch();
    EXPECT_FALSE(accountModal());

    relaunch();
    EXPECT_FALSE(showsDisclaimer());
    ui.tap("rateAction");
    EXPECT_THAT(desktop.openedURLs, ElementsAre("https://reviews.example/velm"));
    EXPECT_TRUE(showsDisclaimer());

    relaunch();
    EXPECT_FALSE(accountModal());
}

TEST_F(Launch, TheThirdLaunchRemindsOfTheReview) {
    startWithoutFix();
    StartSequence::reviewRemind();
    for (int count = 1; count <= 4; ++count) {
        relaunch();
        ui.settle();
        EXPECT_EQ(accountModal<RateMeViewController>() != nullptr, count == 3) << count;
    }
}

TEST_F(Launch, OnThePhoneSkippingTheRatingEndsTheReminders) {
    usePhone();
    startWithoutFix();
    StartSequence::reviewRemind();
    flowController().openRateMe();
    ui.tap("skipAction");
    EXPECT_EQ(PrefsManager::get(PrefIntegerName::ReviewNagLaunchCount), StartSequence::kNeverRemind);
}

TEST_F(Launch, ALinkSkipsTheDisclaimerOnAHomeThatAgreedAndOpensGoTo) {
    struct Row {
        const char* home;
        bool onPhone;
        bool hasAgreed;
    };
    // The phone comes last: it stays the edition of the following launches.
    for (const Row row : {Row{"a home that agreed", false, true}, Row{"a home that never agreed", false, false},
                          Row{"a phone that never agreed", true, false}}) {
        SCOPED_TRACE(row.home);
        if (row.onPhone) {
            usePhone();
        }
        prepareUpdatedInstallation(row.hasAgreed);
        launch("quorvelgpsvelm://dest?lat=47.6&lon=-122.3&name=Pier");
        // The phone's splash comes before either.
        ASSERT_TRUE(ui.waitUntil([this] { return showsDisclaimer() || flow().readyToGo(); }));
        ui.settle();
        EXPECT_EQ(showsDisclaimer(), !row.hasAgreed);
        if (!row.hasAgreed) {
            EXPECT_FALSE(flow().readyToGo());
            ui.tap("agreeButton");
            ui.settle();
        }
        EXPECT_TRUE(flow().readyToGo());
        EXPECT_EQ(flowController().stacks().active(), STACK_GOTO);
        terminate();
    }
}

TEST_F(Launch, ASavedRouteSkipsTheDisclaimerAndResumes) {
    start();
    guide(attemptTo({destinationAt(Testing::SampleTown::kAirport)}));
    EXPECT_EQ(tablet().stacks().active(), STACK_MAP);
    PrefsManager::set(PrefStringName::DisclaimerDismissedVersion, "");
    terminate();

    launchAt(kCentre);
    EXPECT_FALSE(showsDisclaimer());
    EXPECT_TRUE(awaitState(GUIDANCE_LAYER_GUIDING));
}

TEST_F(Launch, AStoredTripWaitsForTheDisclaimerUnlessItResumesOnAHomeThatAgreed) {
    struct Row {
        const char* home;
        bool damagesTheTrip;
        bool forgetsTheAgreement;
    };
    for (const Row row : {Row{"a trip cut short", true, false}, Row{"a home that never agreed", false, true}}) {
        SCOPED_TRACE(row.home);
        start();
        guide(attemptTo({destinationAt(Testing::SampleTown::kAirport)}));
        PrefsManager::set(PrefStringName::DisclaimerDismissedVersion, "");
        if (row.forgetsTheAgreement) {
            PrefsManager::set(PrefStringName::AgreementVersion, "");
        }
        terminate();
        const std::string trip = KTPlatform::Storage::cachesDirectory() + "/current.route";
        if (row.damagesTheTrip) {
            writeFile(trip, readFile(trip).substr(0, kDamagedTripBytes));
        }

        launchAt(kCentre);
        ui.settle();
        EXPECT_TRUE(showsDisclaimer());
        EXPECT_EQ(guidance().state(), GUIDANCE_LAYER_IDLE);
        ui.tap("agreeButton");
        EXPECT_TRUE(flow().readyToGo());
        if (row.damagesTheTrip) {
            ui.settle();
            EXPECT_EQ(guidance().state(), GUIDANCE_LAYER_IDLE);
        } else {
            EXPECT_TRUE(awaitState(GUIDANCE_LAYER_GUIDING));
            guidance().stopGuidance();
        }
        terminate();
    }
}

TEST_F(Launch, AResumedTripAsksAboutTrafficDataOnceTheVoiceOfferIsAnswered) {
    start();
    guide(attemptTo({destinationAt(Testing::SampleTown::kAirport)}));
    PrefsManager::set(PrefBooleanName::HasIntroducedTTS, false);
    PrefsManager::set(PrefBooleanName::HasSeenProbeOptIn, false);
    terminate();

    launchAt(kCentre);
    ASSERT_TRUE(ui.waitFor("Hear Street Names"));
    EXPECT_FALSE(ui.has("trafficOptIn"));
    ui.tap("Maybe Later");
    EXPECT_TRUE(ui.has("trafficOptIn"));
    EXPECT_FALSE(ui.front<KTUI::Alert>());
    EXPECT_TRUE(awaitState(GUIDANCE_LAYER_GUIDING));
}

TEST_F(Launch, TheLastStackComesBackUnlessItsNumberIsNonsense) {
    startWithoutFix();
    flow().selectGoTo();
    relaunch();
    EXPECT_EQ(tablet().stacks().active(), STACK_GOTO);

    KTCore::EventListener saving;
    saving.on(EVENT_PREFS_WILL_SAVE, [] { PrefsManager::set(PrefIntegerName::LastActiveStack, 9); });
    relaunch();
    EXPECT_TRUE(active<FindViewController_ipad>());
}

TEST_F(Launch, AVoiceIsOfferedOnceAndTheNewVoicesTheNextTime) {
    declineTheFirstVoiceOffer();
    EXPECT_FALSE(ui.front<KTUI::Alert>());

    relaunch();
    ASSERT_TRUE(ui.waitFor("New Voices"));
    ui.tap("OK");
    EXPECT_THAT(aboveRoot(), ElementsAre("Voice & Sound", "Voices"));
    ui.tap("splitTitleBackButton");
    EXPECT_TRUE(ui.has("Get and Manage Voices"));

    relaunch();
    ui.settle();
    EXPECT_FALSE(ui.front<KTUI::Alert>());
}

TEST_F(Launch, TheNewVoicesWaitUntilTheCarOfAResumedTripStands) {
    start();
    guide(attemptTo({destinationAt(Testing::SampleTown::kAirport)}));
    PrefsManager::set(PrefBooleanName::HasIntroducedTTS, true);
    PrefsManager::set(PrefBooleanName::SeenNewVoices, false);
    terminate();

    launch();
    receiver.report(kCentre.as<GeoPoint>(), kTownSpeed);
    receiver.driveAlong({Testing::north(kSecondsToResume * kTownSpeed)});
    ASSERT_TRUE(awaitState(GUIDANCE_LAYER_GUIDING));
    ui.settle();
    EXPECT_FALSE(ui.has("New Voices"));

    receiver.standAt(receiver.position(), 1);
    EXPECT_TRUE(ui.waitFor("New Voices"));
}

TEST_F(Launch, AVoiceFetchedFromTheCatalogueLeavesNoNewVoicesToOffer) {
    declineTheFirstVoiceOffer();

    flow().selectSettings();
    flow().openSettingsAudioTTS();
    flow().openVoiceProductList();
    ui.waitFor("previewButton");
    ui.tap("Download");
    ASSERT_TRUE(ui.waitFor("Installed"));

    relaunch();
    ui.settle();
    EXPECT_FALSE(ui.has("New Voices"));
}

} // namespace
