#include "KTAudio/tests/AudioFixture.h"
#include "KTCore/Errors.h"
#include "KTPlatform/RunLoop.h"
#include "KTPlatform/audio/DeviceOutput.h"
#include "KTPlatform/audio/SpeechSynthesiser.h"

#include <cmath>
#include <cstring>

using namespace KTAudio;
using namespace KTCore;
using testing::ElementsAre;

namespace {

constexpr int kAmpleMs = 10'000;
constexpr int kToneMs = 100;
constexpr int kToneRate = 44'100;
/// Of a tone of kToneMs at kToneRate, as the device holds it.
constexpr double kAmplitude = 8000;
constexpr double kStereoSamples = 2 * 4410;
/// Of the shortest prompt, at full volume.
constexpr double kLowestPromptLevel = 100'000;

/// The real synthesiser and the real mixer, with a device that records to a file as fast as it can.
class RealOutput : public AudioFixture {
protected:
    RealOutput() {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (home() / "recording").c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "1", 1);
    }

    void waitForEnds(size_t count) {
        waitUntil([&] { return listener.finished.size() >= count; });
    }

    /// Ends the recording. The root of the summed squares grows with the level, and silence adds nothing to it.
    double recordedLevel(const std::filesystem::path& recording = "recording") {
        AudioManager::shutdown();
        const std::string bytes = readFile(recording);
        std::vector<int16_t> samples(bytes.size() / sizeof(int16_t));
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(int16_t));
        double sum = 0;
        for (const double sample : samples) {
            sum += sample * sample;
        }
        return std::sqrt(sum);
    }

    double levelOfPromptAt(int volume) {
        listener.finished.clear();
        AudioManager::initialize(nullptr);
        AudioManager::setCategoryVolume(Category::Voice, volume);
        EXPECT_EQ(useSynthesiser(), ERROR_NONE);
        say("{turn:left}");
        waitForEnds(1);
        return recordedLevel();
    }
};

TEST_F(RealOutput, APromptIsHeardAtALevelThatFollowsTheVoiceVolume) {
    const double full = levelOfPromptAt(100);
    EXPECT_GT(full, kLowestPromptLevel);
    EXPECT_NEAR(levelOfPromptAt(50) / full, 0.5, 0.05);
    EXPECT_EQ(levelOfPromptAt(0), 0);
}

TEST_F(RealOutput, AllOfASoundIsHeard) {
    AudioManager::initialize(nullptr);
    play(tone(kToneMs, kToneRate));
    waitForEnds(1);
    EXPECT_NEAR(recordedLevel() / (kAmplitude * std::sqrt(kStereoSamples)), 1, 0.002);
}

TEST_F(RealOutput, AfterARestTheDeviceOpensAgainAndPlaysTheNextSoundWholeAtItsVolume) {
    constexpr double kHalf = 0.5;
    AudioManager::initialize(nullptr);
    AudioManager::setCategoryVolume(Category::Effects, VolumeMax / 2);
    play(tone(kToneMs, kToneRate));
    waitForEnds(1);
    // Closing the device ends its recording; the one made after it opens again holds the next sound alone.
    advance(KTPlatform::DeviceOutput::kCloseAfterSilenceMs);
    play(tone(kToneMs, kToneRate));
    waitForEnds(2);
    EXPECT_NEAR(recordedLevel() / (kHalf * kAmplitude * std::sqrt(kStereoSamples)), 1, 0.005);
}

TEST_F(RealOutput, ADeviceLostWhilePlayingKeepsTimeAndIsHeardAgainOnceItIsBack) {
    // The recording device goes away when it cannot write.
    const auto recording = home() / "recording";
    std::filesystem::create_symlink("/dev/full", recording);
    AudioManager::initialize(nullptr);
    useSynthesiser();
    const PlayContext lost = play(tone(kToneMs, kToneRate));
    const PlayContext unheard = say("{turn:left}");
    waitForEnds(2);

    std::filesystem::remove(recording);
    const PlayContext heard = play(tone(kToneMs, kToneRate));
    waitForEnds(3);
    EXPECT_THAT(listener.finished, ElementsAre(lost, unheard, heard));
    EXPECT_NEAR(recordedLevel() / (kAmplitude * std::sqrt(kStereoSamples)), 1, 0.002);
}

/// A recording device that cannot be opened until its folder is made, as a sound server that starts after the program.
class LateDevice : public RealOutput {
protected:
    LateDevice() { setenv("SDL_DISKAUDIOFILE", (home() / kRecording).c_str(), 1); }
    ~LateDevice() override { unsetenv("AUDIODEV"); }

