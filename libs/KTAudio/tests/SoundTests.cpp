#include "KTAudio/Shader.h"
#include "KTAudio/SystemSound.h"
#include "KTAudio/tests/AudioFixture.h"
#include "KTCore/Errors.h"
#include "KTCore/event/EventListener.h"

using namespace KTAudio;
using namespace KTCore;
using testing::ElementsAre;
using testing::IsEmpty;
using Testing::TestAudio;

namespace {

class Sounds : public EngineFixture {
protected:
    static ObjectRef<Shader> sequence(std::initializer_list<ObjectRef<Sound>> sounds) {
        const auto playlist = makeRef<Shader>();
        playlist->setSoundSelector(Shader::SoundSelector::Sequence);
        for (Sound* sound : sounds) {
            playlist->addSound(sound);
        }
        return playlist;
    }
};

TEST_F(Sounds, AreLoadedOnceByNameAndDamagedOnesRefused) {
    const std::string wav = TestAudio::wav(250);
    writeFile("Documents/sounds/ding.wav", wav);
    const auto sound = adoptRef(Sound::create("ding"));
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->getDuration(), 250);
    EXPECT_EQ(adoptRef(Sound::create("ding")), sound);
    EXPECT_EQ(Sound::create("missing"), nullptr);

    constexpr size_t kChannelCountOffset = 22;
    const std::string withoutChannels = std::string(wav).replace(kChannelCountOffset, 1, 1, '\0');
    for (const std::string& damaged : {std::string(), std::string(500, 'x'), wav.substr(0, 30), withoutChannels}) {
        EXPECT_TRUE(soundFrom(damaged).isNull());
    }
}

TEST_F(Sounds, FourPlayAtOnceAndChannelsAreReusedInTheOrderTheyCameFree) {
    const auto shared = tone(1000);
    const PlayContext contexts[] = {play(shared), play(tone(400)), play(tone(200)), play(shared)};
    EXPECT_EQ(play(shared), kNoPlayContext);

    advance(500);
    EXPECT_THAT(listener.finished, ElementsAre(contexts[2], contexts[1]));
    EXPECT_EQ(playContextChannelId(play(tone(100))), playContextChannelId(contexts[2]));
    EXPECT_EQ(AudioManager::stop(contexts[2]), ERROR_STALE_PLAY_CONTEXT);
    advance(600);
    EXPECT_THAT(heardMs(), ElementsAre(1000, 400, 200, 1000, 100));
}

TEST_F(Sounds, EveryEndIsReportedOnceHoweverItComes) {
    const std::function<void(PlayContext)> endings[] = {
        [](PlayContext context) { AudioManager::stop(context); },
        [this](PlayContext) { AudioManager::stop(&listener); },
        [](PlayContext) { AudioManager::deactivate(); },
        [](PlayContext) { AudioManager::shutdown(); },
    };
    for (const auto& end : endings) {
        listener.finished.clear();
        AudioManager::activate();
        const PlayContext context = play(tone(100), true);
        advance(1000);
        EXPECT_THAT(listener.finished, IsEmpty());
        end(context);
        EXPECT_THAT(listener.finished, ElementsAre(context));
        advance(1000);
        EXPECT_THAT(listener.finished, ElementsAre(context));
        EXPECT_FALSE(audio.isPlaying());
    }
}

TEST_F(Sounds, AnEmptySoundEndsEvenWhenItShouldLoop) {
    const PlayContext context = play(tone(0), true);
    EXPECT_THAT(listener.finished, IsEmpty());
    advance(100);
    EXPECT_THAT(listener.finished, ElementsAre(context));
}

TEST_F(Sounds, ASequenceIsGaplessWhenItsFormatsAgreeAndPlayedOneByOneOtherwise) {
    play(sequence({tone(400), tone(500), tone(600)}));
    runUntilFinished(1);
    const auto mixed = sequence({tone(400), tone(500, 16'000)});
    play(mixed);
    runUntilFinished(2);
    EXPECT_THAT(heardMs(), ElementsAre(1500, 400, 500));

    audio.clear();
    const PlayContext looping = play(mixed, true);
    runUntil([&] { return audio.played().size() == 4; });
    EXPECT_EQ(listener.finished.size(), 2U);
    AudioManager::stop(looping);
    EXPECT_FALSE(audio.isPlaying());
}

TEST_F(Sounds, ARandomPlaylistPlaysOneOfItsSounds) {
    const auto playlist = sequence({tone(400), tone(500), tone(600)});
    EXPECT_EQ(playlist->getDuration(), 1500);
    playlist->setSoundSelector(Shader::SoundSelector::Random);
    EXPECT_EQ(playlist->getDuration(), 501);
    play(playlist);
    runUntilFinished(1);
    EXPECT_THAT(heardMs(), ElementsAre(testing::AnyOf(400, 500, 600)));
    EXPECT_EQ(play(makeRef<Shader>()), kNoPlayContext);
}

TEST_F(Sounds, ACategorysVolumeActsAtOnceOnItsOwnSounds) {
    std::vector<long> announced;
    EventListener events;
    events.on(EVENT_CATEGORY_VOLUME_CHANGED, [&](long category, long) { announced.push_back(category); });
    play(tone(500));
    AudioManager::play(Category::Voice, tone(500).get(), 80);

    AudioManager::setCategoryVolume(Category::Voice, 75);
    EXPECT_FLOAT_EQ(audio.played()[0].gain, 1);
    EXPECT_FLOAT_EQ(audio.played()[1].gain, 0.6F);
    EXPECT_THAT(announced, ElementsAre(4));

    AudioManager::setCategoryVolume(Category::Effects, VolumeMin);
    EXPECT_EQ(play(tone(500)), kNoPlayContext);
}

TEST_F(Sounds, TheButtonClickPlaysWhileTheEngineIsInactive) {
    AudioManager::deactivate();
    EXPECT_EQ(play(tone(100)), kNoPlayContext);
    SystemSound click({File::Root::Bundle, "click.aiff"});
    click.play();
    advance(100);
    EXPECT_THAT(heardMs(), ElementsAre(40));
}

TEST_F(Sounds, TheButtonClickIsReadWhenFirstPlayedAndAMissingOneStaysSilent) {
    SystemSound click({File::Root::Documents, "click.wav"});
    SystemSound missing({File::Root::Documents, "missing.wav"});
    writeFile("Documents/click.wav", TestAudio::wav(60));
    click.play();
    missing.play();
    advance(100);
    EXPECT_THAT(heardMs(), ElementsAre(60));
    EXPECT_FALSE(missing.isLoaded());
}

} // namespace
