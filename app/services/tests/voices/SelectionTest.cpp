#include "KTAudio/AudioManager.h"
#include "app/core/AudioLayer.h"
#include "app/services/tests/voices/VoiceFixture.h"

using namespace Testing;
using namespace testing;

namespace {

class Selection : public VoiceFixture {
protected:
    /// Returns the synthesiser's voice that said it.
    KTPlatform::SpeechSynthesiser::Voice speakPrompt() {
        audio.clear();
        app().audioLayer()->incNeeded();
        KTAudio::AudioManager::play("prompt_rerouting");
        runUntil([this] { return !audio.spoken().empty() && !audio.isPlaying(); });
        settle();
        EXPECT_THAT(audio.spoken(), ElementsAre(HasSubstr("Rerouting")));
        return audio.lastVoice();
    }
};

TEST_F(Selection, TheDefaultVoiceIsInstalledSpeaksIsPatchedAndIsDeleted) {
    const auto standard = speakPrompt();
    voices().startDefaultVoiceDownload();
    runUntil([] { return voices().activeVoice()->name == "Zevovuv"; });
    EXPECT_FALSE(PrefsManager::get(PrefBooleanName::SwitchToZevovuv));
    const auto first = speakPrompt();
    EXPECT_EQ(first.name, "en-us+f3");
    EXPECT_EQ(voices().activeVoice()->version, "1");

    relaunch();
    runUntil([] { return voices().activeVoice()->version == "2"; });
    EXPECT_GT(speakPrompt().wordsPerMinute, first.wordsPerMinute);

    EventLog events{EVENT_VOICES_CHANGED};
    voices().deleteVoice(voices().activeVoice());
    EXPECT_THAT(events.take(), SizeIs(1));
    EXPECT_TRUE(std::filesystem::is_empty(voicesRoot()));
    EXPECT_FALSE(PrefsManager::get(PrefBooleanName::TTS));
    EXPECT_EQ(speakPrompt().name, standard.name);
}

TEST_F(Selection, ALaunchTakesThePreferredVoiceOrTheStandardOne) {
    installVoice("2");
    const auto launchWith = [this](bool usesTTS, const char* voiceId) {
        PrefsManager::set(PrefBooleanName::TTS, usesTTS);
        PrefsManager::set(PrefStringName::VoiceId, voiceId);
        relaunch();
        EXPECT_EQ(PrefsManager::get(PrefBooleanName::TTS), voices().activeVoice() != voices().standardVoice());
        return voices().activeVoice()->name;
    };
    EXPECT_EQ(launchWith(true, "2"), "Walker");
    EXPECT_EQ(launchWith(false, "2"), "Zivad");
    EXPECT_EQ(launchWith(true, "3"), "Zivad");
    EXPECT_EQ(launchWith(true, ""), "Zivad");
    installVoice("1");
    EXPECT_EQ(launchWith(true, ""), "Zevovuv");

    voices().deleteAllVoices();
    EXPECT_THAT(installed(), IsEmpty());
    EXPECT_EQ(voices().activeVoice(), voices().standardVoice());
    EXPECT_FALSE(PrefsManager::get(PrefBooleanName::TTS));
}

} // namespace
