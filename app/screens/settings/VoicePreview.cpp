#include "app/screens/settings/VoicePreview.h"

#include "app/core/AppDelegate.h"
#include "app/core/AudioLayer.h"
#include "app/stores/AppEvents.h"

VoicePreview::VoicePreview() {
    // A screen may outlive the audio layer.
    m_events.on(EVENT_APP_TERMINATE, [this] { stop(); });
}

VoicePreview::~VoicePreview() {
    stop();
}

bool VoicePreview::play(KTAudio::Sound& sound) {
    stop();
    m_playContext = app().audioLayer()->playSound(&sound, true, [this] {
        m_playContext = nullptr;
        onFinished();
    });
    return isPlaying();
}

void VoicePreview::stop() {
    if (isPlaying()) {
        app().audioLayer()->stopSound(std::exchange(m_playContext, nullptr));
    }
}
