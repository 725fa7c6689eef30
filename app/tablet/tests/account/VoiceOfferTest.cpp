#include "app/tablet/tests/account/AccountFixture.h"

#include "KTUI/Alert.h"
#include "app/core/AppDelegate.h"
#include "app/services/voices/VoiceDownloads.h"
#include "app/services/voices/VoiceManager.h"
#include "app/stores/PrefsManager.h"

#include <functional>

namespace {

using namespace std::string_literals;

constexpr const char* kOtherVoiceId = "2";
constexpr int kFixesBeforeTheAnswer = 3;

/// The voice offered at start, accepted when the account service will not give it.
class RefusedVoiceOffer : public AccountFixture, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        if (GetParam()) {
            usePhone();
        }
        startWithoutFix();
    }

    void signIn() {
        addDevices({"Phone"});
        account().addDeviceToAccountWithUsername(kUser, kPassword);
        ASSERT_TRUE(ui.waitUntil([] { return account().getUsername() == kUser; }));
    }

    void offerTheVoice() {
        PrefsManager::set(PrefBooleanName::HasIntroducedTTS, false);
        relaunch();
        ASSERT_TRUE(ui.waitFor(getString("Introducing_TTSTitle")));
        awaitQuiet();
    }

    void acceptTheOffer(const std::function<void()>& refuse) {
        offerTheVoice();
        refuse();
        ui.tap(getString("Download"));
        ASSERT_TRUE(ui.waitFor(getString("Introducing_TTSDownloadFailedPopup")));
    }

    /// The service answers only once the trip is under way, and then refuses the voice.
    void refuseTheVoiceDuringATrip() {
        offerTheVoice();
        VoiceManager& voices = *app().voiceManager();
        // No answer comes until the service is out of reach, by when the trip is under way.
        server.inject(Service::Accounts, Fault::held());
        ui.tap(getString("Download"));
        ui.tap("OK");
        receiver.standAt(Testing::SampleTown::kShortTrip.from.as<KTNav::GeoPoint>());
        guide(attemptTo({destinationAt(Testing::SampleTown::kShortTrip.to)}));
        int fixes = 0;
        driveUntil([&] { return ++fixes > kFixesBeforeTheAnswer; });
        server.stop();
        ASSERT_TRUE(ui.waitUntil([&] { return voices.downloads().ticketWasRefused(VoiceManager::kDefaultVoiceId); }));
        server.start();
        ui.settle();
        EXPECT_FALSE(ui.shows(getString("Introducing_TTSDownloadFailedPopup"))) << "it covers the next turn";
    }

    void expectNoPromiseLeft() {
        EXPECT_FALSE(ui.shows(getString("Introducing_TTSDownloadNowPopup"))) << "the note outlived the refusal";
        EXPECT_FALSE(ui.shows(getString("Introducing_TTSDownloadFailedPopup")));
    }
};

TEST_P(RefusedVoiceOffer, ForAPasswordChangedElsewhereIsToldBeforeTheRefusedPassword) {
    signIn();
    acceptTheOffer([] { account().setPassword("changed on the phone"); });
    ui.screenshot(GetParam() ? "phone-voice-offer-refused" : "voice-offer-refused");
    ui.tap("OK");
    expectMessage("SignInRefused");
    expectNoPromiseLeft();
}

TEST_P(RefusedVoiceOffer, ByTheServiceTakesBackTheNoteThatTheVoiceIsOnItsWay) {
    const auto ticket = [this](const std::string& voiceId, const std::string& path) {
        return Fault::reply("<voice-font-download-resp><voice-font id='" + voiceId + "' href='" + server.url(path) +
                            "'/></voice-font-download-resp>");
    };
    const std::pair<const char*, Fault> answers[] = {
        {"an error", refusal("no-such-voice")},
        {"a ticket for another voice", ticket(kOtherVoiceId, "/voices/archives/voice-2.zip")},
        {"a ticket with no file", ticket(VoiceManager::kDefaultVoiceId, "/voices/archives/")},
    };
    for (const auto& [answer, fault] : answers) {
        SCOPED_TRACE(answer);
        acceptTheOffer([this, &reply = fault] { server.inject(Service::Accounts, reply); });
        ui.tap("OK");
        expectNoPromiseLeft();
        app().voiceManager()->stopVoiceDownload();
    }
}

TEST_P(RefusedVoiceOffer, BehindAnotherRefusedVoiceIsToldThatItCannotCome) {
    offerTheVoice();
    VoiceManager& voices = *app().voiceManager();
    server.inject(Service::Accounts, refusal("no-such-voice"), 2);
    voices.startVoiceDownload(kOtherVoiceId);
    ASSERT_TRUE(ui.waitUntil([&] { return voices.downloads().ticketWasRefused(kOtherVoiceId); }));
    ui.tap(getString("Download"));
    ASSERT_TRUE(ui.waitFor(getString("Introducing_TTSDownloadFailedPopup")));
    EXPECT_TRUE(voices.isQueuedForDownload(VoiceManager::kDefaultVoiceId));
    ui.tap("OK");
    expectNoPromiseLeft();
}

