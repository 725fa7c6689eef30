#pragma once

#include "KTAudio/AudioTypes.h"
#include "KTAudio/speech/TTSContext.h"

#include <memory>
#include <optional>

namespace KTAudio {

/// The audio engine's current voice and its one utterance. AudioManager describes what callers can rely on.
class SpeechChannel {
public:
    static constexpr unsigned int kChannelId = 255;

    /// Changes the voice at once, ending the utterance in progress. Null leaves no voice.
    int setVoice(KTCore::Config* voice);
    int queueVoice(KTCore::Config* voice);

    PlayContext play(const char* text, PlayDelegate* delegate);
    void stop();
    PlayContext currentContext() const { return m_playContext; }
    PlayDelegate* currentDelegate() const { return m_delegate; }

    bool canPlay(const char* text) const;
    KTCore::String translateStreetName(const char* name) const;

    void setActive(bool active);
    void setVolume(int volume);

private:
    bool stopForNextUtterance();
    void utteranceFinished();
    /// The phrase table's text for `text`, or `text` itself.
    KTCore::String translatedOrSame(const char* text) const;

    /// Shared, so that it outlives a call of ours during which a queued voice replaces it.
    std::shared_ptr<TTSContext> m_context;
    std::optional<KTCore::ObjectRef<KTCore::Config>> m_queuedVoice;
    bool m_active = true;
    unsigned int m_sequenceNumber = 1;
    PlayContext m_playContext = kNoPlayContext;
    PlayDelegate* m_delegate = nullptr;
};

} // namespace KTAudio
