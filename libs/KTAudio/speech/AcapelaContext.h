#pragma once

#include "KTAudio/driver/OutputChannel.h"
#include "KTAudio/speech/TTSContext.h"
#include "KTPlatform/audio/SpeechSynthesiser.h"

namespace KTAudio {

/// The synthesised voice, named after the context and the group "acapela" that voice configurations carry.
/// It speaks through the platform's synthesiser, on an output channel of its own. That group holds:
/// - "voicefont": the voice, see findVoiceFont();
/// - "rate": words a minute;
/// - "maxvolume": the level at full voice volume, where 200 is the synthesiser's own.
class AcapelaContext final : public TTSContext {
public:
    /// Fails when the voice font cannot be found.
    int initialize(KTCore::Config* voice) override;

    int play(const char* text) override;
    void stop() override;
    /// The name itself where the rules give nothing.
    KTCore::String translateStreetName(const char* name) override;

    void activate() override;
    /// An utterance in progress goes on unheard, and still reports its end.
    void deactivate() override;
    void setVolume(int volume) override;

    /// Drops double quotes, and the zeros before a decimal point: "0.5" becomes ".5".
    static KTCore::String post_process_string(const char* text);

private:
    float gain() const;

    OutputChannel m_channel;
    KTPlatform::SpeechSynthesiser::Voice m_voice;
    float m_maxVolume = 0;
    float m_speakerVolume = 0;
    bool m_active = true;
};

} // namespace KTAudio
