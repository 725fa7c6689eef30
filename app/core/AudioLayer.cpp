#include "app/core/AudioLayer.h"

#include "KTAudio/AudioManager.h"
#include "KTAudio/Sound.h"
#include "KTNav/NavEvents.h"
#include "KTPlatform/desktop/MusicPlayer.h"
#include "app/core/AppDelegate.h"
#include "app/core/ExternalTouchDeviceInterface.h"
#include "app/stores/PrefsManager.h"

using KTAudio::AudioManager;
using KTAudio::Category;
using KTAudio::Sound;
using KTCore::adoptRef;
using KTPlatform::MusicPlayer;

namespace {

/// The share of its volume that the music keeps under the voice.
constexpr float kDuckedShare = 0.3f;
constexpr int kSilentSoundIntervalMs = 5000;

void tellHeadUnit(void (ExternalTouchDeviceInterface::*message)()) {
    KTUI::send(flow().externalTouchInterface(), message);
}

} // namespace

AudioLayer::AudioLayer(KTCore::Config* config) : m_buttonSound({KTCore::StorageRoot::Bundle, "click.aiff"}) {
    AudioManager::initialize(config);
    updateActivity();
    m_events.on(KTNav::EVENT_VOICE_PROMPT_BEGIN, [this] {
        incDucking();
        incNeeded();
    });
    m_events.on(KTNav::EVENT_VOICE_PROMPTS_END, [this] { release(true); });
}

AudioLayer::~AudioLayer() {
    m_playing.clear();
    AudioManager::stop(this);
    restoreMusic();
}

void AudioLayer::playButtonSound() {
    if (PrefsManager::get(PrefBooleanName::SoundFX)) {
        m_buttonSound.play();
    }
}

std::shared_ptr<AudioLayerPlayContext> AudioLayer::playSound(Sound* sound, bool asVoice,
                                                             std::function<void()> onFinished) {
    if (m_interrupted || !m_active) {
        return nullptr;
    }
    if (asVoice) {
        incDucking();
    }
    incNeeded();
    const KTAudio::PlayContext context = AudioManager::play(asVoice ? Category::Voice : Category::Effects, sound,
                                                            KTAudio::VolumeMax, KTXC_ONE, false, this);
    if (context == KTAudio::kNoPlayContext) {
        release(asVoice);
        return nullptr;
    }
    return m_playing[context] =
               std::make_shared<AudioLayerPlayContext>(AudioLayerPlayContext{context, std::move(onFinished), asVoice});
}

void AudioLayer::stopSound(const std::shared_ptr<AudioLayerPlayContext>& playing) {
    if (playing && !playing->done) {
        playing->onFinished = nullptr;
        AudioManager::stop(playing->context);
    }
}

void AudioLayer::onFinishedPlaying(KTAudio::PlayContext context) {
    const auto entry = m_playing.extract(context);
    if (!entry) {
        return;
    }
    AudioLayerPlayContext& ended = *entry.mapped();
    ended.done = true;
    if (const auto onFinished = std::exchange(ended.onFinished, nullptr)) {
        onFinished();
    }
    release(ended.duck);
}

void AudioLayer::release(bool wasVoice) {
    decNeeded();
    if (wasVoice) {
        decDucking();
    }
}

void AudioLayer::setActive(bool active) {
    m_active = active;
    updateActivity();
}

void AudioLayer::setInterrupted(bool interrupted) {
    m_interrupted = interrupted;
    updateActivity();
}

void AudioLayer::setOnCall(bool onCall) {
    m_onCall = onCall;
    updateActivity();
}

void AudioLayer::incNeeded() {
    ++m_neededCount;
    updateActivity();
}

void AudioLayer::decNeeded() {
    m_neededCount = std::max(m_neededCount - 1, 0);
    updateActivity();
}

void AudioLayer::updateActivity() {
    const bool isWanted = m_active && m_neededCount > 0 && !m_interrupted && !m_onCall;
    if (std::exchange(m_isEngineActive, isWanted) != isWanted) {
        isWanted ? AudioManager::activate() : AudioManager::deactivate();
    }
}

void AudioLayer::incDucking() {
    if (m_duckingCount++ != 0 || m_interrupted) {
        return;
    }
    tellHeadUnit(&ExternalTouchDeviceInterface::sendVoiceBegin);
    MusicPlayer& player = MusicPlayer::current();
    const MusicPlayer::Status music = player.status();
    if (!music.isPlaying) {
        return;
    }
    if (PrefsManager::get(PrefBooleanName::PauseMusicForGuidance)) {
        m_ipodPaused = true;
        player.pause();
    } else {
        m_volumeBeforeDucking = music.volume;
        player.setVolume(music.volume * kDuckedShare);
    }
}

void AudioLayer::decDucking() {
    if (m_duckingCount != 0 && --m_duckingCount == 0) {
        tellHeadUnit(&ExternalTouchDeviceInterface::sendVoiceEnd);
        restoreMusic();
    }
}

void AudioLayer::restoreMusic() {
    if (std::exchange(m_ipodPaused, false)) {
        MusicPlayer::current().play();
    }
    if (const std::optional<float> volume = std::exchange(m_volumeBeforeDucking, std::nullopt)) {
        MusicPlayer::current().setVolume(*volume);
    }
}

void AudioLayer::silentSoundStart() {
    m_silentSoundTimer.start(kSilentSoundIntervalMs, [] {
        if (const auto silence = adoptRef(Sound::create("silent"))) {
            AudioManager::play(Category::Effects, silence.get());
        }
    });
}

void AudioLayer::silentSoundStop() {
    m_silentSoundTimer.stop();
}
