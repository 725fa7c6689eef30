#pragma once

#include "KTPlatform/audio/SpeechSynthesiser.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Testing {

/// Stands in for the sound device and the speech synthesiser while it lives; create it before the audio engine.
/// Everything plays on the test clock: a sound for its own length, an utterance for kMsPerCharacter a character.
class TestAudio : private KTPlatform::SpeechSynthesiser {
public:
    static constexpr int kMsPerCharacter = 60;

    /// One sound, gapless list of sounds or utterance that reached the device.
    struct Played {
        float gain = 0; ///< The latest, from 0 to 1.
        int heardMs = 0;
        bool isPlaying = true;
    };

    TestAudio();
    ~TestAudio() override;

    /// The texts that the synthesiser was given, oldest first.
    const std::vector<std::string>& spoken() const { return m_spoken; }
    /// Hears each of those texts at the moment that it begins.
    void setListener(std::function<void(const std::string&)> listener) { m_listener = std::move(listener); }
    const Voice& lastVoice() const { return m_lastVoice; }
    /// Oldest first.
    std::vector<Played> played() const;
    bool isPlaying() const;
    /// Forgets what has been spoken and played so far.
    void clear();

    /// Mounts the bundle and hands its standard voice to the running audio engine; returns the engine's result.
    static int useStandardVoice();
    /// A mono WAV file that holds a steady tone.
    static std::string wav(int durationMs, int sampleRate = 8000);

private:
    class Output;

    /// Any voice that begins with "en".
    bool hasVoice(const std::string& name) override;
    std::unique_ptr<KTPlatform::SampleSource> speak(const std::string& text, const Voice& voice) override;

    std::shared_ptr<Output> m_output;
    std::vector<std::string> m_spoken;
    std::function<void(const std::string&)> m_listener;
    Voice m_lastVoice;
};

} // namespace Testing