TEST_P(RefusedVoiceOffer, ThatFailedOnItsWayIsToldOnceAndLeavesALaterRefusalToSettings) {
    const std::pair<const char*, Fault> faults[] = {
        {"the archive does not come", Fault::httpError(500)},
        {"the archive does not install", Fault::garbled()},
    };
    for (const auto& [failure, fault] : faults) {
        SCOPED_TRACE(failure);
        offerTheVoice();
        server.inject(Service::VoiceArchives, fault, Testing::LocalServices::kAlways);
        ui.tap(getString("Download"));
        ui.tap("OK");
        VoiceManager& voices = *app().voiceManager();
        ASSERT_TRUE(ui.waitUntil([&] { return !voices.isQueuedForDownload(VoiceManager::kDefaultVoiceId); }));
        ASSERT_TRUE(ui.waitFor(getString("Introducing_TTSDownloadFailedPopup"))) << "the last attempt went unsaid";
        ui.tap("OK");
        expectNoPromiseLeft();
        server.clearFaults();
        server.inject(Service::Accounts, refusal("no-such-voice"));
        voices.startVoiceDownload(VoiceManager::kDefaultVoiceId);
        ASSERT_TRUE(ui.waitUntil([&] { return voices.downloads().ticketWasRefused(VoiceManager::kDefaultVoiceId); }));
        EXPECT_FALSE(ui.shows(getString("Introducing_TTSDownloadFailedPopup")));
        voices.stopVoiceDownload();
    }
}

TEST_P(RefusedVoiceOffer, WhileATripIsUnderWayWaitsUntilGuidanceIsBehind) {
    struct Row {
        const char* sequel;
        std::function<void()> act;
        bool isTold;
    };
    const Row rows[] = {
        {"the trip ends", [] { guidance().stopGuidance(); }, true},
        {"another screen comes in front", [] { flowController().selectSettings(); }, true},
        {"the voice comes from Settings first",
         [this] {
             VoiceManager& voices = *app().voiceManager();
             voices.startVoiceDownload(VoiceManager::kDefaultVoiceId);
             ASSERT_TRUE(ui.waitUntil([&] { return voices.isVoiceDownloaded(VoiceManager::kDefaultVoiceId); }));
             guidance().stopGuidance();
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sequel);
        refuseTheVoiceDuringATrip();
        row.act();
        ui.settle();
        EXPECT_EQ(ui.shows(getString("Introducing_TTSDownloadFailedPopup")), row.isTold);
        if (row.isTold) {
            ui.tap("OK");
        }
        guidance().stopGuidance();
        app().voiceManager()->stopVoiceDownload();
    }
}

TEST_P(RefusedVoiceOffer, WhileATripIsUnderWayWaitsThroughTheCalculationOfANewTrip) {
    refuseTheVoiceDuringATrip();
    server.inject(Service::DdsRoute, Fault::held(), Testing::LocalServices::kAlways);
    guidance().startGuidance(attemptTo({destinationAt(Testing::SampleTown::kPizzeria)}));
    ui.settle();
    ASSERT_EQ(guidance().state(), GUIDANCE_LAYER_CALCULATING);
    EXPECT_TRUE(ui.has("Calculating Route"));
    EXPECT_FALSE(ui.shows(getString("Introducing_TTSDownloadFailedPopup"))) << "it covers the calculation";
    server.clearFaults();
    guidance().stopGuidance();
    ui.settle();
    EXPECT_TRUE(ui.shows(getString("Introducing_TTSDownloadFailedPopup")));
    ui.tap("OK");
    app().voiceManager()->stopVoiceDownload();
}

TEST_P(RefusedVoiceOffer, WhileATripIsUnderWayHoldsUpNoAlertThatMayComeMeanwhile) {
    refuseTheVoiceDuringATrip();
    const auto meanwhile = std::make_shared<KTUI::Alert>("", "The route could not be saved.", std::vector{"OK"s});
    flow().addAlertView(meanwhile);
    ui.settle();
    EXPECT_TRUE(meanwhile->isVisible()) << "it waited behind the voice's failure";
    ui.tap("OK");
    guidance().stopGuidance();
    ui.settle();
    EXPECT_TRUE(ui.shows(getString("Introducing_TTSDownloadFailedPopup")));
    ui.tap("OK");
    app().voiceManager()->stopVoiceDownload();
}

INSTANTIATE_TEST_SUITE_P(Editions, RefusedVoiceOffer, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& phone) { return phone.param ? "Phone" : "Tablet"; });

} // namespace
