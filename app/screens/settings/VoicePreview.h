#pragma once

#include "KTCore/event/EventListener.h"
#include "KTUI/Callback.h"

#include <memory>

namespace KTAudio {
class Sound;
}
struct AudioLayerPlayContext;

/// Plays one sample of a voice at a time, with the music making way. The sample ends with the object.
class VoicePreview {
public:
    VoicePreview();
    ~VoicePreview();

    /// The sample has played to its end; not after stop().
    KTUI::Callback<void()> onFinished;

    bool isPlaying() const { return m_playContext != nullptr; }
    /// False when the sound did not start.
    bool play(KTAudio::Sound& sound);
    void stop();

private:
    std::shared_ptr<AudioLayerPlayContext> m_playContext;
    KTCore::EventListener m_events;
};
