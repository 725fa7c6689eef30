#include "KTAudio/AudioManager.h"
#include "KTCore/event/EventManager.h"
#include "KTNav/NavEvents.h"
#include "app/core/AudioLayer.h"
#include "app/screens/settings/form/SettingsItemVolumeView.h"
#include "app/screens/tests/settings/SettingsFixture.h"
#include "app/services/voices/VoiceManager.h"

namespace Testing {
namespace {

using namespace testing;
using KTAudio::AudioManager;
using KTCore::EventManager;

constexpr const char* kSound = "Voice & Sound";

class Voices : public SettingsFixture {
protected:
    void SetUp() override {
        start();
        PrefsManager::set(PrefBooleanName::SoundFX, false);
    }

    static VoiceManager& voices() { return *app().voiceManager(); }

    void openStore() {
        open(kSound);
        ui.tap("Get and Manage Voices");
        ui.waitFor("voiceDescriptionContainer");
        ui.waitFor("previewButton");
    }

    void turnWheel(int rows) { ui.drag("picker", {0, -44.0 * rows}); }

    /// A sample starts only while nothing else has the voice, and one that could not start blocks nothing.
    void checkPreview(const std::string& button) {
        app().audioLayer()->setInterrupted(true);
        ui.tap(button);
        app().audioLayer()->setInterrupted(false);
        audio.clear();
        ui.tap(button);
        ui.tap(button);
        EXPECT_THAT(audio.played(), ElementsAre(Field(&TestAudio::Played::isPlaying, true)));

        EventManager::broadcastEvent(KTNav::EVENT_VOICE_PROMPT_BEGIN);
        ui.tap(button);
        EXPECT_FALSE(audio.isPlaying());
        EventManager::broadcastEvent(KTNav::EVENT_VOICE_PROMPTS_END);

        for (int round = 0; round < 2; ++round) {
            ui.waitUntil([this] { return !audio.isPlaying(); });
            ui.settle();
            ui.tap(button);
            EXPECT_TRUE(audio.isPlaying());
        }
        open("General");
        EXPECT_FALSE(audio.isPlaying());
    }
};

TEST_F(Voices, TheVolumesAndTheSwitchesAreHeard) {
    open(kSound);
    audio.clear();
    ui.tap("Button Click Sounds");
    EXPECT_THAT(audio.played(), SizeIs(1));
    ui.tap("voiceVolumeSlider");
    ui.tap("Button Click Sounds");
    EXPECT_THAT(audio.played(), SizeIs(1));
    ui.tap("volumeView");
    EXPECT_NEAR(music.state.volume, 0.5, 0.01);

    const auto volumeRow = row<SettingsItemVolumeView>();
    ui.tap("Get and Manage Voices");
    EXPECT_FALSE(volumeRow->enabled());
    open(kSound);
    ui.tap("Voice Guidance");

    restart();
    EXPECT_NEAR(AudioManager::getCategoryVolume(KTAudio::Category::Voice), 50, 1);
    guide(attemptTo({destinationAt(SampleTown::kHouse)}));
    driveUntil(GUIDANCE_LAYER_ARRIVED);
    EXPECT_THAT(audio.spoken(), IsEmpty());
}

TEST_F(Voices, OneIsPreviewedDownloadedChosenAndDeleted) {
    openStore();
    // Each voice has its own row, which names it, and its package's title stands beside the wheel.
    EXPECT_THAT(ui.find<KTUI::Picker>("picker")->rows(), ElementsAre("Zevovuv", "Walker", "Imogen", "Angus"));
    EXPECT_EQ(ui.text("voiceTitle"), "American English");
    checkPreview("Preview");

    openStore();
    EXPECT_EQ(ui.text("stateLabel"), "Free");
    ui.tap("Download");
    ui.waitFor("Installed");
    screenshotBothWays("settings-voice-store");
    ui.tap("Back");
    EXPECT_TRUE(isOn("Zivad Natural Voice"));
    ui.tap("Zevovuv");
    screenshotBothWays("settings-voice-choice");
    checkPreview("Preview Zivad Natural Voice");

    restart();
    open(kSound);
    EXPECT_TRUE(isOn("Zevovuv") && !isOn("Zivad Natural Voice"));
    audio.clear();
    ui.tap("Preview Zevovuv");
    EXPECT_TRUE(audio.isPlaying());
    ui.tap("Zivad Natural Voice");
    EXPECT_FALSE(PrefsManager::get(PrefBooleanName::TTS));
    ui.tap("Zevovuv");
    EXPECT_EQ(voices().activeVoice()->name, "Zevovuv");

    openStore();
    ui.tap("Delete");
    ui.tap("Cancel");
    EXPECT_THAT(voices().voices(), SizeIs(1));
    ui.tap("Delete");
    ui.tap("OK");
    EXPECT_EQ(ui.text("stateLabel"), "Free");
    EXPECT_EQ(voices().activeVoice(), voices().standardVoice());
    ui.tap("Back");
    EXPECT_FALSE(ui.has("Choose a Voice:"));
}

TEST_F(Voices, DownloadsWaitTheirTurnAndArePausedCancelledAndResumed) {
    openStore();
    ui.waitUntil([] { return voices().iconExists("1") && voices().iconExists("2"); });
    std::filesystem::remove(home() / "Library/Caches" / voices().voiceIconPathFromId("2"));
    server.inject(Service::VoiceArchives, Fault::held(), LocalServices::kAlways);
    ui.tap("Download");
    ui.waitUntil([] { return voices().partialDownloadExists("1"); });
    EXPECT_EQ(ui.text("stateLabel"), "Downloading...");
    EXPECT_FALSE(ui.find<KTUI::ImageView>("icon")->image().isIcon());
    ui.screenshot("settings-voice-downloading");

    turnWheel(1);
    EXPECT_EQ(ui.text("voiceName"), "Walker");
    EXPECT_TRUE(ui.find<KTUI::ImageView>("icon")->image().isIcon()) << "Not the previous voice's picture";
    ui.tap("Download");
    EXPECT_EQ(ui.text("stateLabel"), "Pending...");
    ui.tap("Cancel");
    EXPECT_TRUE(ui.has("Free") && ui.has("Download"));

    turnWheel(-1);
    ui.tap("Pause");
    EXPECT_EQ(ui.text("stateLabel"), "Free");
    server.clearFaults();
    ui.tap("Resume");
    ui.waitFor("Installed");
    EXPECT_THAT(voices().voices(), SizeIs(1));
}

TEST_F(Voices, AFailureOfTheCatalogueOrOfADownloadIsTold) {
    server.inject(Service::Accounts, Fault::httpError(500), LocalServices::kAlways);
    open(kSound);
    ui.tap("Get and Manage Voices");
    ui.waitFor("failureLabel");
    EXPECT_FALSE(ui.has("spinner"));
    ui.screenshot("settings-voice-store-failed");

    server.clearFaults();
    openStore();
    server.inject(Service::VoiceArchives, Fault::httpError(500), LocalServices::kAlways);
    ui.tap("Download");
    ui.waitFor("Pending...");
    ui.tap("Back");
    EXPECT_TRUE(ui.shows("Voice download failed."));
}

} // namespace
} // namespace Testing
