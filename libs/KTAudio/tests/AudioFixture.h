#pragma once

#include "KTAudio/AudioManager.h"
#include "KTAudio/Sound.h"
#include "KTCore/config/Config.h"
#include "KTCore/file/ArchiveManager.h"
#include "KTCore/stream/MemoryStream.h"
#include "tests/support/audio/TestAudio.h"
#include "tests/support/core/CoreFixture.h"

#include <gmock/gmock.h>

namespace KTAudio {

/// Notes every end that it hears.
struct Listener final : PlayDelegate {
    void onFinishedPlaying(PlayContext context) override {
        finished.push_back(context);
        if (onFinished) {
            onFinished();
        }
    }

    std::vector<PlayContext> finished;
    std::function<void()> onFinished;
};

/// The documents mounted, with a phrase table "phrases". The engine is left to the test to start.
class AudioFixture : public Testing::CoreFixture {
protected:
    AudioFixture() {
        KTCore::ArchiveManager::loadDirectory(KTCore::File::Root::Documents, "");
        writeFile("Documents/phrases.xml", "<StringTable><string id='turn' value='turn {0}'/>"
                                           "<string id='say' value='{0}'/></StringTable>");
    }

    void TearDown() override { AudioManager::shutdown(); }

    static KTCore::ObjectRef<KTCore::Config> configOf(const std::string& text) {
        KTCore::MemoryStream stream(text);
        return KTCore::adoptRef(KTCore::Config::create(&stream));
    }

    static int useSynthesiser(const std::string& settings = "voicefont=en-us") {
        return AudioManager::queueVoice(
            configOf("[voice]\ncontext=Acapela\ntranslation=phrases\n[acapela]\n" + settings));
    }

    static KTCore::ObjectRef<Sound> soundFrom(const std::string& bytes) {
        return KTCore::adoptRef(Sound::create(KTCore::makeRef<KTCore::MemoryStream>(bytes).get()));
    }

    static KTCore::ObjectRef<Sound> tone(int durationMs, int sampleRate = 8000) {
        return soundFrom(Testing::TestAudio::wav(durationMs, sampleRate));
    }

    template <class Playable>
    PlayContext play(const KTCore::ObjectRef<Playable>& playable, bool loop = false) {
        return AudioManager::play(Category::Effects, playable.get(), VolumeMax, KTXC_ONE, loop, &listener);
    }

    PlayContext say(const char* text) { return AudioManager::play(text, VolumeMax, &listener); }

    void runUntilFinished(size_t count) {
        runUntil([&] { return listener.finished.size() >= count; });
    }

    Listener listener;
};

/// The engine running on the test clock.
class EngineFixture : public AudioFixture {
protected:
    EngineFixture() { AudioManager::initialize(configOf("[Audio]\nSoundPath=sounds")); }

    std::vector<int> heardMs() const {
        std::vector<int> durations;
        for (const auto& played : audio.played()) {
            durations.push_back(played.heardMs);
        }
        return durations;
    }

    Testing::TestAudio audio;
};

} // namespace KTAudio
