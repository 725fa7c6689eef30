#include "KTAudio/AudioManager.h"

#include "KTAudio/Mixer.h"
#include "KTAudio/Shader.h"
#include "KTAudio/speech/SpeechChannel.h"
#include "KTCore/Errors.h"
#include "KTCore/asset/AssetManager.h"
#include "KTCore/config/Config.h"
#include "KTCore/event/EventManager.h"

#include <memory>

namespace KTAudio {
namespace {

using namespace KTCore;

struct Engine {
    AssetManager assets;
    Mixer mixer;
    SpeechChannel speech;
    bool active = true;
};

/// Never destroyed at exit, when the run loop and the sound device may already have gone.
std::shared_ptr<Engine>& instance() {
    static auto* engine = new std::shared_ptr<Engine>;
    return *engine;
}

/// Keeps the engine alive through an operation whose delegates may shut it down.
std::shared_ptr<Engine> currentEngine() {
    return instance();
}

std::shared_ptr<Engine> activeEngine() {
    return instance() && instance()->active ? instance() : nullptr;
}

void registerLoaders(AssetManager& assets, const char* folder) {
    constexpr int kFromFile = 0;
    constexpr int kFromName = 1;

    const auto sounds = makeRef<AssetLoader>();
    sounds->addFilter(folder, "wav", ktObjectAllocatorTyped<Sound>, AssetLoader::Cached, kFromFile);
    sounds->addFilter(folder, "caf", ktObjectAllocatorTyped<Sound>, AssetLoader::Cached, kFromFile);
    assets.registerLoader(Sound::kAssetKind, sounds);

    const auto playlists = makeRef<AssetLoader>();
    playlists->addFilter(folder, "xml", ktObjectAllocatorTyped<Shader>, AssetLoader::Cached, kFromFile);
    playlists->addFilter(".*", ktObjectAllocatorTyped<Shader>, AssetLoader::Cached, kFromName);
    assets.registerLoader(Shader::kAssetKind, playlists);
}

void stopSounds(Engine& engine, const std::vector<PlayContext>& contexts) {
    for (const PlayContext context : contexts) {
        engine.mixer.stop(context);
    }
}

} // namespace

int AudioManager::initialize(Config* config) {
    if (!instance()) {
        instance() = std::make_shared<Engine>();
        registerLoaders(instance()->assets, config ? config->getString(AudioConfigGroup, AudioConfigSoundPath) : "");
    }
    return ERROR_NONE;
}

int AudioManager::shutdown() {
    if (const auto engine = currentEngine()) {
        engine->active = false;
        engine->speech.setVoice(nullptr);
        stopSounds(*engine, engine->mixer.contextsOf());
        instance().reset();
    }
    return ERROR_NONE;
}

bool AudioManager::isInitialized() {
    return instance() != nullptr;
}

AssetManager* AudioManager::assets() {
    return instance() ? &instance()->assets : nullptr;
}

void AudioManager::activate() {
    if (const auto engine = currentEngine()) {
        engine->active = true;
        engine->speech.setActive(true);
    }
}

void AudioManager::deactivate() {
    if (const auto engine = activeEngine()) {
        engine->active = false;
        engine->speech.setActive(false);
        stopSounds(*engine, engine->mixer.contextsOf());
    }
}

PlayContext AudioManager::play(Category category, Sound* sound, int volume, ktFixed, bool loop,
                               PlayDelegate* delegate) {
    const auto engine = activeEngine();
    return engine && sound ? engine->mixer.play({sound}, {category, volume, loop, delegate}) : kNoPlayContext;
}

PlayContext AudioManager::play(Category category, Shader* playlist, int volume, ktFixed, bool loop,
                               PlayDelegate* delegate) {
    const auto engine = activeEngine();
    return engine && playlist ? engine->mixer.play(*playlist, {category, volume, loop, delegate}) : kNoPlayContext;
}

PlayContext AudioManager::play(const char* text, int, PlayDelegate* delegate) {
    const auto engine = currentEngine();
    return engine ? engine->speech.play(text, delegate) : kNoPlayContext;
}

int AudioManager::stop(PlayContext context) {
    const auto engine = currentEngine();
    if (playContextChannelId(context) != SpeechChannel::kChannelId) {
        return engine && engine->mixer.stop(context) ? ERROR_NONE : ERROR_STALE_PLAY_CONTEXT;
    }
    if (engine && engine->speech.currentContext() == context) {
        engine->speech.stop();
    }
    return ERROR_NONE;
}

int AudioManager::stop(PlayDelegate* delegate) {
    if (const auto engine = currentEngine()) {
        if (engine->speech.currentDelegate() == delegate) {
            engine->speech.stop();
        }
        stopSounds(*engine, engine->mixer.contextsOf(delegate));
    }
    return ERROR_NONE;
}

void AudioManager::setCategoryVolume(Category category, int volume) {
    if (const auto engine = currentEngine()) {
        engine->mixer.setCategoryVolume(category, volume);
        if (category == Category::Voice) {
            engine->speech.setVolume(volume);
        }
        EventManager::broadcastEvent(EVENT_CATEGORY_VOLUME_CHANGED, static_cast<long>(category));
    }
}

int AudioManager::getCategoryVolume(Category category) {
    return instance() ? instance()->mixer.getCategoryVolume(category) : VolumeMax;
}

int AudioManager::queueVoice(Config* voice) {
    const auto engine = currentEngine();
    return engine ? engine->speech.queueVoice(voice) : ERROR_FAILED;
}

bool AudioManager::canPlay(const char* text) {
    return instance() && instance()->speech.canPlay(text);
}

String AudioManager::translateStreetName(const char* name) {
    return instance() ? instance()->speech.translateStreetName(name) : String();
}

} // namespace KTAudio
