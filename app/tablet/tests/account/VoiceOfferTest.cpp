#include "app/tablet/tests/account/AccountFixture.h"

#include "app/core/AppDelegate.h"
#include "app/services/voices/VoiceDownloads.h"
#include "app/services/voices/VoiceManager.h"
#include "app/stores/PrefsManager.h"

#include <functional>

namespace {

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
    acceptTheOffer([this] { server.inject(Service::Accounts, refusal("no-such-voice")); });
    ui.tap("OK");
    expectNoPromiseLeft();
}

TEST_P(RefusedVoiceOffer, ThatFailedOnItsWayLeavesALaterRefusalToSettings) {
    offerTheVoice();
    server.inject(Service::VoiceArchives, Fault::httpError(500), Testing::LocalServices::kAlways);
    ui.tap(getString("Download"));
    ui.tap("OK");
    VoiceManager& voices = *app().voiceManager();
    ASSERT_TRUE(ui.waitUntil([&] { return !voices.isQueuedForDownload(VoiceManager::kDefaultVoiceId); }));
    server.inject(Service::Accounts, refusal("no-such-voice"));
    voices.startVoiceDownload(VoiceManager::kDefaultVoiceId);
    ASSERT_TRUE(ui.waitUntil([&] { return voices.downloads().ticketWasRefused(VoiceManager::kDefaultVoiceId); }));
    EXPECT_FALSE(ui.shows(getString("Introducing_TTSDownloadFailedPopup")));
}

INSTANTIATE_TEST_SUITE_P(Editions, RefusedVoiceOffer, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& phone) { return phone.param ? "Phone" : "Tablet"; });

} // namespace