    void deviceArrives() const { std::filesystem::create_directory(home() / kRecording.parent_path()); }
    void deviceGoes() const { std::filesystem::remove_all(home() / kRecording.parent_path()); }
    bool deviceWasOpened() const { return std::filesystem::exists(home() / kRecording); }
    /// A click heard on the device, which is then closed.
    PlayContext playUntilARest() {
        deviceArrives();
        AudioManager::initialize(nullptr);
        useSynthesiser();
        const PlayContext click = play(tone(kToneMs, kToneRate));
        waitForEnds(1);
        advance(KTPlatform::DeviceOutput::kCloseAfterSilenceMs);
        return click;
    }
    /// The server that ran is gone, and the one that runs now is met only by a sound system started afresh. It keeps
    /// time and records nothing.
    void soundServerRestarts() const {
        deviceGoes();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    /// A click on a device that goes away as soon as it plays, and a long sound that still plays on the lost device.
    std::pair<PlayContext, PlayContext> playUntilTheDeviceIsLost() {
        deviceArrives();
        std::filesystem::create_symlink("/dev/full", home() / kRecording);
        AudioManager::initialize(nullptr);
        useSynthesiser();
        const PlayContext click = play(tone(kToneMs, kToneRate));
        waitForEnds(1);
        return {click, play(tone(kLongSoundMs, kToneRate))};
    }
    /// The sound server that takes the place of the one gone is met only by a sound system started afresh, and
    /// records what it plays.
    void anotherSoundServerStarts() const {
        deviceGoes();
        setenv("SDL_AUDIODRIVER", "alsa", 1);
        setenv("AUDIODEV", ("file:'" + (home() / kNewRecording).string() + "',raw").c_str(), 1);
    }

    static inline const std::filesystem::path kRecording = "later/recording";
    static inline const std::filesystem::path kNewRecording = "new-recording";
    /// Long enough to be still playing when the next prompt starts.
    static constexpr int kLongSoundMs = 1000;
};

TEST_F(LateDevice, APromptLooksForTheDeviceNowAndThenAndIsHeardOnceItIsThere) {
    AudioManager::initialize(nullptr);
    useSynthesiser();
    const PlayContext beforeTheDevice = say("{turn:left}");
    runUntilFinished(1);

    deviceArrives();
    const PlayContext click = play(tone(kToneMs, kToneRate));
    const PlayContext tooSoon = say("{turn:left}");
    runUntilFinished(3);
    EXPECT_FALSE(deviceWasOpened());

    advance(KTPlatform::DeviceOutput::kLookForDeviceAfterMs);
    const PlayContext heard = say("{turn:left}");
    waitForEnds(4);
    EXPECT_THAT(listener.finished, ElementsAre(beforeTheDevice, click, tooSoon, heard));
    EXPECT_GT(recordedLevel(kRecording), kLowestPromptLevel);
}

TEST_F(LateDevice, ARecordedPhraseFindsTheDeviceAndTheClicksAfterItAreHeardToo) {
    AudioManager::initialize(nullptr);
    const PlayContext beforeTheDevice = play(tone(kToneMs, kToneRate));
    runUntilFinished(1);

    deviceArrives();
    advance(KTPlatform::DeviceOutput::kLookForDeviceAfterMs);
    const auto phrase = tone(kToneMs, kToneRate);
    const PlayContext heard = AudioManager::play(Category::Voice, phrase.get(), VolumeMax, KTXC_ONE, false, &listener);
    waitForEnds(2);
    const PlayContext click = play(tone(kToneMs, kToneRate));
    waitForEnds(3);
    EXPECT_THAT(listener.finished, ElementsAre(beforeTheDevice, heard, click));
    EXPECT_NEAR(recordedLevel(kRecording) / (kAmplitude * std::sqrt(2 * kStereoSamples)), 1, 0.002);
}

TEST_F(LateDevice, ADeviceGoneDuringARestKeepsTimeUntilAPromptFindsItBack) {
    const Testing::LogCapture log;
    const PlayContext beforeTheRest = playUntilARest();

    deviceGoes();
    const PlayContext click = play(tone(kToneMs, kToneRate));
    const PlayContext whileGone = say("{turn:left}");
    runUntilFinished(3);
    deviceArrives();
    const PlayContext tooSoon = say("{turn:left}");
    runUntilFinished(4);
    EXPECT_FALSE(deviceWasOpened());

    advance(KTPlatform::DeviceOutput::kLookForDeviceAfterMs);
    const PlayContext heard = say("{turn:left}");
    waitForEnds(5);
    EXPECT_THAT(listener.finished, ElementsAre(beforeTheRest, click, whileGone, tooSoon, heard));
    EXPECT_GT(recordedLevel(kRecording), kLowestPromptLevel);
    EXPECT_THAT(log.lines(), testing::Contains(testing::HasSubstr("no sound device")).Times(1));
}

TEST_F(LateDevice, TheFirstPromptAfterTheSoundServerRestartedDuringARestFindsTheNewOne) {
    const Testing::LogCapture log;
    const PlayContext beforeTheRest = playUntilARest();

    soundServerRestarts();
    const PlayContext first = say("{turn:left}");
    const PlayContext next = say("{turn:left}");
    waitForEnds(3);
    EXPECT_THAT(listener.finished, ElementsAre(beforeTheRest, first, next));
    EXPECT_THAT(log.lines(), testing::Not(testing::Contains(testing::HasSubstr("no sound device"))));
}

TEST_F(LateDevice, APromptAfterTheSoundServerRestartedDuringASoundIsHeardOnTheNewOneAndTheSoundPlaysOn) {
    const auto [unheard, stillPlaying] = playUntilTheDeviceIsLost();

    anotherSoundServerStarts();
    const PlayContext heard = say("{turn:left}");
    waitForEnds(3);
    EXPECT_THAT(listener.finished, testing::UnorderedElementsAre(unheard, stillPlaying, heard));
    // The squares of the levels add up, and the long sound gives at most what its whole would.
    const double level = recordedLevel(kNewRecording);
    const double longSoundAtMost = kAmplitude * std::sqrt(kStereoSamples * kLongSoundMs / kToneMs);
    EXPECT_GT(level * level - longSoundAtMost * longSoundAtMost, kLowestPromptLevel * kLowestPromptLevel);
}

TEST_F(LateDevice, ASoundThatPlaysWhenTheDeviceIsLostForGoodStillEndsInTime) {
    const Testing::LogCapture log;
    const auto [unheard, stillPlaying] = playUntilTheDeviceIsLost();

    // The server goes for good: the sound system started afresh finds none.
    deviceGoes();
    setenv("SDL_AUDIODRIVER", "none", 1);
    const PlayContext silent = say("{turn:left}");
    advance(kLongSoundMs / 2);
    EXPECT_THAT(listener.finished, testing::Not(testing::Contains(stillPlaying)));
    runUntilFinished(3);
    EXPECT_THAT(listener.finished, testing::UnorderedElementsAre(unheard, stillPlaying, silent));
    EXPECT_THAT(log.lines(), testing::Contains(testing::HasSubstr("no sound device")).Times(1));
}

TEST_F(RealOutput, StoppingJustAfterAnEndDoesNotEndTheNextUtterance) {
    AudioManager::initialize(nullptr);
    useSynthesiser();
    const PlayContext first = say("{say:}");
    // Runs nothing, so the report of the end stays queued.
    KTPlatform::RunLoop::waitForWork(kAmpleMs);
    AudioManager::stop(first);

    const PlayContext looping = play(tone(50), true);
    const PlayContext second = say("{turn:left}");
    waitForEnds(2);
    AudioManager::stop(looping);
    EXPECT_THAT(listener.finished, ElementsAre(first, second, looping));
}

TEST_F(RealOutput, TheSynthesiserKnowsItsVoicesAndTakesNoPaths) {
    auto& synthesiser = KTPlatform::SpeechSynthesiser::current();
    for (const char* name : {"en-us", "en-gb", "en-gb+f3"}) {
        EXPECT_TRUE(synthesiser.hasVoice(name)) << name;
    }
    for (const char* name : {"", "Nobody", "../lang/gmw/en"}) {
        EXPECT_FALSE(synthesiser.hasVoice(name)) << name;
    }
}

TEST_F(RealOutput, WithoutADeviceThatIsSaidOnceAndEverythingStillEndsInTime) {
    setenv("SDL_AUDIODRIVER", "none", 1);
    const Testing::LogCapture log;
    AudioManager::initialize(nullptr);
    useSynthesiser();

    const PlayContext sound = play(tone(500));
    advance(480);
    EXPECT_THAT(listener.finished, testing::IsEmpty());
    advance(40);
    const PlayContext utterance = say("{turn:left}");
    runUntilFinished(2);
    EXPECT_THAT(listener.finished, ElementsAre(sound, utterance));
    EXPECT_THAT(log.lines(), testing::Contains(testing::HasSubstr("no sound device")).Times(1));
}

} // namespace
