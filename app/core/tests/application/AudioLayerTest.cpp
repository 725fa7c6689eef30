#include "app/core/AudioLayer.h"
#include "KTAudio/Sound.h"
#include "KTCore/stream/MemoryStream.h"
#include "app/core/ExternalTouchDeviceInterface.h"
#include "app/stores/PrefsManager.h"
#include "tests/support/app/AppFixture.h"

#include <gmock/gmock.h>

namespace Testing {
namespace {

using KTNav::GuidanceManager;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

constexpr float kMusicVolume = 0.8f;

class Audio : public AppFixture, private ExternalTouchDeviceInterface {
protected:
    void SetUp() override {
        launch();
        recordedFlow().headUnit = this;
        music.state.isPlaying = true;
        music.state.volume = kMusicVolume;
    }

    static AudioLayer& layer() { return *app().audioLayer(); }

    static void beginPrompt() {
        GuidanceManager::speak("prompt_proceed_to_route", false);
        runUntil(GuidanceManager::isVoicePlaying);
    }

    static void awaitQuiet() {
        runUntil([] { return !GuidanceManager::isVoicePlaying(); });
    }

    std::shared_ptr<AudioLayerPlayContext> playPreview() {
        const auto sound = KTCore::adoptRef(KTAudio::Sound::create(KTCore::makeRef<KTCore::MemoryStream>(m_wav)));
        return layer().playSound(sound, true, [this] { ++previewsFinished; });
    }

    std::vector<std::string> headUnitHeard;
    int previewsFinished = 0;

private:
    KTPlatform::Accessory* accessory() const override { return nullptr; }
    bool authComplete() const override { return true; }
    void disconnect() override {}
    void sendVoiceBegin() override { headUnitHeard.emplace_back("begin"); }
    void sendVoiceEnd() override { headUnitHeard.emplace_back("end"); }

    std::string m_wav = TestAudio::wav(10'000);
};

TEST_F(Audio, TurnsTheMusicDownOnceForOverlappingVoices) {
    playPreview();
    const float ducked = music.state.volume;
    EXPECT_LT(ducked, kMusicVolume / 2);
    beginPrompt();
    EXPECT_EQ(music.state.volume, ducked);
    EXPECT_TRUE(music.state.isPlaying);

    awaitQuiet();
    runUntil([this] { return previewsFinished == 1; });
    EXPECT_EQ(music.state.volume, kMusicVolume);
    EXPECT_THAT(headUnitHeard, ElementsAre("begin", "end"));
}

TEST_F(Audio, PausesTheMusicWhenPreferredAndNeverStartsMusicThatWasOff) {
    PrefsManager::set(PrefBooleanName::PauseMusicForGuidance, true);
    beginPrompt();
    EXPECT_FALSE(music.state.isPlaying);
    EXPECT_TRUE(layer().ipodPausedForVoice());
    awaitQuiet();
    EXPECT_TRUE(music.state.isPlaying);
    EXPECT_THAT(audio.spoken(), SizeIs(1));
    EXPECT_GT(audio.played().back().gain, 0);

    music.pause();
    beginPrompt();
    awaitQuiet();
    EXPECT_FALSE(music.state.isPlaying);
}

TEST_F(Audio, GivesTheMusicBackWhenASoundIsStoppedOrTheApplicationEnds) {
    const auto preview = playPreview();
    layer().stopSound(preview);
    advance(0);
    layer().stopSound(preview);
    EXPECT_EQ(music.state.volume, kMusicVolume);
    EXPECT_EQ(previewsFinished, 0);

    beginPrompt();
    playPreview();
    terminate();
    EXPECT_EQ(music.state.volume, kMusicVolume);
}

TEST_F(Audio, LeavesTheMusicAloneWhileInterrupted) {
    layer().setInterrupted(true);
    EXPECT_EQ(playPreview(), nullptr);
    GuidanceManager::speak("prompt_proceed_to_route", false);
    EXPECT_EQ(music.state.volume, kMusicVolume);
    awaitQuiet();

    layer().setInterrupted(false);
    beginPrompt();
    EXPECT_LT(music.state.volume, kMusicVolume);
}

TEST_F(Audio, ClicksOnlyWhenTheUserWantsIt) {
    PrefsManager::set(PrefBooleanName::SoundFX, false);
    playButtonSound();
    EXPECT_THAT(audio.played(), IsEmpty());
    PrefsManager::set(PrefBooleanName::SoundFX, true);
    playButtonSound();
    EXPECT_THAT(audio.played(), SizeIs(1));
}

} // namespace
} // namespace Testing
