#pragma once

#include "KTAudio/Sound.h"
#include "KTPlatform/audio/SoundOutput.h"

#include <memory>
#include <vector>

namespace KTAudio {

/// Plays one thing at a time through the machine's sound output, which it takes up with its first playback: a channel
/// that never plays costs no sound system. Main thread only.
///
/// A playback that started reports its end exactly once: when it runs out, or inside stop(). The report may start the
/// next one or destroy the channel. Starting another, or destroying the channel, cuts it off without a report.
class OutputChannel {
public:
    using Completion = KTPlatform::SoundOutput::Completion;
    using Sounds = std::vector<KTCore::ObjectRef<Sound>>;

    OutputChannel() = default;
    OutputChannel(const OutputChannel&) = delete;
    OutputChannel& operator=(const OutputChannel&) = delete;

    /// Plays the sounds without gaps, at a volume from 0 to 100. ERROR_NOT_SUPPORTED when their formats differ, so
    /// that they must be played one by one; ERROR_FAILED, which is logged, when the playback cannot start.
    int play(const Sounds& sounds, int volume, bool loop, Completion onFinished);
    int play(std::unique_ptr<KTPlatform::SampleSource> source, float gain, Completion onFinished);
    void stop();
    bool isPlaying() const { return m_playback != nullptr; }
    /// Before the playback of a prompt: where no sound device was found, looks for one again now and then.
    void preparePrompt();

    void setVolume(int volume);
    void setGain(float gain);

private:
    void takeOutput();

    std::shared_ptr<KTPlatform::SoundOutput> m_output;
    std::unique_ptr<KTPlatform::Playback> m_playback;
    Completion m_onFinished;
};

} // namespace KTAudio
