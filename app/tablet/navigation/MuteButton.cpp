#include "app/tablet/navigation/MuteButton.h"

#include "KTAudio/AudioManager.h"
#include "KTNav/NavEvents.h"
#include "KTNav/guidance/GuidanceManager.h"
#include "app/core/AppDelegate.h"

using KTAudio::AudioManager;
using KTAudio::Category;
using KTNav::GuidanceManager;
using KTPlatform::MusicPlayer;

namespace {

constexpr int kRestoredVoiceVolume = 50;
constexpr float kRestoredMusicVolume = 0.5F;

bool voiceIsTurnedDown() {
    return AudioManager::getCategoryVolume(Category::Voice) == 0;
}

bool musicIsTurnedDown() {
    return MusicPlayer::current().status().volume == 0;
}

} // namespace

MuteButton::MuteButton() {
    subscribe({KTAudio::EVENT_CATEGORY_VOLUME_CHANGED, KTNav::EVENT_VOICE_GUIDANCE_ENABLED_CHANGED});
}

void MuteButton::update() {
    setSelected(!GuidanceManager::isVoiceEnabled() || voiceIsTurnedDown() || musicIsTurnedDown());
}

void MuteButton::muteAction() {
    playButtonSound();
    const bool wasSilent = isSelected();
    GuidanceManager::enableVoice(wasSilent);
    if (wasSilent && voiceIsTurnedDown()) {
        AudioManager::setCategoryVolume(Category::Voice, kRestoredVoiceVolume);
    }
    if (wasSilent && musicIsTurnedDown()) {
        MusicPlayer::current().setVolume(kRestoredMusicVolume);
    }
    update();
}

void MuteButton::startVolumeNotifications() {
    m_musicObservation = MusicPlayer::current().observe(guard([this] { update(); }));
    update();
}
