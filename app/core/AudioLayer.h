#pragma once

#include "KTAudio/AudioTypes.h"
#include "KTAudio/SystemSound.h"
#include "KTCore/event/EventListener.h"
#include "KTCore/system/ScopedTimer.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace KTCore {
class Config;
}

/// A sound that a screen started.
struct AudioLayerPlayContext {
    KTAudio::PlayContext context;
    std::function<void()> onFinished;
    bool duck = false; ///< It counts as voice.
    bool done = false;
};

/// The application's owner of sound. It starts the audio engine, keeps it active while something needs it, and has the
/// user's music and the car's head unit make way for the voice. Main thread only.
class AudioLayer final : private KTAudio::PlayDelegate {
public:
    explicit AudioLayer(KTCore::Config* config);
    /// Gives the music back.
    ~AudioLayer();

    void playButtonSound();
    /// Null when the sound did not start; otherwise `onFinished` is called at its end, unless it is stopped.
    std::shared_ptr<AudioLayerPlayContext> playSound(KTAudio::Sound* sound, bool asVoice,
                                                     std::function<void()> onFinished = {});
    void stopSound(const std::shared_ptr<AudioLayerPlayContext>& playing);

    /// Nothing sounds while the layer is not active, is interrupted or is on a call.
    bool active() const { return m_active; }
    void setActive(bool active);
    bool interrupted() const { return m_interrupted; }
    void setInterrupted(bool interrupted);
    bool onCall() const { return m_onCall; }
    void setOnCall(bool onCall);

    /// One user of the engine more, and one fewer.
    void incNeeded();
    void decNeeded();
    /// One voice more, and one fewer, for which the music is turned down or paused.
    void incDucking();
    void decDucking();
    bool ipodPausedForVoice() const { return m_ipodPaused; }

    /// Plays silence every few seconds, which keeps a car's amplifier from dozing off.
    void silentSoundStart();
    void silentSoundStop();

private:
    void onFinishedPlaying(KTAudio::PlayContext context) override;
    void updateActivity();
    void release(bool wasVoice);
    void restoreMusic();

    KTCore::EventListener m_events;
    KTCore::ScopedTimer m_silentSoundTimer;
    std::map<KTAudio::PlayContext, std::shared_ptr<AudioLayerPlayContext>> m_playing;
    KTAudio::SystemSound m_buttonSound;
    bool m_isEngineActive = false;
    int m_neededCount = 0;
    int m_duckingCount = 0;
    bool m_active = true;
    bool m_interrupted = false;
    bool m_onCall = false;
    bool m_ipodPaused = false;
    std::optional<float> m_volumeBeforeDucking;
};
